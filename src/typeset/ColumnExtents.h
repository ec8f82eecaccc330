#pragma once
// How far each part of a column reaches left and right of its anchor (the left edge of its
// digit box), row by row: the digit row (accidentals, grace notes, dots, dashes, bar
// signs), the chord row, the text rows above and below, and one row per verse. The spacing
// keeps neighbours apart row by row; the setter draws within these extents.

#include <string>
#include <vector>

#include "typeset/Timeline.h"

namespace tonvela::typeset {

using namespace melody;

enum Row : std::size_t { ROW_INK, ROW_CHORD, ROW_ABOVE, ROW_BELOW, ROW_FIRST_VERSE };

struct Reach {
    bool present = false;
    double left = 0;
    double right = 0;
};

// The widest any one text may be set: longer texts are cut (the shorthand reader refuses
// them before; a melody from elsewhere may hold anything).
double MaxTextWidth(double contentWidth);

// The text printed above a column: its key, time and tempo changes, then its own text.
std::u16string AboveText(const Column& column);

double BarWidth(BarKind kind);
// The bar drawn at the end of a line when the line breaks after it: a start repeat moves
// to the next line's start, leaving a plain bar line (an end repeat, for :|:).
BarKind BarAtLineEnd(BarKind kind);
bool MovesToNextLine(BarKind kind);

double GlyphWidth(const Column& column);
// Right edge of the digit and its augmentation dots, for underlines.
double DigitAndDotsRight(const Column& column);
// Left extent (negative) of a note's accidental and grace notes.
double LeadOf(const Timeline& timeline, const Column& column);
// The grace notes' small digits: left edge of each, relative to the anchor.
std::vector<double> GraceLefts(const Timeline& timeline, const Column& column);

// One column's reach in every row; `rows` gets ROW_FIRST_VERSE + verseCount entries.
// `barKind` is the bar as drawn (see BarAtLineEnd).
void ColumnReach(const Timeline& timeline, std::size_t index, BarKind barKind, double maxText,
                 std::vector<Reach>& rows);

// The natural distance from one column's anchor to the next one's.
double Advance(const Column& previous, const Column& next);

}  // namespace tonvela::typeset
