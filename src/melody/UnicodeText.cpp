/*
 * Converts text between UTF-8, UTF-16 and code points. UTF-8 input goes through Utf8Cursor into a
 * list of code points, which ToUtf16 then encodes. The way back joins surrogate pairs and hands
 * each code point to AppendUtf8.
 */
#include "melody/UnicodeText.h"

#include "melody/Utf8Cursor.h"

namespace tonvela::melody {

namespace {

bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

// The value is not checked here, so callers replace surrogates first. U+20AC takes the three-byte
// branch and gives E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::u16string ToUtf16(std::u32string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (char32_t c : text) {
        if (c >= 0x10000 && c <= 0x10FFFF) {
            // The 20 bits left are split in half: U+1D11E becomes 0xD11E, giving D834 and DD1E.
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else if (c < 0x10000 && !IsHighSurrogate(c) && !IsLowSurrogate(c)) {
            out.push_back(static_cast<char16_t>(c));
        } else {
            out.push_back(u'\uFFFD');
        }
    }
    return out;
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
    std::u32string points;
    Utf8Cursor cursor(utf8);
    // Each invalid byte gives its own U+FFFD, so the cut-off sequence E2 82 becomes two.
    for (CodePoint p; cursor.Next(p);) points.push_back(p.valid ? p.value : U'\uFFFD');
    return ToUtf16(points);
}

std::string Utf16ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // The index moves past the low half of a pair, or the next round would replace it as a
        // lone surrogate.
        if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1]))
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        else if (IsHighSurrogate(c) || IsLowSurrogate(c))
            c = 0xFFFD;
        AppendUtf8(out, c);
    }
    return out;
}

}  // namespace tonvela::melody
