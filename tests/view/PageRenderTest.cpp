/*
 * Renders small scores into images and reads single pixels back to check separators, grid and
 * object drawing. Each test computes a PageGeometry from the document's page count and hands both
 * to RenderScoreImage, which stacks the pages in one image, or to RenderPage, which fills an image
 * of one page's size.
 */
#include <gtest/gtest.h>

#include "ViewFixture.h"
#include "view/PageRenderer.h"

namespace tonvela {
namespace {

constexpr int WHITE = 255;
constexpr int GRID = 220;
constexpr int BLACK = 0;

// For equal red, green and blue qGray returns that same value, so the tests can compare with 220
// exactly.
int Grey(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)); }

TEST(PageRender, SeparatorsBetweenPagesOnly) {
    CVantoDoc document;
    document.pageCount = 3;
    FontCache fonts;
    const PageGeometry g = PageGeometry::Compute(1280, 0.2, document.pageCount);  // 256 x 366
    const QImage score = RenderScoreImage(document, g, false, fonts);
    ASSERT_EQ(score.height(), 3 * 366);
    // The columns cover both edges of the 256 pixel width. A separator takes the first row of the
    // page below it: 366 is black, 365 still white.
    for (int x : {0, 100, 255}) {
        EXPECT_EQ(Grey(score, x, 0), WHITE) << "no line at the top";
        EXPECT_EQ(Grey(score, x, 366), BLACK);
        EXPECT_EQ(Grey(score, x, 2 * 366), BLACK);
        EXPECT_EQ(Grey(score, x, 365), WHITE);
        EXPECT_EQ(Grey(score, x, 3 * 366 - 1), WHITE) << "no line at the bottom";
    }
}

TEST(PageRender, GridOfTenPixelStepsAcrossPageBoundaries) {
    CVantoDoc document;
    document.pageCount = 2;
    FontCache fonts;
    const PageGeometry g = PageGeometry::Compute(1280, 0.2, document.pageCount);
    const QImage score = RenderScoreImage(document, g, true, fonts);
    EXPECT_EQ(Grey(score, 5, 0), GRID);
    EXPECT_EQ(Grey(score, 5, 10), GRID);
    EXPECT_EQ(Grey(score, 0, 5), GRID);
    EXPECT_EQ(Grey(score, 250, 5), GRID);
    EXPECT_EQ(Grey(score, 5, 5), WHITE);
    // Row 370 is row 4 of the second page; a grid restarted there would put its line at 376.
    EXPECT_EQ(Grey(score, 5, 370), GRID) << "rows keep counting from the first page: 370 is on the grid";
    EXPECT_EQ(Grey(score, 5, 373), WHITE);
    EXPECT_EQ(Grey(score, 5, 366), BLACK) << "the separator is drawn over the grid";
}

using test::CountingObject;

TEST(PageRender, EachPageDrawsOnlyTheObjectsThatReachIt) {
    CVantoDoc document;
    document.pageCount = 3;
    // The document owns the objects; these pointers only set positions and read the counters.
    auto* onFirst = static_cast<CountingObject*>(document.objects.Append(std::make_unique<CountingObject>()));
    auto* onBoth = static_cast<CountingObject*>(document.objects.Append(std::make_unique<CountingObject>()));
    auto* offPage = static_cast<CountingObject*>(document.objects.Append(std::make_unique<CountingObject>()));
    onFirst->y = 0.5;
    // At 256 pixels per page width it starts about 2.6 rows above the separator and is about 12.8
    // high, leaving some ten rows on the second page.
    onBoth->y = PAGE_ASPECT - 0.01;  // straddles the first separator
    onBoth->cy = 0.05;
    offPage->x = -1.0;  // left of the page: drawn, and cut at the image's edge
    offPage->y = 0.1;
    FontCache fonts;
    const PageGeometry g = PageGeometry::Compute(1280, 0.2, document.pageCount);
    LayoutAll(document, g.pageWidth);
    QImage page(g.pageWidth, g.pageHeight, QImage::Format_RGB32);
    // Page indexes start at 0 and the counters add up over the calls, so onBoth reads 1 after page
    // 1 and 2 after page 0.
    RenderPage(page, document, g, 2, false, fonts);
    EXPECT_EQ(onFirst->draws + onBoth->draws + offPage->draws, 0);
    RenderPage(page, document, g, 1, false, fonts);
    EXPECT_EQ(onBoth->draws, 1);
    EXPECT_EQ(Grey(page, onBoth->rect.left, 2), BLACK) << "the lower part of the straddling object";
    RenderPage(page, document, g, 0, false, fonts);
    EXPECT_EQ(onFirst->draws, 1);
    EXPECT_EQ(onBoth->draws, 2);
    EXPECT_EQ(offPage->draws, 1);
}

TEST(PageRender, ScoreImageRefusesWhatCannotBeOneImage) {
    CVantoDoc document;
    document.pageCount = 2147483647;
    FontCache fonts;
    const PageGeometry g = PageGeometry::Compute(1280, 0.8, document.pageCount);
    // Refusal is a null image, so callers must test for it before use.
    EXPECT_TRUE(RenderScoreImage(document, g, false, fonts).isNull());
}

}  // namespace
}  // namespace tonvela
