#pragma once
// The arcs of a line (ties, slurs, tuplet arcs) as the score file draws them: a flat-topped
// arch with quarter-ellipse ends in the lower half of its box, the ends as wide as the arch
// is high. Here: how high an arch of a width is, where the halves of an arc split by a line
// break reach, and how the arcs of a line stack over the notes.

#include <vector>

#include "typeset/Timeline.h"

namespace tonvela::typeset {

enum class ArcPart { Whole, Left, Right };

// The height of the drawn arch of an arc `width` wide; its box is twice as tall.
double ArchHeight(SpanKind kind, double width);

// Where an arc's part reaches on a line from `lineLeft` to `lineRight`: a whole arc from
// x1 to x2, widened about its middle when too short to read as an arc; the first half from
// its note (x1) to `lastBar`, where the line's last bar line stands; the continuation from
// the line's left edge to its note (x2). A half spans at least SPLIT_ARC_MIN_W.
struct ArcReach {
    double x1 = 0;
    double x2 = 0;
};
ArcReach ReachOf(ArcPart part, double x1, double x2, double lastBar, double lineLeft, double lineRight);

// One arc of a line to stack: where it reaches, its arch's height and how much more ink
// stands on its top (a tuplet's figure), the least it is lifted (over the ink under it);
// `lift` comes out: how far its arch's bottom stands above the lowest arcs' bottom.
struct StackedArc {
    double x1 = 0;
    double x2 = 0;
    double height = 0;
    double above = 0;
    double floor = 0;
    double lift = 0;
};
// Shorter arcs nearer the notes: each as low as it clears the ink of the arcs below it
// that it overlaps.
void StackArcs(std::vector<StackedArc>& arcs);

}  // namespace tonvela::typeset
