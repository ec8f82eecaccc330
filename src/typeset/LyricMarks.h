#pragma once
// The marks between and after syllables: the hyphen that joins the syllables of one word,
// centred in the gap between them (set smaller where the gap is narrow, never left out),
// or after the last syllable of a line when the word goes on at the next; the extender
// line under the notes a syllable is held over. `lyricY` is the top of the verse's row.

#include <optional>

#include "typeset/Marks.h"

namespace tonvela::typeset {

// Between the syllable ending at `leftEnd` and the one starting at `rightStart`.
Piece HyphenBetween(double leftEnd, double rightStart, double lyricY);

// After the syllable ending at `syllableRight`, on a line ending at `lineRight`.
Piece HyphenAtLineEnd(double syllableRight, double lineRight, double lyricY);

// From `x1` (a syllable's right edge, or the line's start for a line that a hold crosses
// into) to `x2`, the end of the held notes' ink; `fromSyllable` keeps it clear of the
// syllable. Nothing when it would be too short to read as a line.
std::optional<Piece> ExtenderLine(double x1, double x2, bool fromSyllable, double lyricY);

}  // namespace tonvela::typeset
