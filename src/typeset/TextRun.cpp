/*
 * Measures text and sets it as objects from a single width rule: the sums, the cut to a given
 * width and the placed boxes all take their widths from CharWidth. Text therefore fills the room
 * that was measured for it at the same height.
 */
#include "typeset/TextRun.h"

#include <array>
#include <memory>

#include "melody/CharClass.h"
#include "model/MuChar.h"

namespace tonvela::typeset {

using namespace melody;

namespace {

// Advances of the printable ASCII characters (space to tilde) in the default face, in cell
// heights, rounded up: Latin letters are proportional there.
// clang-format off
constexpr std::array<double, 95> ASCII_ADVANCE{
    0.30, 0.30, 0.38, 0.57, 0.55, 0.92, 0.78, 0.20, 0.37, 0.37, 0.48, 0.58, 0.33, 0.34, 0.33, 0.35,  // ' '..'/'
    0.55, 0.55, 0.55, 0.55, 0.55, 0.55, 0.55, 0.55, 0.55, 0.56, 0.33, 0.33, 0.58, 0.58, 0.58, 0.43,  // '0'..'?'
    0.91, 0.72, 0.67, 0.69, 0.77, 0.65, 0.63, 0.74, 0.85, 0.41, 0.40, 0.73, 0.62, 0.98, 0.80, 0.77,  // '@'..'O'
    0.64, 0.77, 0.72, 0.57, 0.66, 0.80, 0.71, 1.05, 0.70, 0.69, 0.60, 0.34, 0.35, 0.34, 0.58, 0.57,  // 'P'..'_'
    0.44, 0.55, 0.64, 0.54, 0.63, 0.55, 0.45, 0.56, 0.66, 0.33, 0.31, 0.61, 0.34, 0.98, 0.66, 0.59,  // '`'..'o'
    0.64, 0.61, 0.46, 0.48, 0.37, 0.66, 0.55, 0.84, 0.56, 0.55, 0.50, 0.38, 0.31, 0.38, 0.58};       // 'p'..'~'
// clang-format on

}  // namespace

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }

double CharWidth(char16_t c, double height) {
    if (c >= 0x20 && c < 0x7F) return ASCII_ADVANCE[static_cast<std::size_t>(c - 0x20)] * height;
    if (c < 0x100) return 0.55 * height;
    // Each half of a surrogate pair comes here too, so a pair measures two heights, matching its
    // two boxes in AddText.
    return height;  // CJK, music signs and the rest: square cells
}

double TextWidth(std::u16string_view text, double height) {
    double width = 0;
    for (char16_t c : text) width += CharWidth(c, height);
    return width;
}

double CoreWidth(std::u16string_view text, double height) {
    // The first character always stays, so text of punctuation alone keeps a width; empty text
    // gives 0.
    std::size_t end = text.size();
    while (end > 1 && IsClosingPunctuation(text[end - 1])) --end;
    return TextWidth(text.substr(0, end), height);
}

double AddText(CMuList& objects, std::u16string_view text, double x, double y, double height) {
    for (char16_t c : text) {
        auto glyph = std::make_unique<CMuChar>();
        glyph->glyph = c;
        glyph->x = x;
        glyph->y = y;
        glyph->cx = CharWidth(c, height);
        glyph->cy = height;
        x += glyph->cx;
        objects.Append(std::move(glyph));
    }
    return x;
}

// Stops at the first character that does not fit: "abc" at height 0.02 in width 0.03 gives "ab",
// 0.011 + 0.0128 = 0.0238, as "c" would bring it to 0.0346.
FittedText FitText(std::u16string_view text, double height, double width) {
    double used = 0;
    std::size_t n = 0;
    while (n < text.size()) {
        const std::size_t step = IsHighSurrogate(text[n]) && n + 1 < text.size() ? 2 : 1;
        const double w = TextWidth(text.substr(n, step), height);
        // The tolerance lets text fit a width computed from its own advances when rounding makes
        // the two sums differ.
        if (used + w > width + 1e-12) break;
        used += w;
        n += step;
    }
    // The result is a view into the caller's text, which must outlive it.
    return {text.substr(0, n), used};
}

std::size_t FittingPrefix(std::u16string_view text, double height, double width) {
    return FitText(text, height, width).text.size();
}

}  // namespace tonvela::typeset
