/*
 * Walks the events up to the bar line that closes the first bar, summing their lengths as
 * fractions, and subtracts that sum from the full bar.
 */
#include "typeset/Upbeat.h"

#include <algorithm>
#include <vector>

#include "melody/Fraction.h"
#include "melody/MelodyRules.h"

namespace tonvela::typeset {

std::optional<Fraction> UpbeatLead(const Melody& melody) {
    TimeSignature time = melody.header.time;
    std::optional<Fraction> held = Fraction{0, 1};
    std::vector<Fraction> ratios;   // of the open tuplets, innermost last
    bool any = false;
    const auto add = [&](std::optional<Fraction> length) {
        for (const Fraction& ratio : ratios)
            if (length) length = Multiply(*length, ratio);
        // One length that cannot be computed empties the sum for good, so the closing bar line
        // answers nullopt.
        held = held && length ? Add(*held, *length) : std::nullopt;
        any = true;
    };
    for (const Event& event : melody.events) {
        if (const auto* note = std::get_if<Note>(&event)) {
            // Grace notes add no length and leave `any` unset, so a bar line after them alone is
            // still skipped.
            if (!note->grace) add(DottedLength(*note));
        } else if (std::holds_alternative<Dash>(event)) {
            add(DASH_LENGTH);
        } else if (const auto* start = std::get_if<TupletStart>(&event)) {
            // Three in the space of two scales each length by 2/3; nested ratios multiply.
            // Clamping keeps zero out of the fraction.
            ratios.push_back(MakeFraction(std::clamp(start->inSpaceOf, 1, 99), std::clamp(start->number, 1, 99)).value_or(Fraction{1, 1}));
        } else if (std::holds_alternative<TupletEnd>(event)) {
            if (!ratios.empty()) ratios.pop_back();
        } else if (const auto* change = std::get_if<TimeChange>(&event)) {
            // Once a note or dash has counted, a change no longer affects this bar.
            if (!any) time = change->time;
        } else if (std::holds_alternative<Bar>(event)) {
            // Bar lines before the first note (a start repeat) open the first bar.
            if (!any) continue;
            const std::optional<Fraction> full = BarLength(time);
            if (!held || !full || held->num <= 0 || Compare(*held, *full) >= 0) return std::nullopt;
            return Subtract(*full, *held);
        }
    }
    return std::nullopt;
}

}  // namespace tonvela::typeset
