/*
 * Checks the arithmetic that turns screen width, zoom and stored page count into page sizes in
 * pixels, then the zoom commands of a shown view. The first tests call PageGeometry::Compute
 * directly; the zoom tests send steps to a view and read the result back from Geometry(). Exact
 * page widths there, such as 256, hold only for a screen width of 1280.
 */
#include <gtest/gtest.h>

#include "ViewFixture.h"
#include "view/PageGeometry.h"
#include "view/ScreenMetrics.h"

namespace tonvela {
namespace {

TEST(PageGeometry, FromScreenWidthAndZoom) {
    struct Case {
        int screenWidth;
        double zoom;
        int pageWidth, pageHeight, baseFont;
    };
    // Page widths are cut, not rounded: 1280 * 0.3822525597269625 is about 489.28 and gives 489.
    // The base fonts match page width / 40, also cut: 1024 / 40 gives 25.
    const Case cases[] = {
        {1280, 0.8, 1024, 1465, 25},
        {1280, 1.0, 1280, 1832, 32},
        {1280, 0.3822525597269625, 489, 700, 12},
        {0, 0.8, 1, 1, 0},  // a screen without width still gives a drawable page
    };
    for (const Case& c : cases) {
        const PageGeometry g = PageGeometry::Compute(c.screenWidth, c.zoom, 1);
        EXPECT_EQ(g.pageWidth, c.pageWidth) << c.zoom;
        EXPECT_EQ(g.pageHeight, c.pageHeight) << c.zoom;
        EXPECT_EQ(g.BaseFontHeight(), c.baseFont) << c.zoom;
        EXPECT_EQ(g.TotalHeight(), c.pageHeight);
    }
}

TEST(PageGeometry, StoredPageCountsBelowOneOrTooLargeForTheView) {
    EXPECT_EQ(PageGeometry::Compute(1280, 0.8, 3).TotalHeight(), 3 * 1465);
    EXPECT_EQ(PageGeometry::Compute(1280, 0.8, 0).pageCount, 1);
    EXPECT_EQ(PageGeometry::Compute(1280, 0.8, -7).pageCount, 1);
    // The product is checked in long long, since page height times a large count could overflow
    // int.
    const PageGeometry huge = PageGeometry::Compute(1280, 2.0, 2147483647);
    EXPECT_GT(huge.pageCount, 1000);
    EXPECT_LE(static_cast<long long>(huge.pageHeight) * huge.pageCount, PIXEL_LIMIT);
}

TEST(PageGeometry, ScreenWidthCanBeForced) {
    EXPECT_EQ(ScreenWidth(), 1280) << "the test environment sets TONVELA_SCREEN_WIDTH=1280";
}

TEST(ZoomCommands, StepsAreExactDoubleArithmetic) {
    test::ShownView shown(600, 400);
    CVantoView& view = *shown.view;
    // The view starts at 0.8 and a step adds 0.2, so rounding errors pile up: writing 1.6 for
    // 1.5999999999999999 would fail the exact comparison. The repeated 2.0 shows the upper limit
    // holding.
    const double in[] = {1.0, 1.2, 1.4, 1.5999999999999999, 1.7999999999999998, 1.9999999999999998, 2.0, 2.0};
    for (double expected : in) {
        view.Zoom(ZoomStep::In);
        EXPECT_EQ(view.Geometry().zoom, expected);
    }
    view.Zoom(ZoomStep::Original);
    const double out[] = {0.6000000000000001, 0.4000000000000001, 0.20000000000000007, 0.2, 0.2};
    for (double expected : out) {
        view.Zoom(ZoomStep::Out);
        EXPECT_EQ(view.Geometry().zoom, expected);
    }
    EXPECT_EQ(view.Geometry().pageWidth, 256);
}

TEST(ZoomCommands, WholePageAndFitWidthFollowTheClientArea) {
    test::ShownView shown(1000, 700);
    CVantoView& view = *shown.view;
    view.Zoom(ZoomStep::WholePage);
    EXPECT_EQ(view.Geometry().zoom, 0.3822525597269625);
    EXPECT_EQ(view.Geometry().pageWidth, 489);
    EXPECT_EQ(view.Geometry().pageHeight, 700);

    view.Zoom(ZoomStep::FitWidth);
    // FitWidth scales the current zoom by client width / page width, so the value depends on the
    // WholePage step before it: about 0.7817, and 1280 times that is cut to 1000.
    EXPECT_EQ(view.Geometry().zoom, 1000 * 0.3822525597269625 / 489);
    EXPECT_EQ(view.Geometry().pageWidth, 1000) << "as wide as the window, up to truncation";

    test::ShownView tiny(30, 30);
    tiny.view->Zoom(ZoomStep::WholePage);
    EXPECT_EQ(tiny.view->Geometry().zoom, ZOOM_MIN) << "never below the minimum";
    tiny.view->Zoom(ZoomStep::FitWidth);
    EXPECT_EQ(tiny.view->Geometry().zoom, ZOOM_MIN);
}

TEST(ZoomCommands, AnUnchangedZoomRebuildsAndRepaintsNothing) {
    test::ShownView shown(600, 400);
    // The key changes when an image is replaced or painted on, even if its pixels end up equal.
    const qint64 before = shown.view->Surface().cacheKey();
    shown.view->Zoom(ZoomStep::Original);
    EXPECT_EQ(shown.view->Surface().cacheKey(), before);
    shown.view->Zoom(ZoomStep::In);
    EXPECT_NE(shown.view->Surface().cacheKey(), before);
}

}  // namespace
}  // namespace tonvela
