// Pixel rules of the Qt drawing context that the score drawings rely on.
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <vector>

#include "PaintSupport.h"
#include "gfx/QtDrawContext.h"

namespace tonvela {

// GoogleTest finds this by argument-dependent lookup when a Rect comparison fails, so it must
// stand outside the unnamed namespace below.
void PrintTo(const Rect& r, std::ostream* os) { *os << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")"; }

namespace {

using test::Painted;

// Hides test::Paint's size arguments: every image drawn through it is 40 x 40, so boxes and points
// must fit in that. The flat box 40 wide in SHAPE_BOXES uses the full width.
QImage Paint(const std::function<void(DrawContext&)>& draw) { return test::Paint(40, 40, draw); }

// Every painted pixel lies inside [left, right) x [top, bottom).
::testing::AssertionResult PaintedOnlyInside(const QImage& image, const Rect& box) {
    // Stops at the first stray pixel in row order and names it in the failure. An image with no
    // ink passes, so callers must check separately that something was painted.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (Painted(image, x, y) && (x < box.left || x >= box.right || y < box.top || y >= box.bottom))
                return ::testing::AssertionFailure() << "pixel (" << x << "," << y << ") painted outside the box";
    return ::testing::AssertionSuccess();
}

TEST(QtDrawContextPixels, LineLeavesItsEndPixelUnpainted) {
    struct Case {
        Point from, to, lastPainted, end;
    };
    // From (2,5) to (10,5) the line paints columns 2 to 9. The last painted pixel lies one step
    // before the end in the direction of drawing, so from right to left, 20 to 12, it is 13.
    const Case cases[] = {
        {{2, 5}, {10, 5}, {9, 5}, {10, 5}},    // horizontal
        {{5, 2}, {5, 30}, {5, 29}, {5, 30}},   // vertical
        {{2, 2}, {8, 8}, {7, 7}, {8, 8}},      // diagonal
        {{20, 9}, {12, 9}, {13, 9}, {12, 9}},  // right to left
    };
    for (const Case& c : cases) {
        const QImage image = Paint([&](DrawContext& dc) { dc.Line(c.from, c.to); });
        EXPECT_TRUE(Painted(image, c.from.x, c.from.y)) << c.from.x << "," << c.from.y;
        EXPECT_TRUE(Painted(image, c.lastPainted.x, c.lastPainted.y)) << c.lastPainted.x << "," << c.lastPainted.y;
        EXPECT_FALSE(Painted(image, c.end.x, c.end.y)) << c.end.x << "," << c.end.y;
    }
}

TEST(QtDrawContextPixels, RectangleCoversLeftToRightMinusOne) {
    const Rect box{2, 3, 10, 12};
    const QImage outline = Paint([&](DrawContext& dc) {
        dc.SelectBrush(Brush{.null = true});
        dc.Rectangle(box);
    });
    EXPECT_TRUE(PaintedOnlyInside(outline, box));
    // With the box (2,3)-(10,12) the outline runs along columns 2 and 9 and rows 3 and 11, because
    // right and bottom are exclusive.
    for (int y = box.top; y < box.bottom; ++y) {
        EXPECT_TRUE(Painted(outline, box.left, y));
        EXPECT_TRUE(Painted(outline, box.right - 1, y));
    }
    for (int x = box.left; x < box.right; ++x) {
        EXPECT_TRUE(Painted(outline, x, box.top));
        EXPECT_TRUE(Painted(outline, x, box.bottom - 1));
    }
    EXPECT_FALSE(Painted(outline, 5, 7)) << "a null brush leaves the inside alone";

    const QImage filled = Paint([&](DrawContext& dc) { dc.Rectangle(box); });
    EXPECT_TRUE(PaintedOnlyInside(filled, box));
    EXPECT_TRUE(Painted(filled, 5, 7));
}

// Columns and rows of the painted pixels: [left, right) x [top, bottom); empty if none.
Rect InkBox(const QImage& image) {
    // Starts inside out, with left and top at the image size and right and bottom at 0, so the
    // first painted pixel sets all four sides. With no ink it stays that way, which equals none of
    // the boxes tested.
    Rect ink{image.width(), image.height(), 0, 0};
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (Painted(image, x, y)) ink = Rect{std::min(ink.left, x), std::min(ink.top, y),
                                                 std::max(ink.right, x + 1), std::max(ink.bottom, y + 1)};
    return ink;
}

// Whether the unpainted pixels around (x, y) stay away from the image border: the outline is closed.
bool EnclosedByInk(const QImage& image, int x, int y) {
    // One flag per pixel, row after row, at y * width + x. The flags keep the fill from visiting a
    // pixel twice, so it ends.
    std::vector<bool> seen(static_cast<std::size_t>(image.width() * image.height()));
    std::vector<Point> todo{{x, y}};
    while (!todo.empty()) {
        const Point p = todo.back();
        todo.pop_back();
        // The fill has left the image, so there is a gap. This test must come before the index is
        // computed, since neighbours are pushed without a range check.
        if (p.x < 0 || p.y < 0 || p.x >= image.width() || p.y >= image.height()) return false;
        const std::size_t at = static_cast<std::size_t>(p.y * image.width() + p.x);
        // Ink stops the fill. A start pixel that is itself painted therefore counts as enclosed,
        // which is why the caller also checks that the middle is unpainted.
        if (seen[at] || Painted(image, p.x, p.y)) continue;
        seen[at] = true;
        // Steps go only sideways, up and down, so outline pixels that touch just at their corners
        // still close the shape.
        for (Point next : {Point{p.x + 1, p.y}, Point{p.x - 1, p.y}, Point{p.x, p.y + 1}, Point{p.x, p.y - 1}})
            todo.push_back(next);
    }
    return true;
}

// Boxes of every shape the printed drawings give their ellipses and arcs.
const Rect SHAPE_BOXES[] = {
    {4, 6, 20, 18},   // wider than high, even sizes
    {5, 5, 21, 21},   // square, even
    {5, 5, 20, 20},   // square, odd
    {10, 3, 17, 37},  // tall, odd width
    {8, 2, 14, 38},   // tall, even width
    {0, 15, 40, 25},  // flat: 40 x 10
    {3, 17, 36, 22},  // flat, odd: 33 x 5
    {2, 18, 38, 21},  // flat: 36 x 3
    {12, 12, 14, 14}, // 2 x 2
    {6, 10, 9, 30},   // 3 wide
};

TEST(QtDrawContextPixels, EllipseTouchesEverySideOfItsBoxAndStaysInside) {
    for (const Rect& box : SHAPE_BOXES) {
        SCOPED_TRACE(::testing::Message() << box.left << "," << box.top << "," << box.right << "," << box.bottom);
        const QImage filled = Paint([&](DrawContext& dc) { dc.Ellipse(box); });
        // Equality checks two things at once: no pixel lies outside the box, and each of the four
        // sides is touched.
        EXPECT_EQ(InkBox(filled), box);
        const int mx = (box.left + box.right) / 2;
        const int my = (box.top + box.bottom) / 2;
        EXPECT_TRUE(Painted(filled, mx, my)) << "filled with the black brush";

        const QImage outline = Paint([&](DrawContext& dc) {
            dc.SelectBrush(Brush{.null = true});
            dc.Ellipse(box);
        });
        EXPECT_EQ(InkBox(outline), box);
        // The boxes 36 x 3, 2 x 2 and 3 wide are left out, since they have little or no inside and
        // their middle pixel may belong to the outline.
        if (box.Width() >= 5 && box.Height() >= 5) {
            EXPECT_FALSE(Painted(outline, mx, my)) << "a null brush leaves the inside alone";
            EXPECT_TRUE(EnclosedByInk(outline, mx, my)) << "the outline has no gap";
        }
        // The whole-ellipse arc (equal rays) is the same outline.
        const QImage arc = Paint([&](DrawContext& dc) { dc.Arc(box, {box.right, my}, {box.right, my}); });
        EXPECT_EQ(arc, outline);
    }
}

TEST(QtDrawContextPixels, UpperHalfArcReachesBothSidesAndTheTop) {
    // The fermata's arc: counter-clockwise from the right end of the centre line to its left end.
    for (const Rect& box : SHAPE_BOXES) {
        SCOPED_TRACE(::testing::Message() << box.left << "," << box.top << "," << box.right << "," << box.bottom);
        // Integer division rounds the centre line down: for the box from 5 to 20, my is 12. The
        // ink's bottom is exclusive, so my + 1 below still admits the centre row itself but
        // nothing under it.
        const int my = (box.top + box.bottom) / 2;
        const QImage arc = Paint([&](DrawContext& dc) { dc.Arc(box, {box.right, my}, {box.left, my}); });
        const Rect ink = InkBox(arc);
        EXPECT_EQ(ink.left, box.left);
        EXPECT_EQ(ink.right, box.right);
        EXPECT_EQ(ink.top, box.top);
        EXPECT_LE(ink.bottom, my + 1) << "nothing of the lower half";
    }
}

TEST(QtDrawContextPixels, XorOutlineDrawnTwiceRestoresTheImage) {
    QImage image(40, 40, QImage::Format_RGB32);
    // Neighbouring pixels differ in colour, so only a true undo of each one can bring the image
    // back; repainting in one colour could not.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) image.setPixel(x, y, qRgb(x * 6, y * 6, (x * y) & 0xFF));
    // The copy has its own pixels, so drawing on the image cannot change what it is compared with.
    const QImage original = image.copy();
    FontCache fonts;
    // Each call opens and closes its own painter, so drawing has ended before the image is
    // compared. The scopes are declared after the context and so end first, while it still exists
    // to take back the old pen, brush and mix mode.
    auto toggle = [&] {
        QPainter painter(&image);
        QtDrawContext dc(painter, fonts);
        PenScope pen(dc, Pen{.width = 1, .color = RGB_WHITE});
        BrushScope brush(dc, Brush{.null = true});
        MixModeScope mix(dc, MixMode::Xor);
        dc.Rectangle({3, 4, 30, 25});
    };
    toggle();
    EXPECT_NE(image, original);
    // Pixel (3,10) is on the left edge. Xor with white inverts its three colour bytes, here from
    // (18,60,30) to (237,195,225), and the mask leaves the top byte alone.
    EXPECT_EQ(image.pixel(3, 10), original.pixel(3, 10) ^ 0x00FFFFFF);
    toggle();
    EXPECT_EQ(image, original);
}

TEST(QtDrawContextPixels, GlyphIsClippedToItsBox) {
    const Rect box{5, 5, 9, 35};  // far narrower than a "W" 30 pixels high
    const QImage image = Paint([&](DrawContext& dc) { dc.DrawGlyph(u'W', box, CMuFont{30, DEFAULT_FACE}); });
    EXPECT_TRUE(PaintedOnlyInside(image, box));
    // Without this search, a glyph that was not drawn at all would also pass the check above.
    bool any = false;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x) any = any || Painted(image, x, y);
    EXPECT_TRUE(any) << "the part inside the box is drawn";
}

TEST(QtDrawContextPixels, OpaqueGlyphCellCoversWhatWasDrawnBefore) {
    const Rect box{5, 5, 35, 35};
    auto draw = [&](TextBackground background) {
        return Paint([&](DrawContext& dc) {
            dc.Line({0, 7}, {40, 7});  // passes the top of the cell, above any stroke of "."
            dc.SetTextBackground(background);
            dc.DrawGlyph(u'.', box, CMuFont{30, DEFAULT_FACE});
        });
    };
    const QImage screen = draw(TextBackground::Transparent);
    const QImage paper = draw(TextBackground::Opaque);
    // Column 6 lies inside the box and column 2 left of it, both on the line's row. The
    // transparent case proves that the line was there to be covered, so its absence in the opaque
    // case is the cell's doing.
    EXPECT_TRUE(Painted(screen, 6, 7));
    EXPECT_FALSE(Painted(paper, 6, 7)) << "the white cell covers the line";
    EXPECT_TRUE(Painted(paper, 2, 7)) << "outside the box the line stays";
}

TEST(QtDrawContextPixels, SelectCallsReturnWhatWasSelected) {
    // The image is thrown away; Paint serves only to supply a live context.
    Paint([](DrawContext& dc) {
        const Pen thick{.width = 3};
        const Pen before = dc.SelectPen(thick);
        // Putting the old pen back must hand out the thick one, which shows that the first call
        // really selected it.
        EXPECT_EQ(dc.SelectPen(before), thick);
        const Brush none{.null = true};
        const Brush brushBefore = dc.SelectBrush(none);
        EXPECT_EQ(dc.SelectBrush(brushBefore), none);
        // This also fixes the starting mode: a new context mixes by Copy.
        EXPECT_EQ(dc.SetMixMode(MixMode::Xor), MixMode::Copy);
        EXPECT_EQ(dc.SetMixMode(MixMode::Copy), MixMode::Xor);
    });
}

}  // namespace
}  // namespace tonvela
