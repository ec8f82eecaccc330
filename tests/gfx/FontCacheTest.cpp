#include <QFontInfo>
#include <QFontMetricsF>

#include <gtest/gtest.h>

#include <cmath>

#include "gfx/FontCache.h"

namespace tonvela {
namespace {

TEST(FontCache, RealisesEachFaceAndHeightOnce) {
    FontCache cache;
    const FontCache::Entry& a = cache.Get(DEFAULT_FACE, 25);
    const FontCache::Entry& b = cache.Get(CMuFont{25, DEFAULT_FACE});
    // Equal addresses show that both forms of Get reach one entry, not two equal ones.
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(cache.Size(), 1u);
    cache.Get(DEFAULT_FACE, 26);
    cache.Get(u"DejaVu Sans", 25);
    cache.Get(u"Arial", 25);
    cache.Get(DEFAULT_FACE, 25);
    cache.Get(u"Arial", 25);
    // The four are the default face at 25 and 26, DejaVu Sans at 25 and Arial at 25; the last two
    // calls repeat earlier keys.
    EXPECT_EQ(cache.Size(), 4u);
}

TEST(FontCache, InstalledFaceKeepsItsOwnCellAtTheRequestedHeight) {
    FontCache cache;
    for (const char16_t* face : {u"DejaVu Sans", u"Noto Serif CJK SC"})
        for (int height : {8, 13, 25, 60, 200}) {
            const FontCache::Entry& entry = cache.Get(face, height);
            const QFontMetricsF metrics(entry.font);
            // The allowance grows with the height, from 1.16 pixels at 8 to 5 at 200.
            EXPECT_NEAR(metrics.ascent() + metrics.descent(), height, 1.0 + height * 0.02) << height;
            EXPECT_NEAR(entry.ascent, metrics.ascent(), 0.5) << height;
        }
}

TEST(FontCache, StandInTakesTheNamedFacesEmAndBaseline) {
    struct Case {
        const char16_t* face;
        double emPerCell;
        double ascentPerCell;
    };
    // The fractions are em and ascent over the cell, in font units. For Arial at height 25 the em
    // is 25 * 2048 / 2288, about 22.4 pixels, and the baseline lies about 20.3 pixels down.
    const Case cases[] = {
        {DEFAULT_FACE, 1.0, 220.0 / 256},    {u"SimHei", 1.0, 220.0 / 256},
        {u"楷体", 1.0, 220.0 / 256},          {u"fangsong", 1.0, 220.0 / 256},  // names ignore case
        {u"Arial", 2048.0 / 2288, 1854.0 / 2288}, {u"Courier New", 2048.0 / 2320, 1705.0 / 2320},
    };
    FontCache cache;
    for (const Case& c : cases)
        for (int height : {9, 25, 64, 300}) {
            const FontCache::Entry& entry = cache.Get(c.face, height);
            EXPECT_NEAR(entry.font.pixelSize(), height * c.emPerCell, 0.5) << height;
            EXPECT_NEAR(entry.ascent, height * c.ascentPerCell, 0.5) << height;
        }
}

TEST(FontCache, AbsurdHeightsAreClampedNotRejected) {
    FontCache cache;
    EXPECT_GE(cache.Get(DEFAULT_FACE, 0).font.pixelSize(), 1);
    EXPECT_GE(cache.Get(DEFAULT_FACE, -5).font.pixelSize(), 1);
    EXPECT_LE(cache.Get(DEFAULT_FACE, 1 << 28).font.pixelSize(), 8192);
}

TEST(FontCache, MissingFacesAreServedByInstalledStandIns) {
    struct Case {
        const char16_t* face;
        const char* standIn;
    };
    const Case cases[] = {
        {DEFAULT_FACE, "Noto Serif CJK SC"}, {u"宋体", "Noto Serif CJK SC"},
        {u"黑体", "Noto Sans CJK SC"},      {u"Arial", "Liberation Sans"},
        {u"Times New Roman", "Liberation Serif"}, {u"Courier New", "Liberation Mono"},
    };
    FontCache cache;
    for (const Case& c : cases)
        EXPECT_EQ(QFontInfo(cache.Get(c.face, 25).font).family().toStdString(), c.standIn)
            << ToQString(c.face).toStdString();
}

}  // namespace
}  // namespace tonvela
