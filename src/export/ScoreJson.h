#pragma once
// The score as JSON, for the command-line conversion:
//   {"pageCount": N, "objects": [{"class", "kind", "x", "y", "cx", "cy"[, "glyph", "face"]}, ...]}
// "glyph" and "face" are given for glyph classes only; "glyph" is the UTF-16 code unit as a
// number. Doubles are written in the shortest form that reads back to the same double;
// JSON has no NaN or infinities, so those are the strings "NaN", "Infinity", "-Infinity".

#include <string>

#include "document/VantoDoc.h"

namespace tonvela {

std::string ScoreToJson(const CVantoDoc& doc);

// One double as JSON (see above).
std::string JsonNumber(double value);

}  // namespace tonvela
