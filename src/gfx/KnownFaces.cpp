#include "KnownFaces.h"

#include <algorithm>
#include <array>

namespace tonvela {

namespace {

// The Chinese system faces share one design grid: a 256-unit em that is the whole cell,
// 220 units above the baseline and 36 below.
constexpr FaceMetrics CHINESE_SYSTEM{256, 220, 36};
// The Latin core faces, whose metric-compatible stand-ins keep the same figures.
constexpr FaceMetrics ARIAL{2048, 1854, 434};
// In a 100-pixel cell the em becomes 100 * 2048 / (1825 + 443), rounded to 90 pixels, and the
// baseline lies 80 pixels below the top.
constexpr FaceMetrics TIMES_NEW_ROMAN{2048, 1825, 443};
constexpr FaceMetrics COURIER_NEW{2048, 1705, 615};

// DejaVu last: it supplies the music marks the others lack.
constexpr std::array<std::u16string_view, 5> SONG{u"Noto Serif CJK SC", u"Noto Serif CJK", u"Noto Sans CJK SC",
                                                  u"AR PL UMing CN", u"DejaVu Sans"};
constexpr std::array<std::u16string_view, 5> HEI{u"Noto Sans CJK SC", u"Noto Sans CJK", u"WenQuanYi Zen Hei",
                                                 u"Noto Serif CJK SC", u"DejaVu Sans"};
constexpr std::array<std::u16string_view, 4> KAI{u"AR PL UKai CN", u"Noto Serif CJK SC", u"Noto Serif CJK",
                                                 u"DejaVu Sans"};
constexpr std::array<std::u16string_view, 3> FANGSONG{u"Noto Serif CJK SC", u"Noto Serif CJK", u"DejaVu Sans"};
constexpr std::array<std::u16string_view, 3> SANS{u"Liberation Sans", u"Arimo", u"DejaVu Sans"};
constexpr std::array<std::u16string_view, 3> SERIF{u"Liberation Serif", u"Tinos", u"DejaVu Serif"};
constexpr std::array<std::u16string_view, 3> MONO{u"Liberation Mono", u"Cousine", u"DejaVu Sans Mono"};

constexpr std::array KNOWN_FACES{
    KnownFace{u"新宋体", CHINESE_SYSTEM, SONG},
    KnownFace{u"NSimSun", CHINESE_SYSTEM, SONG},
    KnownFace{u"宋体", CHINESE_SYSTEM, SONG},
    KnownFace{u"SimSun", CHINESE_SYSTEM, SONG},
    KnownFace{u"黑体", CHINESE_SYSTEM, HEI},
    KnownFace{u"SimHei", CHINESE_SYSTEM, HEI},
    KnownFace{u"楷体", CHINESE_SYSTEM, KAI},
    KnownFace{u"KaiTi", CHINESE_SYSTEM, KAI},
    KnownFace{u"楷体_GB2312", CHINESE_SYSTEM, KAI},
    KnownFace{u"KaiTi_GB2312", CHINESE_SYSTEM, KAI},
    KnownFace{u"仿宋", CHINESE_SYSTEM, FANGSONG},
    KnownFace{u"FangSong", CHINESE_SYSTEM, FANGSONG},
    KnownFace{u"仿宋_GB2312", CHINESE_SYSTEM, FANGSONG},
    KnownFace{u"FangSong_GB2312", CHINESE_SYSTEM, FANGSONG},
    KnownFace{u"Arial", ARIAL, SANS},
    KnownFace{u"Times New Roman", TIMES_NEW_ROMAN, SERIF},
    KnownFace{u"Courier New", COURIER_NEW, MONO},
};

char16_t FoldAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

// Names of different lengths never match, so "KaiTi" does not find "KaiTi_GB2312"; characters
// outside A-Z must be identical.
bool SameFace(std::u16string_view a, std::u16string_view b) {
    return std::ranges::equal(a, b, [](char16_t x, char16_t y) { return FoldAscii(x) == FoldAscii(y); });
}

}  // namespace

std::span<const KnownFace> KnownFaces() { return KNOWN_FACES; }

const KnownFace* FindKnownFace(std::u16string_view face) {
    const auto it = std::ranges::find_if(KNOWN_FACES, [face](const KnownFace& k) { return SameFace(k.name, face); });
    // The pointer refers to the static table and stays valid for the whole run; null makes the
    // font cache use the font's own metrics.
    return it != KNOWN_FACES.end() ? &*it : nullptr;
}

}  // namespace tonvela
