#pragma once
// Sets one line of the song as score objects: the digit row with its accidentals, grace
// notes, octave and augmentation dots, dashes and bar lines; underlines by beat group; ties,
// slurs and tuplets as arcs above (stacked when they overlap); fermatas, breath marks,
// chord names, texts, endings and the verses of lyrics. Vertical positions are relative to
// the top of the digit boxes; the caller moves the line to its place on a page.

#include <vector>

#include "typeset/LineSpacing.h"
#include "typeset/Timeline.h"
#include "model/MuList.h"

namespace tonvela::typeset {

using namespace melody;

// `spans`: the indices of the timeline's spans that touch the line.
CMuList SetLine(const Timeline& timeline, const LineLayout& line, const std::vector<std::size_t>& spans, double left,
                double right);

// For each line, the spans that touch it: a tie, slur or tuplet the lines of its two ends,
// an ending every line it runs through.
std::vector<std::vector<std::size_t>> SpansByLine(const Timeline& timeline, const std::vector<LineLayout>& lines);

}  // namespace tonvela::typeset
