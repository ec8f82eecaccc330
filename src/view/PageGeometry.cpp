#include "view/PageGeometry.h"

#include <algorithm>
#include <array>

namespace tonvela {

int PageGeometry::BaseFontHeight() const { return ToPixel(pageWidth * BASE_FONT_FRACTION); }

PageGeometry PageGeometry::Compute(int screenWidth, double zoom, std::int32_t documentPageCount) {
    PageGeometry g;
    g.zoom = zoom;
    // Both are at least one pixel so that page arithmetic never divides by zero, even on
    // a screen that reports no width.
    g.pageWidth = std::max(1, ToPixel(screenWidth * zoom));
    g.pageHeight = std::max(1, ToPixel(g.pageWidth * PAGE_ASPECT));
    const int maxPages = std::max(1, PIXEL_LIMIT / g.pageHeight);
    g.pageCount = std::clamp<std::int32_t>(documentPageCount, 1, maxPages);
    return g;
}

namespace {

double AtLeastMinimum(double zoom) { return zoom > ZOOM_MIN ? zoom : ZOOM_MIN; }

using ZoomRule = double (*)(const PageGeometry& g, int clientWidth, int clientHeight);

// The rule of each step, in the order of ZoomStep.
constexpr std::array<ZoomRule, 5> ZOOM_RULES = {
    [](const PageGeometry& g, int, int) { return ZoomedIn(g.zoom); },
    [](const PageGeometry& g, int, int) { return ZoomedOut(g.zoom); },
    [](const PageGeometry&, int, int) { return ZOOM_DEFAULT; },
    [](const PageGeometry& g, int, int h) { return AtLeastMinimum(h * g.zoom / g.pageHeight); },
    [](const PageGeometry& g, int w, int) { return AtLeastMinimum(w * g.zoom / g.pageWidth); },
};

}  // namespace

double ZoomAfter(ZoomStep step, const PageGeometry& geometry, int clientWidth, int clientHeight) {
    return ZOOM_RULES[static_cast<std::size_t>(step)](geometry, clientWidth, clientHeight);
}

}  // namespace tonvela
