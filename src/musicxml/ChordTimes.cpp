#include "musicxml/ChordTimes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "melody/Fraction.h"
#include "melody/MelodyRules.h"

namespace tonvela::musicxml {

namespace {

using melody::Fraction;

constexpr double EPSILON = 1e-9;
// Offsets are counted in steps of the shortest value: finer than any printed note, and
// short figures for the shorthand's "@1/8".
constexpr Fraction STEP{1, 1024};
// How far a time counted in doubles may miss an exact step.
constexpr double STEP_EPSILON = 1e-6;

std::vector<melody::TimedChord>& ChordsOf(melody::Event& event) {
    if (auto* note = std::get_if<melody::Note>(&event)) return note->chords;
    return std::get<melody::Dash>(event).chords;
}

Fraction LengthOf(const melody::Event& event) {
    if (const auto* note = std::get_if<melody::Note>(&event)) return melody::DottedLength(*note).value_or(STEP);
    return melody::DASH_LENGTH;
}

// `time` whole notes after an event's start, in steps, inside the event.
Fraction OffsetWithin(double time, double length) {
    const double steps = std::floor(time * double(STEP.den) + STEP_EPSILON);
    const double last = std::ceil(length * double(STEP.den) - STEP_EPSILON) - 1;
    const std::int64_t step = std::int64_t(std::clamp(steps, 0.0, std::max(last, 0.0)));
    return melody::MakeFraction(step, STEP.den).value_or(Fraction{0, 1});
}

class Placer {
public:
    explicit Placer(std::vector<melody::Event>& events) : events_(events) {}

    void InSpan(const SoundingSpan& span, const WaitingChord& chord) {
        // Written time from the span's start, in whole notes. Positions are the file's
        // numbers, so this is counted in doubles.
        double time = std::max(0.0, chord.position - span.start) / 4 * melody::ToDouble(span.ratio);
        for (std::size_t i = 0; i < span.events.size(); ++i) {
            const double length = melody::ToDouble(LengthOf(events_[span.events[i]]));
            if (time < length - STEP_EPSILON || i + 1 == span.events.size()) {
                Add(span.events[i], {chord.symbol, OffsetWithin(time, length)});
                return;
            }
            time -= length;
        }
    }

    // Into the event's chords in time order; of two at one time the later stays.
    void Add(std::size_t index, melody::TimedChord chord) {
        std::vector<melody::TimedChord>& chords = ChordsOf(events_[index]);
        const auto at = std::find_if(chords.begin(), chords.end(), [&](const melody::TimedChord& c) {
            return melody::Compare(c.offset, chord.offset) >= 0;
        });
        if (at != chords.end() && at->offset == chord.offset) {
            *at = std::move(chord);
            ++replaced_;
            return;
        }
        chords.insert(at, std::move(chord));
    }

    int Replaced() const { return replaced_; }

private:
    std::vector<melody::Event>& events_;
    int replaced_ = 0;
};

}  // namespace

PlacedChords PlaceChords(const std::vector<WaitingChord>& chords, const std::vector<SoundingSpan>& spans,
                         std::vector<melody::Event>& events) {
    PlacedChords placed;
    Placer placer(events);
    for (const WaitingChord& chord : chords) {
        // The span that starts last at or before the chord holds it, unless it ended before.
        const SoundingSpan* at = nullptr;
        for (const SoundingSpan& span : spans)
            if (span.start <= chord.position + EPSILON && (at == nullptr || span.start >= at->start)) at = &span;
        if (at != nullptr && (chord.position < at->end - EPSILON || chord.position <= at->start + EPSILON)) {
            placer.InSpan(*at, chord);
            continue;
        }
        // In a gap or before the first note: the next note's start.
        const SoundingSpan* next = nullptr;
        for (const SoundingSpan& span : spans)
            if (span.start > chord.position + EPSILON && (next == nullptr || span.start < next->start)) next = &span;
        if (next != nullptr)
            placer.Add(next->events.front(), {chord.symbol, {0, 1}});
        else
            placed.waiting.push_back(chord);
    }
    placed.replaced = placer.Replaced();
    return placed;
}

}  // namespace tonvela::musicxml
