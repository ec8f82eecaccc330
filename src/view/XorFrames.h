#pragma once
// The boxes of the outlines that the view toggles in XOR on its window: an object's frame
// is its rect grown by one pixel on every side; a band's corners may come in any order.

#include <algorithm>

#include "gfx/Geometry.h"

namespace tonvela {

// The frame box of a page rectangle: grown by one pixel and moved to client coordinates.
inline Rect FrameBox(const Rect& r, Point offset) {
    return {r.left - 1 + offset.x, r.top - 1 + offset.y, r.right + 1 + offset.x, r.bottom + 1 + offset.y};
}

inline Rect Normalised(const Rect& b) {
    return {std::min(b.left, b.right), std::min(b.top, b.bottom), std::max(b.left, b.right),
            std::max(b.top, b.bottom)};
}

}  // namespace tonvela
