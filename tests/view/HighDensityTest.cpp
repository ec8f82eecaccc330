// The view on a screen of two device pixels to one logical pixel (its test main sets
// QT_SCALE_FACTOR=2): images at device resolution, all geometry in logical pixels.
#include <QPainter>

#include <gtest/gtest.h>

#include <set>

#include "ViewFixture.h"
#include "gfx/QtDrawContext.h"
#include "resources/CommandIds.h"
#include "view/PageRenderer.h"

namespace tonvela {
namespace {

constexpr QRgb WHITE = 0xFFFFFF;
constexpr QRgb BLACK = 0x000000;
constexpr QRgb GRID = 0xDCDCDC;

class HighDensity : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(view.viewport()->devicePixelRatioF(), 2.0) << "these tests need QT_SCALE_FACTOR=2";
    }
    // A pixel of the surface, in device pixels.
    QRgb Device(int x, int y) const { return view.Surface().pixel(x, y) & 0xFFFFFF; }

    test::ShownView shown{600, 400};
    CVantoView& view = *shown.view;
};

TEST_F(HighDensity, SurfaceAndPagesHoldDevicePixelsWhileGeometryStaysLogical) {
    EXPECT_EQ(view.Surface().size(), QSize(1200, 800));
    EXPECT_EQ(view.Surface().devicePixelRatio(), 2.0);
    EXPECT_EQ(view.Geometry().pageWidth, 1024) << "the page width of ratio 1";
    EXPECT_EQ(view.GetPageRect(), (Rect{0, 0, 1024, 1465}));
    EXPECT_EQ(view.Placement().ClientToPage({100, 50}), (Point{100, 50}));
    EXPECT_EQ(view.PageImages().Bytes(), std::size_t{2048} * 2930 * 4) << "one page image at device resolution";

    // The grid line at logical column 10 covers device columns 20 and 21.
    EXPECT_EQ(Device(19, 15), WHITE);
    EXPECT_EQ(Device(20, 15), GRID);
    EXPECT_EQ(Device(21, 15), GRID);
    EXPECT_EQ(Device(22, 15), WHITE);
}

TEST_F(HighDensity, SelectionFramesToggleExactly) {
    view.ToggleGrid();  // plain white page
    CMuLine* line = shown.Add<CMuLine>(0.1, 0.1, 0.05, 0.02);
    view.RebuildCanvas();
    view.RedrawCanvas();
    const QImage plain = view.Surface().copy();

    view.SetSelection({line});
    view.RedrawCanvas();
    const QImage framed = view.Surface().copy();
    const Rect r = line->rect;
    EXPECT_EQ(framed.pixel(2 * (r.left - 1), 2 * (r.top + 3)) & 0xFFFFFF, BLACK) << "white XOR white";
    EXPECT_EQ(framed.pixel(2 * (r.left - 1) + 1, 2 * (r.top + 3)) & 0xFFFFFF, WHITE)
        << "one device pixel thin: drawn at the screen's resolution, not scaled up";
    EXPECT_EQ(framed.pixel(2 * r.right, 2 * r.bottom) & 0xFFFFFF, BLACK) << "the frame's far corner";
    EXPECT_EQ(framed.pixel(2 * r.left + 1, 2 * (r.top + 3)) & 0xFFFFFF, WHITE) << "inside the frame";

    // Toggled on a painter of the surface, the frames go and come back exactly.
    QImage surface = framed.copy();
    {
        QPainter painter(&surface);
        QtDrawContext dc(painter, shown.fonts);
        view.DrawSelectionFrames(0, 0, dc);
    }
    EXPECT_EQ(surface, plain);
    {
        QPainter painter(&surface);
        QtDrawContext dc(painter, shown.fonts);
        view.DrawSelectionFrames(0, 0, dc);
    }
    EXPECT_EQ(surface, framed);

    // The view's own toggling on its surface does the same.
    view.SetSelection({});
    EXPECT_EQ(view.Surface(), plain);
    view.ExecuteCommand(cmd::EDIT_SELECT_ALL);
    EXPECT_EQ(view.Surface(), framed);
}

// Distinct grey levels in an image: anti-aliased edges drawn at a finer resolution show more.
std::size_t GreyLevels(const QImage& image) {
    std::set<int> levels;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) levels.insert(qGray(image.pixel(x, y)));
    return levels.size();
}

TEST_F(HighDensity, GlyphsAreRenderedAtDeviceResolution) {
    view.ToggleGrid();
    view.AddText(u"8");
    ASSERT_EQ(shown.document->objects.size(), 1u);
    const Rect r = shown.document->objects[0]->rect;
    view.SetSelection({});
    view.RedrawCanvas();

    QImage fine = view.Surface().copy(2 * r.left, 2 * r.top, 2 * r.Width(), 2 * r.Height());
    fine.setDevicePixelRatio(1.0);  // compared pixel for pixel below
    QImage page(view.Geometry().pageWidth, view.Geometry().pageHeight, QImage::Format_RGB32);
    RenderPage(page, *shown.document, view.Geometry(), 0, false, shown.fonts);
    const QImage coarse = page.copy(r.left, r.top, r.Width(), r.Height());

    EXPECT_GT(GreyLevels(fine), GreyLevels(coarse));
    EXPECT_NE(fine,
              coarse.scaled(coarse.size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation))
        << "not the ratio-1 page scaled up";
}

}  // namespace
}  // namespace tonvela
