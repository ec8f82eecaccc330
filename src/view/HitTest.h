#pragma once
// Which part of an object lies under a point: its body or one of its four edges, which are
// the size handles. Pure rules on device pixels, and the mouse cursor each part shows.

#include "gfx/Geometry.h"

namespace tonvela {

class CMuObj;

inline constexpr int HIT_NONE = -1;
inline constexpr int HIT_BODY = 0;
inline constexpr int HIT_BOTTOM = 1;
inline constexpr int HIT_TOP = 2;
inline constexpr int HIT_RIGHT = 3;
inline constexpr int HIT_LEFT = 4;

inline bool IsEdgeHit(int hit) { return hit >= HIT_BOTTOM && hit <= HIT_LEFT; }

// What an object's class lets the mouse do with it.
struct Capabilities {
    bool canMove = true;
    bool canSizeWidth = true;
    bool canSizeHeight = true;
};
Capabilities CapabilitiesOf(const CMuObj& obj);

// Whether `p` lies within the tolerance of the segment from `a` to `b`, both ends included:
// one pixel across a horizontal or vertical segment, none along it; a slanted segment has
// no tolerance at all.
bool HitTestSegment(Point a, Point b, Point p);

// Whether `p` can hit `r` at all: inside the rectangle grown by the edge tolerance. Lets a
// walk over many objects skip the far ones without asking their classes anything.
inline bool NearRect(Point p, const Rect& r) {
    return p.x >= r.left - 1 && p.x <= r.right + 1 && p.y >= r.top - 1 && p.y <= r.bottom + 1;
}

// The hit code of page point `p` on an object laid out at `r`: the left and right edges
// first (when the width can be sized), then the top and bottom edges (when the height can),
// then the body, the half-open rectangle.
int HitTestObject(Point p, const Rect& r, bool canSizeWidth, bool canSizeHeight);
// The same on an object's rect and class; asks the class only when `p` is near it.
int HitTestObject(Point p, const CMuObj& obj);

enum class CursorKind { Arrow, SizeAll, SizeVer, SizeHor };

// The cursor for a hit on an object with `caps`: an edge the class cannot size shows what
// its body shows, and a body that cannot move shows the arrow.
CursorKind CursorFor(int hit, const Capabilities& caps);

}  // namespace tonvela
