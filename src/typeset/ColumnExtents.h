#pragma once
// How far each part of a column reaches left and right of its anchor (the left edge of its
// digit box), row by row: the digit row (its marks' room, see Marks.h), the chord row (the
// chord over the column; those within its time stand between it and the next column), the
// text rows above and below, and one row per verse. The spacing keeps neighbours apart row
// by row; the setter draws within these extents.

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "typeset/AboveBand.h"
#include "typeset/Marks.h"
#include "typeset/Timeline.h"

namespace tonvela::typeset {

using namespace melody;

enum Row : std::size_t { ROW_INK, ROW_CHORD, ROW_ABOVE, ROW_BELOW, ROW_FIRST_VERSE };

struct Reach {
    bool present = false;
    double left = 0;
    double right = 0;
};

// The widest a chord name or a text above or below a note may be set: longer ones are cut
// (the shorthand reader refuses them before; a melody from elsewhere may hold anything).
// A syllable may take the whole line (PlaceSyllable).
double MaxTextWidth(double contentWidth);


// Where a chord within its column's time stands: `share` of the way from the column's
// anchor `x` to the next column's, `nextX`.
inline double ChordLeft(double x, double nextX, double share) { return x + share * (nextX - x); }

// Where a text `width` wide that starts at `x` stands on a line ending at `lineRight`: at
// `x`, or back from the line's end when it would pass it. Only a column alone on its line,
// with more than a line holds, comes to that: the spacing puts no other column on a line
// that anything passes.
inline double TextLeft(double x, double width, double lineRight) { return std::min(x, lineRight - width); }

// The least distance from a column's anchor to the next column's that the chords within
// its time need: each clear of the one before it, the first clear of what the chord row
// holds before it (its left at least `rowEdge` from the anchor), the last clear of the
// next column's own chord. 0 when it has none.
double LaterChordsDistance(const Timeline& timeline, std::size_t index, double rowEdge, double maxText);

// How far the chords within a column's time reach right of its anchor when the next
// column stands `distance` from it.
double LaterChordsReach(const Timeline& timeline, const Column& column, double distance, double maxText);

// A syllable under its note anchored at `x`, centred on the digit's ink (trailing
// punctuation hanging past the centre), `label` before it: what of it is set, whole unless
// it and its label are wider than the line (`lineWidth`), and where it and the label start.
struct PlacedSyllable {
    std::u16string_view shown;
    double width = 0;            // of what is set
    double left = 0;
    double labelLeft = 0;
};
PlacedSyllable PlaceSyllable(std::u16string_view text, std::u16string_view label, double x, double lineWidth);

// One column's reach in every row; `rows` gets ROW_FIRST_VERSE + verseCount entries.
// `barKind` is the bar as drawn (see BarAtLineEnd), `lineWidth` the width of a line.
void ColumnReach(const Timeline& timeline, std::size_t index, BarKind barKind, double lineWidth,
                 std::vector<Reach>& rows);

// Whether an underline group ends between two neighbouring columns: the beats stand apart
// (BEAT_GROUP_GAP more than within a group).
bool EndsBeatGroup(const Column& previous, const Column& next);

// The natural distance from one column's anchor to the next one's; `inkRight` is how far
// the previous column's digit row reaches right (see ColumnReach).
double Advance(const Column& previous, double inkRight, const Column& next);

}  // namespace tonvela::typeset
