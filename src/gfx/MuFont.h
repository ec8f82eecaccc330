#pragma once
// The font a glyph, the view and the printed footer draw with: a face and a pixel cell
// height. The other creation arguments are fixed for every font of the program: normal
// weight, upright, no underline or strike-out, the Chinese (GB2312) character set, default
// pitch, Swiss family. A drawing context realises it through its font cache.

#include <string>
#include <string_view>

namespace tonvela {

inline constexpr char16_t DEFAULT_FACE[] = u"新宋体";

struct CMuFont {
    int height = 0;             // character cell height in device pixels
    // Not owned: a font is the argument of one drawing call, so drawing a glyph copies no string.
    std::u16string_view faceName;
    friend bool operator==(const CMuFont&, const CMuFont&) = default;
};

}  // namespace tonvela
