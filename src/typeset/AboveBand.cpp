/*
 * Places the rows above a line of music from its ink upwards. Smaller y is higher, so each row
 * present is subtracted from the top reached so far, and an absent row takes no space.
 */
#include "typeset/AboveBand.h"

#include "typeset/Metrics.h"

namespace tonvela::typeset {

using namespace metrics;

double FermataTop(double inkTop) { return inkTop - HOLD_GAP - HOLD_BOX; }

OverRows StackOverLine(const OverLine& line) {
    OverRows rows;
    double top = line.top;
    if (line.chord) top = rows.chordY = top - CHORD_ARC_GAP - CHORD_H;
    if (line.above) top = rows.aboveY = top - ABOVE_GAP - TEXT_H;
    if (line.volta) rows.voltaY = top - ROW_GAP - (VOLTA_H / 2 + VOLTA_LABEL_GAP + VOLTA_LABEL_H);
    return rows;
}

std::u16string AboveText(const Column& column) {
    std::u16string text = column.label;
    if (column.textAbove != nullptr) {
        if (!text.empty()) text += u' ';
        text += *column.textAbove;
    }
    return text;
}

double AboveTextOffset(const Column& column, BarKind drawnBar, double width) {
    // A bar drawn 9 wide where width is 4 moves its text by 5.
    return column.kind == ColumnKind::Bar ? BarWidth(drawnBar) - width : 0;
}

}  // namespace tonvela::typeset
