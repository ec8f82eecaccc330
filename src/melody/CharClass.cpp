#include "melody/CharClass.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string_view>
#include <utility>

namespace tonvela::melody {

namespace {

using Range = std::pair<char32_t, char32_t>;

bool InRanges(char32_t c, std::initializer_list<Range> ranges) {
    return std::ranges::any_of(ranges, [c](const Range& r) { return c >= r.first && c <= r.second; });
}

bool OneOf(char32_t c, std::u32string_view set) { return set.find(c) != std::u32string_view::npos; }

// Characters read as another one in music lines.
constexpr std::array<std::pair<char32_t, char32_t>, 5> LOOK_ALIKES{{
    {U'\u266F', U'#'},   // ♯
    {U'\u266D', U'b'},   // ♭
    {U'\u266E', U'n'},   // ♮
    {U'\u201C', U'"'},   // “
    {U'\u201D', U'"'},   // ”
}};

}  // namespace

bool IsSeparator(char32_t c) {
    if (c < 0x80) return c == U' ' || c == U'\t';
    return OneOf(c, U"\u00A0\u3000\u2002\u2003\u2009");
}

bool IsControl(char32_t c) { return (c < 0x20 && c != U'\t') || (c >= 0x7F && c < 0xA0); }

char32_t FoldToAscii(char32_t c) {
    if (c >= 0xFF01 && c <= 0xFF5E) return c - 0xFEE0;
    for (const auto& [from, to] : LOOK_ALIKES)
        if (c == from) return to;
    return c;
}

bool IsSyllableCharacter(char32_t c) {
    return InRanges(c, {{0x1100, 0x115F},
                        {0x2E80, 0x2FFF},
                        {0x3040, 0x30FF},
                        {0x3100, 0x312F},
                        {0x3130, 0x318F},
                        {0x3190, 0x31FF},
                        {0x3400, 0x4DBF},
                        {0x4E00, 0x9FFF},
                        {0xA960, 0xA97F},
                        {0xAC00, 0xD7A3},
                        {0xF900, 0xFAFF},
                        {0x20000, 0x3FFFF}}) &&
           !IsClosingPunctuation(c) && !IsOpeningPunctuation(c);
}

bool IsClosingPunctuation(char32_t c) {
    return OneOf(c, U",.!?;:\u3001\u3002\uFF0C\uFF0E\uFF01\uFF1F\uFF1B\uFF1A\u2026\u2014\uFF09\u300D\u300F"
                    U"\u300B\u3009\u3011\u201D\u2019)]}'\u30FB\uFF5E\u301C");
}

bool IsOpeningPunctuation(char32_t c) {
    return OneOf(c, U"\uFF08\u300C\u300E\u300A\u3008\u3010\u201C\u2018([{");
}

}  // namespace tonvela::melody
