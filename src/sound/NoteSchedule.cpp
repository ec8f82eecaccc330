/*
 * Turns notes timed in ticks into key presses and releases ordered by audio frame, and finds the
 * note that covers a given frame. Ticks pass through the tempo changes to seconds, then to a
 * clamped frame. Starts and ends are also kept per note in the performance's order, so a lookup
 * gives an index into its notes, not into the sorted events.
 */
#include "sound/NoteSchedule.h"

#include <array>
#include <cmath>
#include <limits>

namespace tonvela::sound {

namespace {

// Frames past which nothing is scheduled: far beyond any audio anyone renders, and far
// enough from the integer's limit that sums of two never overflow.
constexpr double FRAME_LIMIT = static_cast<double>(std::numeric_limits<std::int64_t>::max() / 4);

std::int64_t SaturatedFrame(double frame) {
    if (!(frame > 0)) return 0;  // NaN too
    // The limit is tested before rounding because llround has no defined result for a value beyond
    // the integer's range.
    return frame >= FRAME_LIMIT ? static_cast<std::int64_t>(FRAME_LIMIT) : static_cast<std::int64_t>(std::llround(frame));
}

}  // namespace

std::int64_t FrameOfTick(std::int64_t tick, const performance::Performance& performance, int sampleRate) {
    if (tick <= 0) return 0;
    return SaturatedFrame(performance::SecondsAt(performance, tick) * sampleRate);
}

NoteSchedule ScheduleNotes(const performance::Performance& performance, int sampleRate) {
    NoteSchedule schedule;
    schedule.noteStarts.reserve(performance.notes.size());
    schedule.noteEnds.reserve(performance.notes.size());
    schedule.events.reserve(performance.notes.size() * 2);
    // Where each key's last note-off stands in `events`, to move it forward when the key
    // sounds again before it.
    std::array<std::ptrdiff_t, 128> sounding;
    // -1 marks a key not played yet. The stored indices hold only while events are appended, which
    // is why sorting waits until after the loop.
    sounding.fill(-1);
    std::int64_t lastSound = 0;
    for (const performance::PlayedNote& note : performance.notes) {
        const int key = std::clamp(note.midi, 0, 127);
        const int velocity = std::clamp(note.velocity, 1, 127);
        const std::int64_t start = FrameOfTick(note.start, performance, sampleRate);
        const std::int64_t length = std::max<std::int64_t>(note.length, 1);
        // With a length of at least 1, the subtraction in the next test cannot overflow, and the
        // sum is formed only when it fits.
        const std::int64_t tickEnd =
            note.start > std::numeric_limits<std::int64_t>::max() - length ? std::numeric_limits<std::int64_t>::max()
                                                                            : note.start + length;
        // At least one frame long: at equal frames releases sort first, so a zero-length note
        // would be released before it was pressed and keep sounding.
        const std::int64_t end = std::max(start + 1, FrameOfTick(tickEnd, performance, sampleRate));
        schedule.noteStarts.push_back(start);
        schedule.noteEnds.push_back(end);
        // If key 60 sounds over frames 0 to 800 and is pressed again at 500, its first release
        // moves to 500. noteEnds still says 800 for that note.
        if (const std::ptrdiff_t earlier = sounding[static_cast<std::size_t>(key)];
            earlier >= 0 && schedule.events[static_cast<std::size_t>(earlier)].frame > start)
            schedule.events[static_cast<std::size_t>(earlier)].frame = start;
        schedule.events.push_back({start, key, velocity});
        sounding[static_cast<std::size_t>(key)] = static_cast<std::ptrdiff_t>(schedule.events.size());
        schedule.events.push_back({end, key, 0});
        lastSound = std::max(lastSound, end);
    }
    // Were a press to come first at a shared frame, the old note's release would cut off the new
    // one.
    std::stable_sort(schedule.events.begin(), schedule.events.end(), [](const SynthEvent& a, const SynthEvent& b) {
        if (a.frame != b.frame) return a.frame < b.frame;
        return a.velocity == 0 && b.velocity != 0;
    });
    const std::int64_t end = std::max(lastSound, FrameOfTick(performance.end, performance, sampleRate));
    schedule.endFrame = end + static_cast<std::int64_t>(RELEASE_SECONDS * sampleRate);
    return schedule;
}

std::ptrdiff_t NoteAt(const NoteSchedule& schedule, std::int64_t frame) {
    // Note starts are in order, as the performance's notes are.
    const auto after = std::upper_bound(schedule.noteStarts.begin(), schedule.noteStarts.end(), frame);
    // With starts 0 and 100, frame 100 finds the end of the list and so note 1; of notes sharing a
    // start, the last is taken.
    const std::ptrdiff_t note = (after - schedule.noteStarts.begin()) - 1;
    if (note < 0 || schedule.noteEnds[static_cast<std::size_t>(note)] <= frame) return -1;
    return note;
}

}  // namespace tonvela::sound
