/*
 * Both functions measure a group by the smallest x and smallest y found in it, so the corner may
 * combine two different objects.
 */
#include "files/SongInPlace.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace tonvela {

namespace {

// The top-left corner of `objects`, those with finite positions (page widths); none: (0, 0).
std::pair<double, double> TopLeft(const auto& objects) {
    double left = std::numeric_limits<double>::infinity();
    double top = left;
    for (const auto& object : objects) {
        if (!std::isfinite(object->x) || !std::isfinite(object->y)) continue;
        left = std::min(left, object->x);
        top = std::min(top, object->y);
    }
    // `left` stays infinite only when no object had two finite coordinates, and then `top` does
    // too, so one test covers both.
    return std::isfinite(left) ? std::pair(left, top) : std::pair(0.0, 0.0);
}

}  // namespace

typeset::LayoutSettings SettingsInPlaceOf(const ObjectRefs& old) {
    typeset::LayoutSettings settings;
    settings.top = TopLeft(old).second;
    return settings;
}

void MoveToPlaceOf(const ObjectRefs& old, const std::vector<std::unique_ptr<CMuObj>>& objects) {
    const auto [oldLeft, oldTop] = TopLeft(old);
    const auto [newLeft, newTop] = TopLeft(objects);
    // Both corners are measured before anything moves, so one shift applies throughout: from 0.3
    // to 0.1, each x changes by -0.2.
    for (const auto& object : objects) {
        object->x += oldLeft - newLeft;
        object->y += oldTop - newTop;
    }
}

}  // namespace tonvela
