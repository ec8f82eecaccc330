/*
 * Turns a point and an object's laid-out rectangle into a hit code, and that code into a mouse
 * cursor. The object overload first discards far points, then asks the class which sizes it allows
 * and hands over to the rectangle overload, which tests edges as segments before the body.
 * Everything is integer arithmetic without stored state.
 */
#include "view/HitTest.h"

#include <array>
#include <cstdlib>

#include "model/MuObj.h"

namespace tonvela {

Capabilities CapabilitiesOf(const CMuObj& obj) {
    // The order must match the fields of Capabilities; all three are bool, so a swap would still
    // compile.
    return {obj.CanMove(), obj.CanSizeWidth(), obj.CanSizeHeight()};
}

namespace {

bool WithinBox(Point centre, int tx, int ty, Point p) {
    return centre.x - tx <= p.x && p.x <= centre.x + tx && centre.y - ty <= p.y && p.y <= centre.y + ty;
}

// Every pixel of the segment, walked from b to a with Bresenham's algorithm.
bool WalkSlanted(Point a, Point b, Point p) {
    const int sx = b.x < a.x ? 1 : -1;
    const int sy = b.y < a.y ? 1 : -1;
    const int adx = std::abs(a.x - b.x);
    const int ady = std::abs(a.y - b.y);
    const bool xMajor = adx >= ady;
    const int major = xMajor ? adx : ady;
    const int minor = xMajor ? ady : adx;
    Point q = b;
    // The error term is doubled to stay in integers. From b (0,0) to a (4,2) it starts at 0 and
    // the walk visits (0,0), (1,1), (2,1), (3,2), (4,2). Ties step at once, so swapping the ends
    // can select other pixels.
    int e = 2 * minor - major;
    for (int i = 0; i <= major; ++i) {
        if (q == p) return true;
        // Needs a and b to differ: with a major length of 0 this loop would never end.
        // HitTestSegment handles equal points before it gets here.
        while (e >= 0) {
            (xMajor ? q.y : q.x) += xMajor ? sy : sx;
            e -= 2 * major;
        }
        (xMajor ? q.x : q.y) += xMajor ? sx : sy;
        e += 2 * minor;
    }
    return false;
}

}  // namespace

bool HitTestSegment(Point a, Point b, Point p) {
    if (a == b) return WithinBox(b, 0, 1, p);  // equal rows: the horizontal tolerance
    if (a.y == b.y) {
        // The walk visits every pixel of a horizontal segment: one pixel up or down of it.
        const int left = a.x < b.x ? a.x : b.x;
        const int right = a.x < b.x ? b.x : a.x;
        return left <= p.x && p.x <= right && a.y - 1 <= p.y && p.y <= a.y + 1;
    }
    if (a.x == b.x) {
        const int top = a.y < b.y ? a.y : b.y;
        const int bottom = a.y < b.y ? b.y : a.y;
        return top <= p.y && p.y <= bottom && a.x - 1 <= p.x && p.x <= a.x + 1;
    }
    return WalkSlanted(a, b, p);
}

int HitTestObject(Point p, const Rect& r, bool canSizeWidth, bool canSizeHeight) {
    // With left at 10 and a sizable width, x from 9 to 11 hits the edge, even at a corner;
    // otherwise 10 and 11 fall to the later tests.
    if (canSizeWidth) {
        if (HitTestSegment({r.left, r.bottom}, {r.left, r.top}, p)) return HIT_LEFT;
        if (HitTestSegment({r.right, r.bottom}, {r.right, r.top}, p)) return HIT_RIGHT;
    }
    if (canSizeHeight) {
        if (HitTestSegment({r.right, r.top}, {r.left, r.top}, p)) return HIT_TOP;
        if (HitTestSegment({r.right, r.bottom}, {r.left, r.bottom}, p)) return HIT_BOTTOM;
    }
    if (r.left <= p.x && p.x < r.right && r.top <= p.y && p.y < r.bottom) return HIT_BODY;
    return HIT_NONE;
}

int HitTestObject(Point p, const CMuObj& obj) {
    // The margin in NearRect must stay at least as wide as the edge tolerance, or outer edge hits
    // would be lost.
    if (!NearRect(p, obj.rect)) return HIT_NONE;
    return HitTestObject(p, obj.rect, obj.CanSizeWidth(), obj.CanSizeHeight());
}

namespace {

// Which capability an edge needs to show its size cursor.
struct EdgeCursor {
    int hit;
    bool Capabilities::*needs;
    CursorKind cursor;
};

// The body has no row here, so its cursor depends on canMove alone.
constexpr std::array<EdgeCursor, 4> EDGE_CURSORS = {{
    {HIT_BOTTOM, &Capabilities::canSizeHeight, CursorKind::SizeVer},
    {HIT_TOP, &Capabilities::canSizeHeight, CursorKind::SizeVer},
    {HIT_RIGHT, &Capabilities::canSizeWidth, CursorKind::SizeHor},
    {HIT_LEFT, &Capabilities::canSizeWidth, CursorKind::SizeHor},
}};

}  // namespace

CursorKind CursorFor(int hit, const Capabilities& caps) {
    if (hit == HIT_NONE) return CursorKind::Arrow;
    for (const EdgeCursor& edge : EDGE_CURSORS)
        if (edge.hit == hit && caps.*edge.needs) return edge.cursor;
    return caps.canMove ? CursorKind::SizeAll : CursorKind::Arrow;
}

}  // namespace tonvela
