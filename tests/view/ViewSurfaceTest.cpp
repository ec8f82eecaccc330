// What the window shows: margins, centring, page images, XOR selection frames, scrolling.
#include <QScrollBar>

#include <gtest/gtest.h>

#include "ViewFixture.h"
#include "gfx/QtDrawContext.h"

namespace tonvela {
namespace {

// SurfacePixel masks off the alpha byte, so these colours are written without one and compare
// equal to a pixel whatever its alpha.
constexpr QRgb MARGIN = 0x646464;
constexpr QRgb GRID = 0xDCDCDC;
constexpr QRgb WHITE = 0xFFFFFF;
constexpr QRgb BLACK = 0x000000;

// The fourth zoom step lands on the lower zoom limit, where the pages are smaller than the client
// area in both directions and get centred.
TEST(ViewSurface, PagesCentredWithGreyMarginsInALargeWindow) {
    test::ShownView shown(1200, 800);
    CVantoView& view = *shown.view;
    view.Zoom(ZoomStep::Out);
    view.Zoom(ZoomStep::Out);
    view.Zoom(ZoomStep::Out);
    view.Zoom(ZoomStep::Out);  // 0.2: pages 256 x 366
    const Rect r = view.GetPageRect();
    // Half of the spare room goes on each side: (1200 - 256) / 2 = 472 and (800 - 366) / 2 = 217.
    // Right and bottom are exclusive, so column 728 and row 583 below already show the margin.
    EXPECT_EQ(r, (Rect{472, 217, 728, 583}));
    EXPECT_EQ(shown.SurfacePixel(471, 400), MARGIN);
    EXPECT_EQ(shown.SurfacePixel(0, 0), MARGIN);
    EXPECT_EQ(shown.SurfacePixel(728, 400), MARGIN);
    EXPECT_EQ(shown.SurfacePixel(600, 216), MARGIN);
    EXPECT_EQ(shown.SurfacePixel(600, 583), MARGIN);
    EXPECT_EQ(shown.SurfacePixel(472, 217), GRID);
    EXPECT_EQ(shown.SurfacePixel(475, 225), WHITE);
    EXPECT_EQ(view.Placement().ClientToPage({472, 217}), (Point{0, 0}));
    EXPECT_EQ(view.Placement().PageToClient({10, 20}), (Point{482, 237}));
}

// At the default zoom a page is 1024 x 1465, larger than the client area both ways, so no margin
// is left and the scroll ranges are the page area less the client size.
TEST(ViewSurface, SmallWindowStartsAtTheTopLeftAndScrolls) {
    test::ShownView shown(600, 400, 2);
    CVantoView& view = *shown.view;
    EXPECT_EQ(view.GetPageRect(), (Rect{0, 0, 1024, 2 * 1465}));
    EXPECT_EQ(shown.SurfacePixel(0, 0), GRID);
    EXPECT_EQ(shown.SurfacePixel(599, 399), WHITE);
    EXPECT_EQ(view.verticalScrollBar()->maximum(), 2 * 1465 - 400);
    EXPECT_EQ(view.horizontalScrollBar()->maximum(), 1024 - 600);

    view.verticalScrollBar()->setValue(1465 - 100);  // the separator 100 rows down
    QApplication::processEvents();
    // Page coordinates run on through the stacked pages: scroll 1365 plus client row 100 gives
    // 1465, the first row of the second page. The separator is on that row, and row 99 still
    // belongs to the first page.
    EXPECT_EQ(view.Placement().ClientToPage({0, 100}), (Point{0, 1465}));
    EXPECT_EQ(shown.SurfacePixel(5, 100), BLACK);
    EXPECT_EQ(shown.SurfacePixel(5, 99), WHITE);
}

TEST(ViewSurface, SelectionFramesAreXorOutlinesOneOutsideTheBox) {
    test::ShownView shown(600, 400);
    CVantoView& view = *shown.view;
    view.ToggleGrid();  // plain white page
    CMuLine* line = shown.Add<CMuLine>(0.1, 0.1, 0.05, 0.02);
    view.RebuildCanvas();
    view.RedrawCanvas();
    // Heights scale with the page width too: 0.1 * 1024 gives 102 and (0.1 + 0.02) * 1024 gives
    // 122, fractions dropped.
    const Rect r = line->rect;  // (102, 102, 153, 122) at page width 1024
    EXPECT_EQ(shown.SurfacePixel(r.left - 1, r.top + 3), WHITE) << "no frame while unselected";

    view.SetSelection({line});
    view.RedrawCanvas();
    EXPECT_EQ(shown.SurfacePixel(r.left - 1, r.top + 3), BLACK) << "white XOR white";
    // As right and bottom are exclusive, this pixel already lies one outside the box, matching
    // left - 1 on the other side.
    EXPECT_EQ(shown.SurfacePixel(r.right, r.bottom), BLACK) << "the frame's far corner";
    EXPECT_EQ(shown.SurfacePixel(r.right + 1, r.bottom), WHITE);
    EXPECT_EQ(shown.SurfacePixel(r.left, r.top + 1), WHITE) << "inside the frame";

    // Drawing the frames again removes them exactly.
    QImage surface = view.Surface().copy();
    const QImage framed = surface.copy();
    {
        // XOR with the same outline twice gives back the starting pixels, so the pair must leave
        // the copy unchanged. The painter's scope ends before the image is compared.
        QPainter painter(&surface);
        QtDrawContext dc(painter, shown.fonts);
        view.DrawSelectionFrames(0, 0, dc);
        view.DrawSelectionFrames(0, 0, dc);
    }
    EXPECT_EQ(surface, framed);
    {
        QPainter painter(&surface);
        QtDrawContext dc(painter, shown.fonts);
        view.DrawSelectionFrames(0, 0, dc);
    }
    // The third pass is an odd one: it turns the black frame pixel back to white.
    EXPECT_EQ(surface.pixel(r.left - 1, r.top + 3) & 0xFFFFFF, WHITE);
}

// The window after a selection change equals a fresh paint of the new selection: frames of
// objects that stay are not drawn twice, those that leave are gone, overlaps included.
TEST(ViewSurface, SelectionChangesToggleExactlyTheFramesThatChange) {
    test::ShownView shown(500, 400);
    CVantoView& view = *shown.view;
    CMuObj* a = shown.Add<CMuLine>(0.1, 0.1, 0.05, 0.02);
    CMuObj* b = shown.Add<CMuLine>(0.12, 0.11, 0.05, 0.02);  // overlaps a
    CMuObj* c = shown.Add<CMuLine>(0.3, 0.2, 0.05, 0.02);
    view.RebuildCanvas();
    view.RedrawCanvas();
    // The steps cover adding to a selection, the same objects in another order, replacing all of
    // them, growing around a kept one, and emptying.
    const std::vector<ObjectRefs> steps = {{a}, {a, b}, {b, a}, {c}, {a, b, c}, {}, {b}, {}};
    for (const ObjectRefs& step : steps) {
        view.SetSelection(step);
        // The copy must be taken before RedrawCanvas, which paints the surface anew and would hide
        // a wrongly toggled frame. Where the frames of a and b cross, two XORs cancel, so a frame
        // drawn once too often or too seldom shows there too.
        const QImage toggled = view.Surface().copy();
        view.RedrawCanvas();
        EXPECT_EQ(toggled, view.Surface()) << "after selecting " << step.size() << " objects";
        EXPECT_EQ(view.GetSelection(), step);
    }
}

using test::CountingObject;

// The scroll positions stay within the first page: 300 + 400 is well under its height of 1465. A
// rise in the draw count would therefore mean its image was made again.
TEST(ViewSurface, ScrollingCopiesPageImagesWithoutDrawingObjects) {
    test::ShownView shown(600, 400, 3);
    CVantoView& view = *shown.view;
    auto* obj = static_cast<CountingObject*>(shown.document->objects.Append(std::make_unique<CountingObject>()));
    view.RedrawCanvas();
    const int afterRedraw = obj->draws;
    EXPECT_EQ(afterRedraw, 1);
    for (int y : {50, 120, 300, 0}) {
        view.verticalScrollBar()->setValue(y);
        QApplication::processEvents();
    }
    EXPECT_EQ(obj->draws, afterRedraw) << "page 0's image is reused";
    // An explicit redraw does not reuse the image, so the object is drawn exactly once more.
    view.RedrawCanvas();
    EXPECT_EQ(obj->draws, afterRedraw + 1);
}

TEST(ViewSurface, PageImagesStayBoundedWhateverThePageCount) {
    test::ShownView shown(600, 400, 40);
    CVantoView& view = *shown.view;
    view.Zoom(ZoomStep::In);  // pages of 1280 x 1832: 9 MB each
    std::size_t most = 0;
    // Each step moves by one page height, so all 40 pages come into view, and the peak is kept
    // because a later eviction could hide an earlier excess. At 1280 * 1832 * 4 bytes a page,
    // keeping them all would take about 375 MB.
    for (int y = 0; y <= view.verticalScrollBar()->maximum(); y += 1832) {
        view.verticalScrollBar()->setValue(y);
        QApplication::processEvents();
        most = std::max(most, view.PageImages().Bytes());
    }
    // Without this check the upper bound would also pass if no page image were ever stored.
    EXPECT_GT(most, 0u);
    EXPECT_LE(most, PageImageCache::DEFAULT_BUDGET);
    EXPECT_LT(view.PageImages().ImageCount(), 40u);
}

}  // namespace
}  // namespace tonvela
