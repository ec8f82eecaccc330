/*
 * Works out syllable, duration and time signature rules purely from the values passed in, with
 * exact fractions and no shared state.
 */
#include "melody/MelodyRules.h"

#include "melody/Fraction.h"

namespace tonvela::melody {

bool TakesSyllable(const Note& note, bool tiedFromPrevious) {
    // The degree of an unpitched beat is ignored, so an x with degree 0 still takes a syllable.
    const bool rest = !note.unpitched && note.degree == 0;
    return !rest && !note.grace && !tiedFromPrevious;
}

std::optional<Fraction> DottedLength(const Note& note) { return DottedLength(note.written, note.dots); }

std::optional<Fraction> DottedLength(Fraction written, int dots) {
    // The cap of 16 dots keeps the shift and the products below small. A quarter with two dots has
    // power 4: 1/4 × 7/4 = 7/16.
    if (!IsWellFormed(written) || dots < 0 || dots > 16) return std::nullopt;
    // written × (2^(d+1) − 1) / 2^d
    const std::int64_t power = std::int64_t{1} << dots;
    return Multiply(written, Fraction{2 * power - 1, power});
}

bool IsValidTime(const TimeSignature& time) {
    // Only 0/4 passes as free time; 0/8 is refused.
    if (IsFreeTime(time)) return time == FREE_TIME;
    const bool powerOfTwo = time.beatType > 0 && (time.beatType & (time.beatType - 1)) == 0;
    return time.beats >= 1 && time.beats <= MAX_TIME_FIGURE && powerOfTwo && time.beatType <= MAX_TIME_FIGURE;
}

std::optional<Fraction> BarLength(const TimeSignature& time) {
    if (time.beats <= 0 || time.beatType <= 0) return std::nullopt;
    return MakeFraction(time.beats, time.beatType);
}

Fraction BeatGroupLength(const TimeSignature& time) {
    if (time.beatType >= 8 && time.beats > 0 && time.beats % 3 == 0) {
        if (auto f = MakeFraction(3, time.beatType)) return *f;
    }
    return {1, 4};
}

}  // namespace tonvela::melody
