/*
 * Filters tuplet brackets out of a melody's event list in place. One pass walks the events with a
 * stack of open brackets, reducing ratios, judging each start and counting the notes inside; the
 * verdict on a start is carried to its matching end, so that the pair goes or stays together. A
 * second pass closes the gaps, and the list is then shortened.
 */
#include "musicxml/TupletBrackets.h"

#include <numeric>

namespace tonvela::musicxml {

namespace {

bool Writable(const melody::TupletStart& tuplet) {
    return tuplet.number >= 2 && tuplet.number <= melody::MAX_TUPLET && tuplet.inSpaceOf >= 1 && tuplet.inSpaceOf <= melody::MAX_TUPLET;
}

}  // namespace

int KeepWritableTuplets(std::vector<melody::Event>& events) {
    struct Open {
        std::size_t start;
        bool kept;
        int notes;
    };
    std::vector<Open> open;
    std::vector<bool> remove(events.size(), false);
    std::size_t depth = 0;
    int unwritable = 0;
    for (std::size_t i = 0; i < events.size(); ++i) {
        melody::Event& event = events[i];
        if (auto* start = std::get_if<melody::TupletStart>(&event)) {
            // A ratio within the limit stays as written. One beyond it may reduce to a writable
            // pair, but equal figures become 1:1, which Writable refuses.
            if ((start->number > melody::MAX_TUPLET || start->inSpaceOf > melody::MAX_TUPLET) && start->number > 0 && start->inSpaceOf > 0) {
                const int g = std::gcd(start->number, start->inSpaceOf);
                start->number /= g;
                start->inSpaceOf /= g;
            }
            const bool kept = Writable(*start) && depth < melody::MAX_TUPLET_DEPTH;
            unwritable += !kept;
            depth += kept;
            open.push_back({i, kept, 0});
        } else if (std::holds_alternative<melody::TupletEnd>(event) && !open.empty()) {
            const Open tuplet = open.back();
            open.pop_back();
            depth -= tuplet.kept;
            if (!tuplet.kept || tuplet.notes == 0) remove[tuplet.start] = remove[i] = true;
        } else if (const auto* note = std::get_if<melody::Note>(&event); note != nullptr && !note->grace) {
            // Each bracket still open counts the note, so an outer one whose notes all lie in an
            // inner tuplet is not empty.
            for (Open& tuplet : open) ++tuplet.notes;
        }
    }
    // Moved down in place; an event never onto itself (a self-move would empty it).
    std::size_t kept = 0;
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (remove[i]) continue;
        if (kept != i) events[kept] = std::move(events[i]);
        ++kept;
    }
    events.resize(kept);
    return unwritable;
}

}  // namespace tonvela::musicxml
