#pragma once
// Line breaking over the whole song, as Knuth and Plass break paragraphs: of all the ways
// to cut the song into lines at its stretches (its bars, or the pieces of a bar wider than
// a line), the one of least total badness, found by dynamic programming. A line's badness
// grows with how far its room per beat strays from the song's one density; a line cut
// where the music does not rest costs a little more; a line holding fewer stretches than
// asked costs much more. A line that ends at a forced break or at the song's end stays
// ragged at the song's density. The work is linear in the song's length for a bounded
// line length: each line start looks ahead over the lines that fit, a bounded number of
// times (the density is chosen again when the lines stray too far from each other).

#include <cstddef>
#include <vector>

namespace tonvela::typeset {

struct Stretch {
    double beats = 0;            // the time it takes, in quarters
    double penalty = 0;          // for a line ending after it: 0 where the music rests
    bool forced = false;         // a line ends after it
};

// The natural widths of the lines that may start at each stretch: fits[a][k] is the width
// of the line of stretches a to a + k, for as many as fit on a line (at least one) and no
// further than a forced break.
using LineFits = std::vector<std::vector<double>>;

struct LineBreaks {
    std::vector<std::size_t> ends;   // one past each line's last stretch
    double density = 0;              // the room per beat the song reads at (its justified lines')
};

// The cheapest lines for `stretches` on lines `lineWidth` wide.
LineBreaks BreakLines(const std::vector<Stretch>& stretches, const LineFits& fits, double lineWidth);

// The room a ragged line of `beats` and natural width `natural` takes at `density`: the
// song's density, but never less than its natural width nor more than the line.
double RaggedRoom(double beats, double natural, double density, double lineWidth);

}  // namespace tonvela::typeset
