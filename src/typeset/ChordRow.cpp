#include "typeset/ChordRow.h"

#include <array>

#include "typeset/Metrics.h"
#include "typeset/TextRun.h"

namespace tonvela::typeset {

using namespace metrics;

namespace {

constexpr double EPSILON = 1e-12;

bool IsSign(char16_t c) { return c == u'\u266D' || c == u'\u266F' || c == u'\u266E'; }

// Where the smaller extension starts.
constexpr std::array<std::u16string_view, 2> EXTENSION_STARTS{u"(", u"add"};

bool StartsExtension(std::u16string_view rest) {
    for (std::u16string_view start : EXTENSION_STARTS)
        if (rest.starts_with(start)) return true;
    return false;
}

// A character's box in a run of `height`: a sign in the smaller size, in its narrow box.
struct GlyphBox {
    double width;
    double height;
};
GlyphBox BoxOf(char16_t c, double height) {
    if (!IsSign(c)) return {CharWidth(c, height), height};
    return {CHORD_SMALL_H * CHORD_SIGN_ADVANCE, CHORD_SMALL_H};
}

}  // namespace

double ChordName(std::u16string_view text, double x, double y, double maxWidth, std::vector<Piece>* pieces) {
    double width = 0;
    bool small = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // A space parts two names; a bass after "/" is in the letters' size again.
        if (c == u' ' || c == u'/') small = false;
        else if (!small && i > 0 && StartsExtension(text.substr(i))) small = true;
        const GlyphBox box = BoxOf(c, small ? CHORD_SMALL_H : CHORD_H);
        // A pair of surrogates is kept whole or left out whole.
        const double pair = IsHighSurrogate(c) && i + 1 < text.size() ? CharWidth(text[i + 1], box.height) : 0;
        if (width + box.width + pair > maxWidth + EPSILON) break;
        if (pieces != nullptr) pieces->push_back({Ink::Char, c, x + width, y, box.width, box.height});
        width += box.width;
    }
    return width;
}

}  // namespace tonvela::typeset
