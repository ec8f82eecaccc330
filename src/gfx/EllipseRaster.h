#pragma once
// Pixels of the aliased ellipse inscribed in a box, by the box rule of the classic
// device-context calls: the outline touches the box's first and last columns and rows and
// never leaves the box (right and bottom bounds excluded). Only the part inside a clip
// box is computed, so an absurd box from a damaged file costs no more than one the size
// of the device.

#include <optional>
#include <vector>

#include "Geometry.h"

namespace tonvela {

// Part of an ellipse: counter-clockwise (y up) from `startDegrees` through `sweepDegrees`,
// both measured from the positive x-axis at the box's centre.
struct ArcSpan {
    double startDegrees = 0;
    double sweepDegrees = 360;
};

// The one-pixel outline, or the part of it within `arc`, as one-pixel-high runs in row
// order; every pixel appears once.
std::vector<Rect> EllipseOutline(const Rect& box, const Rect& clip, const std::optional<ArcSpan>& arc = {});

// The inside of the outline, outline included, as one run per row.
std::vector<Rect> EllipseFill(const Rect& box, const Rect& clip);

}  // namespace tonvela
