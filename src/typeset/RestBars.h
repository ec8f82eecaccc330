#pragma once
// Multi-bar rests: two or more whole-bar rests in a row (bars holding only rests that fill
// their time signature, with nothing on them) are set as one bar with a single "0", its
// count printed over it, spaced as one bar.

#include <cstddef>
#include <vector>

#include "typeset/Timeline.h"

namespace tonvela::typeset {

// A bar line of the timeline and the length, in quarters, of a full bar in the time
// signature of the bar it closes (0 in free time, where no bar is whole).
struct BarTime {
    std::size_t column = 0;
    double fullQuarters = 0;
};

// Folds each run of whole-bar rests into its first "0" (Column::restBars); the spans and
// verse starts follow their columns.
void FoldRestBars(Timeline& timeline, const std::vector<BarTime>& bars);

}  // namespace tonvela::typeset
