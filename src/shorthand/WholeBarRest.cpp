/*
 * Spells a bar of silence as a fixed list of rests and recognises that same list at the front of a
 * run of events. The matcher builds its pattern with the speller itself, so the two agree for
 * every time signature, and a result of 0 covers both a mismatch and a time without a bar length.
 */
#include "shorthand/WholeBarRest.h"

#include "melody/Fraction.h"
#include "melody/MelodyRules.h"

namespace tonvela::shorthand {

using namespace melody;

namespace {

// The shortest rest a bar is filled with: the shortest written type the shorthand has.
constexpr std::int64_t SHORTEST_DENOMINATOR = 1024;

Note RestOf(Fraction written) {
    Note rest;
    rest.degree = 0;
    rest.written = written;
    return rest;
}

}  // namespace

std::vector<Note> WholeBarRests(const TimeSignature& time) {
    std::vector<Note> rests;
    if (IsFreeTime(time) || !IsValidTime(time)) return rests;
    const std::optional<Fraction> bar = BarLength(time);
    if (!bar) return rests;
    Fraction left = *bar;
    while (Compare(left, DASH_LENGTH) >= 0) {
        rests.push_back(RestOf(DASH_LENGTH));
        left = Subtract(left, DASH_LENGTH).value_or(Fraction{0, 1});
    }
    // Less than one DASH_LENGTH is left here, so each halved length is needed at most once: 3/8
    // leaves 1/8 after its quarter, and den = 8 takes it.
    for (std::int64_t den = 8; den <= SHORTEST_DENOMINATOR && left.num > 0; den *= 2) {
        const Fraction type{1, den};
        if (Compare(left, type) < 0) continue;
        rests.push_back(RestOf(type));
        left = Subtract(left, type).value_or(Fraction{0, 1});
    }
    return rests;
}

std::size_t WholeBarRestAt(std::span<const Event> events, const TimeSignature& time) {
    const std::vector<Note> rests = WholeBarRests(time);
    if (rests.empty() || events.size() < rests.size()) return 0;
    for (std::size_t i = 0; i < rests.size(); ++i) {
        const Note* note = std::get_if<Note>(&events[i]);
        if (note == nullptr || !(*note == rests[i])) return 0;
    }
    return rests.size();
}

}  // namespace tonvela::shorthand
