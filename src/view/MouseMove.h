#pragma once
// The state of one left-button press on the page view: the drag record and what the press
// found. It is meaningful only while the view holds the pointer, from the press to its
// release; the next press starts it afresh.

#include <cstdlib>

#include "gfx/Geometry.h"
#include "model/MuList.h"
#include "view/HitTest.h"

namespace tonvela {

// Where the pointer went since the press, in client coordinates.
class CMouseMove {
public:
    void Start(Point p) {
        moved = 0;
        start = current = p;
    }
    // Takes the pointer's new place; once it has been `threshold` pixels away from the start
    // on either axis the press counts as a drag, even if it comes back.
    void Track(Point p) {
        current = p;
        if (std::abs(p.x - start.x) >= threshold || std::abs(p.y - start.y) >= threshold) moved |= 1;
    }
    // A drag that did not end where it started.
    bool HasMoved() const { return moved != 0 && current != start; }
    Point Displacement() const { return {current.x - start.x, current.y - start.y}; }

    unsigned moved = 0;
    Point start;
    Point current;
    int threshold = 1;
};

struct MousePress {
    CMouseMove drag;
    CMuObj* pressedObject = nullptr;  // the object under the press; null when it hit none
    int pressedHit = HIT_NONE;
    bool doubleClicked = false;
    bool rubberBand = false;  // the press hit no object: dragging selects by a band
    bool captured = false;    // the view holds the pointer: from the press to its release
    ObjectRefs selectionBefore;  // the selection as the press found it

    // Whether the press shows outlines beyond the selection frames: only while it holds the
    // pointer, and never before the pointer leaves the start.
    bool ShowsOutlines() const { return captured && drag.current != drag.start; }
};

}  // namespace tonvela
