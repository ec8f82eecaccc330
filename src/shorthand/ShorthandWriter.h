#pragma once
// Writes a melody as shorthand text, the text a user would type for it: header lines, the
// music four bars to a line, then one "L:" line per verse. Reading the text back gives the
// same melody, except for what the shorthand cannot say: an ending's bracket (its label is
// kept as text above the ending's first note) and values beyond its marks (longer than a
// quarter inside a note, shorter than a 32nd, more than three dots or octave marks).

#include <string>

#include "melody/Melody.h"

namespace tonvela::shorthand {

using namespace melody;

// UTF-8 text ending in a newline.
std::string WriteShorthand(const Melody& melody);

}  // namespace tonvela::shorthand
