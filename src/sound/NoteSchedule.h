#pragma once
// A performance as the synthesiser takes it: note-on and note-off events at sample frames,
// through the performance's tempo changes, and a cursor that renders audio stretch by
// stretch between them, so that every event sounds at its very frame.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "performance/Performance.h"

namespace tonvela::sound {

struct SynthEvent {
    std::int64_t frame = 0;
    int key = 60;
    int velocity = 0;  // 0: the key's note ends
};

struct NoteSchedule {
    std::vector<SynthEvent> events;        // in frame order; at one frame, ends before starts
    std::vector<std::int64_t> noteStarts;  // the frame each performance note starts at
    std::vector<std::int64_t> noteEnds;    // and the frame it ends at
    std::int64_t endFrame = 0;             // after the last sound has died away
};

// How long the last notes ring after the performance ends, in seconds.
inline constexpr double RELEASE_SECONDS = 1.0;

// `performance` at `sampleRate`. Pitches and velocities out of MIDI's range are brought
// into it and times saturate; a note that starts while the same key still sounds ends the
// earlier one there, as a piano's key must be let go before it sounds again.
NoteSchedule ScheduleNotes(const performance::Performance& performance, int sampleRate);

// The frame of `tick` through the performance's tempo changes; saturates instead of
// overflowing.
std::int64_t FrameOfTick(std::int64_t tick, const performance::Performance& performance, int sampleRate);

// The note sounding at `frame` (the latest started at or before it, while it lasts), or -1
// in a rest, before the first note and after the last.
std::ptrdiff_t NoteAt(const NoteSchedule& schedule, std::int64_t frame);

// Walks a schedule: each Advance renders the next frames, sending the events due before
// each stretch is rendered.
class ScheduleCursor {
public:
    explicit ScheduleCursor(const NoteSchedule& schedule) : schedule_(&schedule) {}

    // `send(event)` for each event due, `render(offset, count)` for each stretch of the
    // `frames` frames between them (offset from the start of this call's frames).
    template <class Send, class Render>
    void Advance(std::int64_t frames, Send&& send, Render&& render) {
        std::int64_t done = 0;
        while (done < frames) {
            while (next_ < schedule_->events.size() && schedule_->events[next_].frame <= position_)
                send(schedule_->events[next_++]);
            std::int64_t stretch = frames - done;
            if (next_ < schedule_->events.size())
                stretch = std::min(stretch, schedule_->events[next_].frame - position_);
            render(done, stretch);
            done += stretch;
            position_ += stretch;
        }
    }
    std::int64_t Position() const { return position_; }
    bool Finished() const { return position_ >= schedule_->endFrame; }

private:
    const NoteSchedule* schedule_;
    std::size_t next_ = 0;
    std::int64_t position_ = 0;
};

}  // namespace tonvela::sound
