// Score objects drawn through the Qt drawing context: the pixel rules the drawings rely on,
// and a picture of every kind on screen and on paper. Set TONVELA_KINDS_PNG to a path
// prefix (e.g. /tmp/tonvela_kinds) to have the pictures written as <prefix>_screen.png and
// <prefix>_paper.png.
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "gfx/PaintSupport.h"
#include "model/Cloning.h"
#include "model/DrawSupport.h"
#include "model/KindTable.h"
#include "model/MuChar.h"

namespace tonvela {
namespace {

using test::Make;
using test::Painted;
using test::Path;

// Paints on a white image the way the view (screen) and the print path (paper) do: black
// pen and brush, transparent text background on screen, opaque on paper.
QImage Paint(int width, int height, Path path, const std::function<void(DrawContext&)>& draw) {
    return test::Paint(width, height, [&](DrawContext& dc) {
        dc.SetTextBackground(path == Path::Paper ? TextBackground::Opaque : TextBackground::Transparent);
        draw(dc);
    });
}

// Whether any pixel of `image` inside `box` passes `test`.
template <class Test>
bool AnyPixel(const QImage& image, const Rect& box, Test test) {
    for (int y = std::max(box.top, 0); y < std::min(box.bottom, image.height()); ++y)
        for (int x = std::max(box.left, 0); x < std::min(box.right, image.width()); ++x)
            if (test(x, y)) return true;
    return false;
}

bool AnyPainted(const QImage& image, const Rect& box) {
    return AnyPixel(image, box, [&](int x, int y) { return Painted(image, x, y); });
}

// Ink, as opposed to white paper and the pale frames of the picture of every kind.
bool AnyDark(const QImage& image, const Rect& box) {
    return AnyPixel(image, box, [&](int x, int y) { return qGray(image.pixel(x, y)) < 160; });
}

TEST(ObjectPixels, BarLineOnePixelWideCoversRowsTopToBottomMinusOneOfColumnLeft) {
    const Rect box{10, 5, 11, 35};
    for (Path path : {Path::Paper, Path::Screen}) {
        const QImage image = Paint(40, 40, path, [&](DrawContext& dc) { Make(1, box)->Draw(dc, path == Path::Paper); });
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                EXPECT_EQ(Painted(image, x, y), x == box.left && y >= box.top && y < box.bottom) << x << "," << y;
    }
}

TEST(ObjectPixels, GlyphIsClippedAtTheRightEdgeOfItsBox) {
    // The same character in a box as wide as its cell and in one that cuts it in half.
    for (char16_t unit : {u'中', u'W', u'\u2295'}) {
        const Rect wide{5, 5, 45, 35};
        const Rect narrow{5, 5, 20, 35};
        for (Path path : {Path::Paper, Path::Screen}) {
            const auto paintIn = [&](const Rect& box) {
                return Paint(60, 40, path, [&](DrawContext& dc) { Make(0, box, unit)->Draw(dc, path == Path::Paper); });
            };
            const QImage whole = paintIn(wide);
            const QImage cut = paintIn(narrow);
            ASSERT_TRUE(AnyPainted(whole, {narrow.right, 0, 60, 40}))
                << int(unit) << ": the character reaches past the cut";
            EXPECT_FALSE(AnyPainted(cut, {narrow.right, 0, 60, 40})) << int(unit);
            // Left of the cut both pictures are the same.
            for (int y = 0; y < 40; ++y)
                for (int x = 0; x < narrow.right; ++x)
                    EXPECT_EQ(whole.pixel(x, y), cut.pixel(x, y)) << int(unit) << " at " << x << "," << y;
        }
    }
}

TEST(ObjectPixels, OnPaperAGlyphsWhiteCellCoversALineDrawnBeforeIt) {
    const Rect glyphBox{5, 5, 35, 35};
    auto line = Make(2, {0, 6, 40, 9});  // a horizontal line at row 7, in the cell above the full stop's ink
    auto glyph = Make(0, glyphBox, u'.');
    auto draw = [&](Path path) {
        return Paint(40, 40, path, [&](DrawContext& dc) {
            line->Draw(dc, path == Path::Paper);
            glyph->Draw(dc, path == Path::Paper);
        });
    };
    const QImage screen = draw(Path::Screen);
    const QImage paper = draw(Path::Paper);
    EXPECT_TRUE(Painted(screen, 8, 7)) << "on screen the line shows through";
    EXPECT_FALSE(Painted(paper, 8, 7)) << "on paper the white cell covers it";
    EXPECT_TRUE(Painted(paper, 2, 7)) << "outside the box the line stays";
}

TEST(ObjectPixels, AbsurdBoxesDrawWhatFallsOnTheDevice) {
    // Fractions a damaged file may hold, saturated by Layout. What falls on the image is
    // still drawn: the mordent's peaks across every column, the line across the whole row.
    struct Case {
        int kind;
        double x, y, cx, cy;
        int rowFrom, rowTo;  // every column has ink in these rows
    };
    const Case cases[] = {
        {13, -1e5, 0.1, 1e308, 0.008, 102, 105},
        {2, -1e5, 0.1, 1e308, 0.004, 102, 105},
    };
    for (const Case& c : cases) {
        for (Path path : {Path::Paper, Path::Screen}) {
            auto obj = CreateByKind(c.kind);
            obj->x = c.x, obj->y = c.y, obj->cx = c.cx, obj->cy = c.cy;
            obj->Layout(1024);
            const QImage image = Paint(300, 200, path, [&](DrawContext& dc) { obj->Draw(dc, path == Path::Paper); });
            for (int x = 0; x < image.width(); ++x) EXPECT_TRUE(AnyPainted(image, {x, c.rowFrom, x + 1, c.rowTo})) << x;
        }
    }
    // Every kind at absurd sizes and places finishes drawing and paints only the image.
    for (double huge : {1e308, -1e308, 1e12}) {
        for (const KindInfo& info : AllKinds()) {
            auto obj = CreateByKind(info.kind);
            obj->x = huge < 0 ? huge : -0.5;
            obj->y = huge < 0 ? 0.0 : -0.5;
            obj->cx = std::abs(huge);
            obj->cy = std::abs(huge);
            obj->Layout(1024);
            for (Path path : {Path::Paper, Path::Screen})
                Paint(300, 200, path, [&](DrawContext& dc) { obj->Draw(dc, path == Path::Paper); });
        }
    }
}

// Every kind at its default size on a page 1600 pixels wide, one per cell of a grid, with
// the two half slurs side by side as they are used.
TEST(ObjectPixels, EveryKindLeavesInkInAndAroundItsBox) {
    constexpr int PAGE_WIDTH = 1600;
    constexpr int COLUMNS = 6;
    constexpr int CELL = 120;
    for (Path path : {Path::Paper, Path::Screen}) {
        std::vector<std::unique_ptr<CMuObj>> objects;
        int rowTop = 30;
        int rowHeight = 0;
        for (const KindInfo& info : AllKinds()) {
            if (info.kind > 0 && info.kind % COLUMNS == 0) {
                rowTop += rowHeight + 50;
                rowHeight = 0;
            }
            auto obj = CreateByKind(info.kind);
            obj->x = static_cast<double>(30 + info.kind % COLUMNS * CELL) / PAGE_WIDTH;
            obj->y = static_cast<double>(rowTop) / PAGE_WIDTH;
            if (auto* g = dynamic_cast<CMuChar*>(obj.get()); g && info.kind == 0) g->glyph = u'5';
            obj->Layout(PAGE_WIDTH);
            rowHeight = std::max(rowHeight, obj->rect.Height());
            objects.push_back(std::move(obj));
        }
        const QImage image = Paint(COLUMNS * CELL + 30, rowTop + rowHeight + 30, path, [&](DrawContext& dc) {
            PenScope grey(dc, Pen{.width = 1, .color = MakeRgb(200, 200, 255)});
            for (const auto& obj : objects) {  // faint frames show where each box lies
                const Rect& r = obj->rect;
                const BrushScope none(dc, Brush{.null = true});
                dc.Rectangle({r.left - 1, r.top - 1, r.right + 1, r.bottom + 1});
            }
            dc.SelectPen(Pen{});
            for (const auto& obj : objects) obj->Draw(dc, path == Path::Paper);
        });
        for (const auto& obj : objects) {
            const Rect& r = obj->rect;
            EXPECT_TRUE(AnyDark(image, r)) << "kind " << obj->kind;
        }
        if (const char* prefix = std::getenv("TONVELA_KINDS_PNG")) {
            const std::string file = std::string(prefix) + (path == Path::Paper ? "_paper.png" : "_screen.png");
            EXPECT_TRUE(image.scaled(image.size() * 2).save(QString::fromStdString(file))) << file;
        }
    }
}

}  // namespace
}  // namespace tonvela
