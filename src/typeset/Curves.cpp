/*
 * Works out the height, reach and stacking of a line's arcs, as plain numbers without drawing
 * anything. StackArcs reads the ends and heights already stored in its input, so those must be set
 * before it runs; it writes only the lifts.
 */
#include "typeset/Curves.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "typeset/Metrics.h"

namespace tonvela::typeset {

using namespace metrics;

namespace {

// Arcs nest at most this deep; deeper ones share the top (no song comes near it, while a
// damaged melody would otherwise raise its line without end).
constexpr double MAX_LIFT = 6 * (SLUR_MAX_H + FIGURE_H + ARC_STACK_GAP);

struct ArchShape {
    SpanKind kind;
    double rise;
    double cap;
};
// ShapeOf falls back on index 1 for a kind not listed, so the slur has to stay second.
constexpr ArchShape ARCH_SHAPES[] = {
    {SpanKind::Tie, TIE_RISE, TIE_MAX_H},
    {SpanKind::Slur, SLUR_RISE, SLUR_MAX_H},
    {SpanKind::Tuplet, SLUR_RISE, SLUR_MAX_H},
};

const ArchShape& ShapeOf(SpanKind kind) {
    for (const ArchShape& shape : ARCH_SHAPES)
        if (shape.kind == kind) return shape;
    return ARCH_SHAPES[1];
}

}  // namespace

double ArchHeight(SpanKind kind, double width) {
    const ArchShape& shape = ShapeOf(kind);
    // An infinite or NaN width would spoil the product, so it gets the cap.
    const double height = std::isfinite(width) ? width * shape.rise : shape.cap;
    return std::clamp(height, ARC_MIN_H, shape.cap);
}

ArcReach ReachOf(ArcPart part, double x1, double x2, double lastBar, double lineLeft, double lineRight) {
    switch (part) {
    case ArcPart::Whole:
        if (x2 - x1 < ARC_MIN_W) {
            // With a minimum of 4, an arc from 10 to 12 becomes 9 to 13; if the line starts at 10,
            // it moves to 10 to 14. The line's right end may still cut it shorter.
            x1 = std::max(lineLeft, (x1 + x2) / 2 - ARC_MIN_W / 2);
            x2 = std::min(lineRight, x1 + ARC_MIN_W);
        }
        return {x1, x2};
    case ArcPart::Left: return {x1, std::min(lineRight, std::max(lastBar, x1 + SPLIT_ARC_MIN_W))};
    case ArcPart::Right: return {lineLeft, std::max(x2, lineLeft + SPLIT_ARC_MIN_W)};
    }
    return {x1, x2};
}

void StackArcs(std::vector<StackedArc>& arcs) {
    std::vector<std::size_t> order(arcs.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Indices are sorted, not the arcs, so the caller's order stays; arcs of equal width are
    // stacked in that order.
    std::stable_sort(order.begin(), order.end(), [&arcs](std::size_t a, std::size_t b) {
        return arcs[a].x2 - arcs[a].x1 < arcs[b].x2 - arcs[b].x1;
    });
    for (std::size_t i = 0; i < order.size(); ++i) {
        StackedArc& arc = arcs[order[i]];
        arc.lift = arc.floor;
        for (std::size_t j = 0; j < i; ++j) {
            const StackedArc& below = arcs[order[j]];
            if (arc.x1 < below.x2 + ARC_CLEARANCE && below.x1 < arc.x2 + ARC_CLEARANCE)
                arc.lift = std::max(arc.lift, below.lift + below.height + below.above + ARC_STACK_GAP);
        }
        arc.lift = std::min(arc.lift, arc.floor + MAX_LIFT);
    }
}

}  // namespace tonvela::typeset
