#include <QFontInfo>
#include <QFontMetricsF>

#include <gtest/gtest.h>

#include "gfx/FontCache.h"

namespace tonvela {
namespace {

TEST(FontCache, RealisesEachFaceAndHeightOnce) {
    FontCache cache;
    const FontCache::Entry& a = cache.Get(DEFAULT_FACE, 25);
    const FontCache::Entry& b = cache.Get(CMuFont{25, DEFAULT_FACE});
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(cache.Size(), 1u);
    cache.Get(DEFAULT_FACE, 26);
    cache.Get(u"DejaVu Sans", 25);
    EXPECT_EQ(cache.Size(), 3u);
}

TEST(FontCache, CellHeightMatchesTheRequest) {
    FontCache cache;
    for (int height : {8, 13, 25, 60, 200}) {
        const QFontMetricsF metrics(cache.Get(DEFAULT_FACE, height).font);
        EXPECT_NEAR(metrics.ascent() + metrics.descent(), height, 1.0 + height * 0.02) << height;
    }
}

TEST(FontCache, AbsurdHeightsAreClampedNotRejected) {
    FontCache cache;
    EXPECT_GE(cache.Get(DEFAULT_FACE, 0).font.pixelSize(), 1);
    EXPECT_GE(cache.Get(DEFAULT_FACE, -5).font.pixelSize(), 1);
    EXPECT_LE(cache.Get(DEFAULT_FACE, 1 << 28).font.pixelSize(), 8192);
}

TEST(FontCache, DefaultFaceIsSubstitutedByAnInstalledSongFace) {
    FontCache cache;
    const QString family = QFontInfo(cache.Get(DEFAULT_FACE, 25).font).family();
    EXPECT_TRUE(family.contains(QStringLiteral("CJK"))) << family.toStdString();
}

}  // namespace
}  // namespace tonvela
