/*
 * Decodes one code point per call and moves the cursor past it. Bytes from 0x80 up are matched
 * against a table of lead bytes, and each failed check leaves the loop for the shared ending. That
 * ending consumes a single byte, so decoding resumes at the very next one.
 */
#include "melody/Utf8Cursor.h"

namespace tonvela::melody {

namespace {

struct LeadByte {
    unsigned char mask, value;  // the lead byte matches when (b & mask) == value
    std::size_t length;
    char32_t minimum;           // smaller values are overlong forms
};

constexpr LeadByte LEADS[] = {
    {0x80, 0x00, 1, 0x0},
    {0xE0, 0xC0, 2, 0x80},
    {0xF0, 0xE0, 3, 0x800},
    {0xF8, 0xF0, 4, 0x10000},
};

}  // namespace

bool Utf8Cursor::Next(CodePoint& point) {
    if (offset_ >= text_.size()) return false;
    point.offset = offset_;
    point.column = column_++;
    const auto byte = [this](std::size_t i) { return static_cast<unsigned char>(text_[offset_ + i]); };
    const unsigned char b0 = byte(0);
    if (b0 < 0x80) {  // the common case, ASCII
        point.value = b0;
        point.valid = true;
        point.length = 1;
        ++offset_;
        return true;
    }
    for (const LeadByte& lead : LEADS) {
        if ((b0 & lead.mask) != lead.value) continue;
        // Must come before the continuation bytes are read, as byte() does no bounds check.
        if (offset_ + lead.length > text_.size()) break;
        // Keeps the payload bits of the lead: for E2 the mask is 0x0F, leaving 2.
        char32_t value = lead.length == 1 ? b0 : (b0 & (0x7F >> lead.length));
        bool ok = true;
        for (std::size_t i = 1; i < lead.length && ok; ++i) {
            ok = (byte(i) & 0xC0) == 0x80;
            value = (value << 6) | (byte(i) & 0x3F);
        }
        // C0 80 decodes to 0, below the minimum 0x80, and is refused.
        if (!ok || value < lead.minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) break;
        point.value = value;
        point.valid = true;
        point.length = lead.length;
        offset_ += lead.length;
        return true;
    }
    // Holds the raw byte, not a character, so callers must test valid first.
    point.value = b0;
    point.valid = false;
    point.length = 1;
    ++offset_;
    return true;
}

}  // namespace tonvela::melody
