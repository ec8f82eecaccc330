#pragma once
// Text set as score objects: one CMuChar per UTF-16 code unit, side by side, each box as
// wide as the character's advance in the default face at that height (so that no glyph is
// cut off by its box), all boxes as tall as the font's cell.

#include <string_view>

#include "model/MuList.h"

namespace tonvela::typeset {

// The first half of a character written as two code units.
bool IsHighSurrogate(char16_t c);

// The box width of one character at cell height `height`.
double CharWidth(char16_t c, double height);
double TextWidth(std::u16string_view text, double height);
// The width without trailing closing punctuation, which hangs past a centred syllable.
double CoreWidth(std::u16string_view text, double height);

// Appends one object per character, the first box's left edge at `x`; returns the right
// edge of the last box.
double AddText(CMuList& objects, std::u16string_view text, double x, double y, double height);

// The longest prefix of `text` (in code units, never splitting a surrogate pair) that fits
// in `width` at `height`, and how wide it is.
struct FittedText {
    std::u16string_view text;
    double width = 0;
};
FittedText FitText(std::u16string_view text, double height, double width);
std::size_t FittingPrefix(std::u16string_view text, double height, double width);

}  // namespace tonvela::typeset
