#pragma once
// Resizing an object by one of its edges: the rectangle the drag shows while the button is
// held (device pixels), and the box it leaves at the release (fractions of the page width).
// The dragged side moves, the opposite side stays, and at the minimum size the dragged side
// stops; a class that keeps its aspect has its other side follow at the ratio cx / cy.

#include "gfx/Geometry.h"

namespace tonvela {

class CMuObj;

struct ObjectBox {
    double x = 0;
    double y = 0;
    double cx = 0;
    double cy = 0;
    friend bool operator==(const ObjectBox&, const ObjectBox&) = default;
};

struct ResizeRule {
    int hit;              // the dragged edge: HIT_BOTTOM, HIT_TOP, HIT_RIGHT or HIT_LEFT
    bool keepsAspect;     // the class keeps cx / cy
    double ratio;         // cx / cy at the press
    double minCx;         // the class's minimum size, in page widths
    double minCy;

    // Whether the other side follows: the class keeps its aspect and the ratio is one that
    // can be kept (an object of zero or non-finite size has none).
    bool FollowsRatio() const;
};

// The rule for dragging edge `hit` of `obj`, with its class's minimum size and its ratio now.
ResizeRule ResizeRuleOf(const CMuObj& obj, int hit);

// The feedback rectangle for a drag of `d` pixels on an object laid out at `r` on pages
// `pageWidth` pixels wide.
Rect ProposedRect(const Rect& r, Point d, const ResizeRule& rule, int pageWidth);

// The object's box after a drag of `u` page widths (across the dragged edge); the limits
// use the values before the change.
ObjectBox ResizedBox(const ObjectBox& box, double u, const ResizeRule& rule);

}  // namespace tonvela
