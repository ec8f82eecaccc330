/*
 * Measures how much room a column needs, for the spacing and the setting alike. ColumnReach fills
 * one left and right reach per row, relative to the column's anchor, while Advance gives the
 * natural distance to the next anchor from the slot of the note and the reach of its ink. Chords
 * that fall within a column's time are left out of ColumnReach, because their place depends on
 * that distance: LaterChordsDistance says how large it must be, LaterChordsReach how far they
 * extend once it is chosen.
 */
#include "typeset/ColumnExtents.h"

#include <algorithm>
#include <cmath>

#include "typeset/Metrics.h"
#include "typeset/TextRun.h"

namespace tonvela::typeset {

using namespace melody;

using namespace metrics;

namespace {

double Slot(const Column& column) {
    // Columns without a length of their own take a quarter's slot. Lengths over a quarter are held
    // at 1 below, so a longer note gets no wider slot, but its dots still widen it.
    if (column.kind == ColumnKind::Dash || column.slotQuarters <= 0) return QUARTER_SLOT;
    const double slot = QUARTER_SLOT * std::pow(std::min(column.slotQuarters, 1.0), SLOT_EXPONENT);
    return slot * (1 + AUG_SLOT_SHARE * column.dots);
}

}  // namespace

double MaxTextWidth(double contentWidth) { return std::max(0.0, contentWidth * TEXT_WIDTH_SHARE); }

// Shares must grow strictly and stay below 1, since their differences are divisors. With `rowEdge`
// 3, a chord at share 0.5 needs 3 / 0.5 = 6; one at 0.75 after it, with 3 for the first one's
// width and gap, needs 3 / 0.25 = 12, and the larger wins.
double LaterChordsDistance(const Timeline& timeline, std::size_t index, double rowEdge, double maxText) {
    double distance = 0;
    const ChordMark* before = nullptr;
    for (const ChordMark& chord : timeline.ChordsAt(timeline.columns[index])) {
        if (chord.share <= 0) continue;
        // Its left, share × distance from the anchor, clears the row's edge or the chord
        // before it (shares grow from chord to chord).
        const double need = before == nullptr ? rowEdge / chord.share
                                              : (ChordWidth(before->text, maxText) + CHORD_GAP) / (chord.share - before->share);
        distance = std::max(distance, need);
        before = &chord;
    }
    if (before != nullptr && index + 1 < timeline.columns.size()) {
        const auto next = timeline.ChordsAt(timeline.columns[index + 1]);
        // Only a chord on the next column's anchor can be run into here; a later one there stands
        // further right.
        if (!next.empty() && next.front().share <= 0)
            distance = std::max(distance, (ChordWidth(before->text, maxText) + CHORD_GAP) / (1 - before->share));
    }
    return distance;
}

double LaterChordsReach(const Timeline& timeline, const Column& column, double distance, double maxText) {
    double reach = 0;
    for (const ChordMark& chord : timeline.ChordsAt(column))
        if (chord.share > 0) reach = std::max(reach, chord.share * distance + ChordWidth(chord.text, maxText));
    return reach;
}

PlacedSyllable PlaceSyllable(std::u16string_view text, std::u16string_view label, double x, double lineWidth) {
    PlacedSyllable placed;
    const double labelRoom = label.empty() ? 0 : TextWidth(label, LYRIC_H) + VERSE_LABEL_GAP;
    // The label takes its room first and the syllable is cut to what is left, nothing if the label
    // alone fills the line.
    const FittedText fitted = FitText(text, LYRIC_H, std::max(0.0, lineWidth - labelRoom));
    placed.shown = fitted.text;
    placed.width = fitted.width;
    // Centring uses the core width of what is shown, while `width` covers all of it, so trailing
    // punctuation adds to the right reach only.
    placed.left = x + DIGIT_CENTRE - CoreWidth(placed.shown, LYRIC_H) / 2;
    placed.labelLeft = placed.left - labelRoom;
    return placed;
}

void ColumnReach(const Timeline& timeline, std::size_t index, BarKind barKind, double lineWidth,
                 std::vector<Reach>& rows) {
    // Assigning afresh clears what the vector held for another column; rows not set below stay
    // absent.
    rows.assign(ROW_FIRST_VERSE + timeline.verseCount, Reach{});
    const double maxText = MaxTextWidth(lineWidth);
    const Column& column = timeline.columns[index];
    const Extent ink = DigitRow(timeline, column, barKind, 0, 0, nullptr);
    rows[ROW_INK] = {true, ink.left, ink.right};
    if (const auto chords = timeline.ChordsAt(column); !chords.empty() && chords.front().share <= 0)
        rows[ROW_CHORD] = {true, 0, ChordWidth(chords.front().text, maxText)};
    if (const std::u16string above = AboveText(column); !above.empty()) {
        const double width = FitText(above, TEXT_H, maxText).width;
        const double left = AboveTextOffset(column, barKind, width);
        rows[ROW_ABOVE] = {true, left, left + width};
    }
    if (column.kind != ColumnKind::Note) return;
    if (column.textBelow != nullptr) rows[ROW_BELOW] = {true, 0, std::min(TextWidth(*column.textBelow, TEXT_H), maxText)};
    for (std::size_t v = 0; v < timeline.verseCount; ++v) {
        const Syllable* syllable = timeline.SyllableAt(column, v);
        if (syllable == nullptr) continue;
        const PlacedSyllable placed = PlaceSyllable(syllable->text, timeline.LabelBefore(index, v), 0, lineWidth);
        rows[ROW_FIRST_VERSE + v] = {true, placed.labelLeft, placed.left + placed.width};
    }
}

bool EndsBeatGroup(const Column& previous, const Column& next) {
    // A negative group means none: going from group 2 to 3 or to none ends a group, going from
    // none into 2 does not.
    return previous.group >= 0 && next.group != previous.group;
}

// A multi-bar rest takes the room of the bar of quarter rests it stands for: the quarters
// after its 0.
double RestBarRoom(const Column& column) {
    if (column.restBars == 0) return 0;
    // The slot of the 0 itself is counted in Advance, hence the 1 taken off: four beats add three
    // quarter slots, one beat or less adds nothing.
    return (std::clamp(column.beats, 1.0, MULTI_REST_MAX_BEATS) - 1) * QUARTER_SLOT;
}

double Advance(const Column& previous, double inkRight, const Column& next) {
    if (previous.kind == ColumnKind::Bar) return inkRight + (next.kind == ColumnKind::Bar ? INK_GAP : BAR_GAP_AFTER);
    const double slot = std::max(Slot(previous), inkRight + NOTE_INK_GAP);
    // Before a bar line a share of the slot is enough, as long as the ink keeps BAR_GAP from it.
    if (next.kind == ColumnKind::Bar) return RestBarRoom(previous) + std::max(inkRight + BAR_GAP, slot * BAR_SLOT_SHARE);
    return RestBarRoom(previous) + (EndsBeatGroup(previous, next) ? slot + BEAT_GROUP_GAP : slot);
}

}  // namespace tonvela::typeset
