#pragma once
// The order a melody's events are played in: repeats and their endings unrolled, and the
// jumps followed (D.C. to the start, D.S. to the segno, To Coda to the coda, Fine to the
// end). Pure; standard library only.

#include <cstddef>
#include <vector>

#include "melody/Melody.h"
#include "melody/MelodyRules.h"

namespace tonvela::performance {

// Events [begin, end) of the melody, played one after another.
struct Passage {
    std::size_t begin = 0;
    std::size_t end = 0;
    friend bool operator==(const Passage&, const Passage&) = default;
};

// At most this many events are played, ten times the most a melody holds: repeats in
// repeats, jumps in loops and huge ending numbers in a damaged file cannot make a longer
// performance; the playing order stops there.
inline constexpr std::size_t MAX_PLAYED_EVENTS = 10 * melody::MAX_EVENTS;

// The most times a repeated section is played, whatever its endings' labels say.
inline constexpr int MAX_PASSES = 8;

// The passages in playing order. The rules, as players read them:
// - :| goes back to the last |: (or :|:, or the start) and the section is played again;
//   twice in all, or as many times as its endings' labels count ("1, 2" then "3.": three).
// - An ending is played on the passes its label names ("1.", "2.", "1, 2", "1-3"); an
//   ending whose label names no number is played every time.
// - D.C. goes back to the start, D.S. to the segno before it (no segno: it is not taken),
//   each once. After such a jump repeats are played once, taking the last ending; To Coda
//   goes on at the coda mark after it and Fine ends the performance. Before it both are
//   passed over.
std::vector<Passage> PlayingOrder(const melody::Melody& melody);

}  // namespace tonvela::performance
