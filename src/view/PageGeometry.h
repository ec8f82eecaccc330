#pragma once
// Page geometry of a view: pages are pageWidth device pixels wide, PAGE_ASPECT times as
// tall, stacked top to bottom without gaps.

#include <algorithm>
#include <cstdint>

#include "document/VantoDoc.h"
#include "gfx/DrawContext.h"

namespace tonvela {

inline constexpr double ZOOM_DEFAULT = 0.8;
inline constexpr double ZOOM_STEP = 0.2;
inline constexpr double ZOOM_MIN = 0.2;
inline constexpr double ZOOM_MAX = 2.0;
inline constexpr double BASE_FONT_FRACTION = 0.025;
inline constexpr int GRID_STEP = 10;
inline constexpr Rgb PAGE_BACKGROUND = MakeRgb(255, 255, 255);
inline constexpr Rgb GRID_COLOUR = MakeRgb(220, 220, 220);
inline constexpr Rgb MARGIN_COLOUR = MakeRgb(100, 100, 100);

// The zoom after one step in or out: exact double arithmetic on the current value, clamped
// to the limits; at a limit the zoom stays.
inline double ZoomedIn(double zoom) { return zoom < ZOOM_MAX ? std::min(zoom + ZOOM_STEP, ZOOM_MAX) : zoom; }
inline double ZoomedOut(double zoom) { return zoom > ZOOM_MIN ? std::max(zoom - ZOOM_STEP, ZOOM_MIN) : zoom; }

struct PageGeometry {
    double zoom = ZOOM_DEFAULT;  // the zoom the geometry is computed at
    int pageWidth = 1;
    int pageHeight = 1;
    // The pages the view shows: the document's count, but never so many that the stack
    // would leave the range of device coordinates.
    int pageCount = 1;

    int TotalHeight() const { return pageHeight * pageCount; }
    int BaseFontHeight() const;

    static PageGeometry Compute(int screenWidth, double zoom, std::int32_t documentPageCount);
};

// Where the pages lie in a view's window: the page rectangle in client coordinates and the
// scroll position. On each axis at most one of the two moves the pages: they are centred
// only on an axis where they do not scroll.
struct PagePlacement {
    Rect pageRect;
    Point scroll;

    // Page point + Offset() = client point: the page rectangle's top-left less the scroll.
    Point Offset() const { return {pageRect.left - scroll.x, pageRect.top - scroll.y}; }
    Point ClientToPage(Point c) const { return {c.x + scroll.x - pageRect.left, c.y + scroll.y - pageRect.top}; }
    Point PageToClient(Point p) const { return {p.x - scroll.x + pageRect.left, p.y - scroll.y + pageRect.top}; }
};

// The zoom commands, in the order of the toolbar.
enum class ZoomStep { In, Out, Original, WholePage, FitWidth };

// The zoom that `step` makes of the zoom of `geometry`, in a client area of the given size.
// Whole page and fit width have no upper limit; a result not above the minimum (or not a
// number, for an empty window) becomes the minimum.
double ZoomAfter(ZoomStep step, const PageGeometry& geometry, int clientWidth, int clientHeight);

}  // namespace tonvela
