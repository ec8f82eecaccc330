#pragma once
// What stands over a line, from the notes up, each row clear of the one below by boxes (a
// mark's box, not only its ink, so that nothing even seems to touch): each fermata over its
// note's octave dots and the arcs beside it, the chord names a third of their height over
// all those, the band of texts above the line (key, time and tempo changes, the jump marks,
// a note's own text) over the chord names, the endings on top.

#include <string>

#include "typeset/Marks.h"
#include "typeset/Timeline.h"

namespace tonvela::typeset {

// Where a fermata's box starts over the ink below it, whose top is `inkTop`.
double FermataTop(double inkTop);

struct OverLine {
    double top = 0;          // the highest box of the notes, bar lines, arcs and fermatas, from the digit boxes' top
    bool chord = false;
    bool above = false;      // a text above the line
    bool volta = false;
};

// The tops of the rows over a line; a row that is not there keeps 0.
struct OverRows {
    double chordY = 0;
    double aboveY = 0;
    double voltaY = 0;
};
OverRows StackOverLine(const OverLine& line);

// The text above a column: its key, time and tempo changes and jump marks, then a note's
// own text.
std::u16string AboveText(const Column& column);

// Where a text above a column `width` wide starts, from the column's anchor: over a
// note's digit box; at a bar line (a jump mark there) ending with the bar's signs.
double AboveTextOffset(const Column& column, BarKind drawnBar, double width);

}  // namespace tonvela::typeset
