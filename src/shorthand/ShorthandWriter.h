#pragma once
// Writes a melody as shorthand text, the text a user would type for it: header lines, the
// music four bars to a line, then one "L:" line per verse. Reading the text back gives the
// same melody for every melody the readers make; beyond that only what no reader makes is
// lost (more than three dots or octave marks, a double quote inside a quoted text).

#include <string>

#include "melody/Melody.h"

namespace tonvela::shorthand {

using namespace melody;

// UTF-8 text ending in a newline.
std::string WriteShorthand(const Melody& melody);

}  // namespace tonvela::shorthand
