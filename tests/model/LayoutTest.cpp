/*
 * Checks how Layout turns page fractions into a pixel box, and how copying and comparing treat the
 * fractions, the box and the glyph fields. Layout multiplies both axes by the page width and fills
 * rect, plus fontHeight for glyphs. Equality covers those results as well, so two objects with
 * equal fractions differ once they are laid out at different widths.
 */
#include <gtest/gtest.h>

#include <limits>

#include "model/GlyphObjects.h"
#include "model/MuChar.h"

namespace tonvela {
namespace {

TEST(Layout, TruncatesOriginAndSizeSeparately) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        int pageWidth;
        double x, y, cx, cy;
        Rect expected;
    };
    // For the first row 819 * 0.01 = 8.19 gives 8 and 819 * 0.025 = 20.475 gives 20, so right is
    // 28. In the sixth row 1.9 and 1.9 give 1 + 1 = 2, where truncating the sum 3.8 would give 3.
    // In the last row NaN becomes 0 and origin and size each stop at PIXEL_LIMIT, so an edge can
    // reach twice that.
    const Case cases[] = {
        {819, 0.01, 0.01, 0.025, 0.025, {8, 8, 28, 28}},     // the defaults
        {819, 0.01, 0.01, 0.001, 0.025, {8, 8, 9, 28}},      // width below one pixel
        {1000, 0.1, 0.2, 0.0, -0.3, {100, 200, 101, 201}},   // zero and negative sizes
        {0, 0.5, 0.5, 0.5, 0.5, {0, 0, 1, 1}},               // page width 0
        {1000, -0.0125, -0.0125, 0.0101, 0.0101, {-12, -12, -2, -2}},  // truncation toward zero
        {1000, 0.0019, 0.0, 0.0019, 0.0019, {1, 0, 2, 1}},   // right = trunc(left) + trunc(size)
        {1024, nan, inf, -inf, 1e308, {0, PIXEL_LIMIT, 1, PIXEL_LIMIT * 2}},  // saturation
    };
    for (const Case& c : cases) {
        CMuObj obj;
        obj.x = c.x;
        obj.y = c.y;
        obj.cx = c.cx;
        obj.cy = c.cy;
        obj.Layout(c.pageWidth);
        EXPECT_EQ(obj.rect, c.expected) << c.pageWidth << " " << c.x << " " << c.y << " " << c.cx << " " << c.cy;
        EXPECT_GE(obj.rect.Width(), 1);
        EXPECT_GE(obj.rect.Height(), 1);
    }
}

TEST(Layout, GlyphFontHeightIsTheBoxHeight) {
    CMuChar glyph;
    EXPECT_EQ(glyph.fontHeight, 0);
    glyph.cy = 0.025;
    glyph.Layout(1024);
    // 0.025 * 1024 = 25.6, truncated to 25.
    EXPECT_EQ(glyph.fontHeight, 25);
    EXPECT_EQ(glyph.fontHeight, glyph.rect.Height());
    glyph.cy = 0.0001;  // less than a pixel
    glyph.Layout(1024);
    // The font height follows the box after its one-pixel minimum is applied, so it does not drop
    // to 0.
    EXPECT_EQ(glyph.fontHeight, 1);
    EXPECT_EQ(glyph.rect.Height(), 1);
}

TEST(ObjectEquality, CopyFromAndIsEqual) {
    CMuObj a;
    a.x = 0.3;
    a.cy = 0.07;
    a.Layout(800);
    a.CopyFrom(a);
    EXPECT_EQ(a.x, 0.3);

    CMuAccent accent;  // another class: the kind code travels with the copy
    accent.CopyFrom(a);
    EXPECT_EQ(accent.kind, 1);
    EXPECT_EQ(accent.glyph, u'\u25BC') << "the base copy leaves the glyph alone";
    // Equality looks at the copied fields and not at the class, so an accent can equal a plain
    // object.
    EXPECT_TRUE(accent.IsEqual(a));

    accent.Layout(1000);  // same fractions, other page width
    EXPECT_FALSE(accent.IsEqual(a));

    CMuObj n;
    n.x = std::numeric_limits<double>::quiet_NaN();
    // Comparing field by field would fail here, because NaN differs from itself; identity has to
    // decide first.
    EXPECT_TRUE(n.IsEqual(n)) << "an object is itself";
    CMuObj m;
    m.CopyFrom(n);
    EXPECT_FALSE(m.IsEqual(n)) << "NaN never equals";
}

TEST(ObjectEquality, GlyphCopyTakesFaceAndFontHeight) {
    CMuChar source;
    source.glyph = u'5';
    source.faceName = u"楷体";
    source.Layout(1024);
    CMuChar copy;
    copy.CopyFromChar(source);
    EXPECT_TRUE(copy.IsEqualChar(source));
    EXPECT_EQ(copy.fontHeight, 25);
    copy.faceName = u"黑体";
    EXPECT_EQ(source.faceName, u"楷体");
    EXPECT_FALSE(copy.IsEqualChar(source));
    // The face is restored first so that the font height is the only difference left.
    copy.faceName = u"楷体";
    copy.fontHeight = 3;
    EXPECT_FALSE(copy.IsEqualChar(source));
}

}  // namespace
}  // namespace tonvela
