#pragma once
// Warnings about a melody that reads but may not be what the writer meant: a bar whose
// length differs from the time signature (except a short first bar, the upbeat, and a short
// last bar), and a verse with more syllables than notes to sing them on.

#include <vector>

#include "melody/Diagnostic.h"
#include "melody/Melody.h"
#include "shorthand/Shorthand.h"

namespace tonvela::shorthand {

using namespace melody;

void CheckMelody(const Melody& melody, const std::vector<SourcePosition>& eventPositions,
                 const std::vector<SourcePosition>& versePositions, DiagnosticList& diagnostics);

// "4", "3又1/2": a length in units of `unit`, as the warnings print it.
std::u16string BeatsText(Fraction length, int unit);

}  // namespace tonvela::shorthand
