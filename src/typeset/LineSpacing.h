#pragma once
// Horizontal layout: places the columns left to right by their durations, keeping every
// row's inks apart (the chords within a note's time too), breaks lines at bar lines
// (inside a bar only when the bar alone is wider than a line) where the whole song reads
// at one density (LineBreaking.h), and justifies every line to the right margin but those
// ending at a forced break or the song's end, which stay ragged at the song's density.

#include <vector>

#include "typeset/Timeline.h"

namespace tonvela::typeset {

using namespace melody;

struct LineLayout {
    std::size_t first = 0;          // columns [first, end)
    std::size_t end = 0;
    std::vector<double> x;          // anchor of each column
    // Where a column after the last would stand: the chords within the last column's time
    // stand on the way to it.
    double endX = 0;
    bool leadRepeat = false;        // opens with the start repeat of the bar before the break
    double leadX = 0;
    bool last = false;
    BarKind DrawnBar(const Timeline& timeline, std::size_t index) const;
};

std::vector<LineLayout> SpaceLines(const Timeline& timeline, double left, double right);

}  // namespace tonvela::typeset
