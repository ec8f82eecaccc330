#include "view/PageGeometry.h"

#include <algorithm>

namespace tonvela {

int PageGeometry::BaseFontHeight() const { return ToPixel(pageWidth * BASE_FONT_FRACTION); }

PageGeometry PageGeometry::Compute(int screenWidth, double zoom, std::int32_t documentPageCount) {
    PageGeometry g;
    // Both are at least one pixel so that page arithmetic never divides by zero, even on
    // a screen that reports no width.
    g.pageWidth = std::max(1, ToPixel(screenWidth * zoom));
    g.pageHeight = std::max(1, ToPixel(g.pageWidth * PAGE_ASPECT));
    const int maxPages = std::max(1, PIXEL_LIMIT / g.pageHeight);
    g.pageCount = std::clamp<std::int32_t>(documentPageCount, 1, maxPages);
    return g;
}

}  // namespace tonvela
