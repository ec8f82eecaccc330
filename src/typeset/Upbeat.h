#pragma once
// An upbeat: a first bar shorter than its time signature (a MusicXML measure marked
// implicit is read as one). Its beats are counted back from its end, as if the bar began
// before the song: three eighths in 2/4 are grouped `1 | 1 7`, not `1 1 | 7`.

#include <optional>

#include "melody/Melody.h"

namespace tonvela::typeset {

using namespace melody;

// How much of the first bar is missing before the song's first note: its time signature's
// full bar less what the bar holds. nullopt when the first bar is full or longer, empty,
// not closed by a bar line, in free time, or cannot be measured.
std::optional<Fraction> UpbeatLead(const Melody& melody);

}  // namespace tonvela::typeset
