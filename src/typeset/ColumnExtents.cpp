#include "typeset/ColumnExtents.h"

#include <algorithm>
#include <cmath>

#include "typeset/Metrics.h"
#include "typeset/TextRun.h"

namespace tonvela::typeset {

using namespace melody;

using namespace metrics;

namespace {

constexpr double GRACE_ACC_W = 0.006;
constexpr double LABEL_GAP = 0.004;

struct BarShape {
    BarKind kind;
    double width;
    BarKind atLineEnd;
};

constexpr BarShape BAR_SHAPES[] = {
    {BarKind::Single, BAR_W, BarKind::Single},
    {BarKind::Double, BAR_W + DOUBLE_BAR_GAP, BarKind::Double},
    {BarKind::Final, SIGN_W, BarKind::Final},
    {BarKind::RepeatStart, SIGN_W, BarKind::Single},
    {BarKind::RepeatEnd, SIGN_W, BarKind::RepeatEnd},
    {BarKind::RepeatBoth, SIGN_W + REPEAT_PAIR_OFFSET, BarKind::RepeatEnd},
};

const BarShape& ShapeOf(BarKind kind) {
    for (const BarShape& shape : BAR_SHAPES)
        if (shape.kind == kind) return shape;
    return BAR_SHAPES[0];
}

double AccidentalWidth(Accidental accidental) {
    switch (accidental) {
    case Accidental::None: return 0;
    case Accidental::Natural: return NATURAL_W + ACC_GAP;
    default: return ACC_W + ACC_GAP;
    }
}

double Slot(const Column& column) {
    if (column.kind == ColumnKind::Dash || column.slotQuarters <= 0) return QUARTER_SLOT;
    const double slot = QUARTER_SLOT * std::pow(std::min(column.slotQuarters, 1.0), SLOT_EXPONENT);
    return slot * (1 + 0.5 * column.dots);
}

double InkRight(const Column& column) {
    switch (column.kind) {
    case ColumnKind::Bar: return BarWidth(column.bar);
    case ColumnKind::Dash: return DIGIT_CENTRE + DASH_W / 2;
    case ColumnKind::Note: break;
    }
    double right = std::max(GlyphWidth(column), DIGIT_CENTRE + DOT_BOX / 2);
    if (column.dots > 0) right = GlyphWidth(column) + AUG_FIRST + (column.dots - 1) * AUG_PITCH + DOT_BOX / 2;
    if (column.breath) right += BREATH_BOX + 0.001;
    return right;
}

double InkLeft(const Timeline& timeline, const Column& column) {
    switch (column.kind) {
    case ColumnKind::Bar: return 0;
    case ColumnKind::Dash: return DIGIT_CENTRE - DASH_W / 2;
    case ColumnKind::Note: break;
    }
    return std::min(LeadOf(timeline, column), DIGIT_CENTRE - DOT_BOX / 2);
}

}  // namespace

double MaxTextWidth(double contentWidth) { return std::max(0.0, contentWidth * 0.9); }

std::u16string AboveText(const Column& column) {
    std::u16string text = column.label;
    if (column.textAbove != nullptr) {
        if (!text.empty()) text += u' ';
        text += *column.textAbove;
    }
    return text;
}

double BarWidth(BarKind kind) { return ShapeOf(kind).width; }
BarKind BarAtLineEnd(BarKind kind) { return ShapeOf(kind).atLineEnd; }
bool MovesToNextLine(BarKind kind) { return kind == BarKind::RepeatStart || kind == BarKind::RepeatBoth; }

double GlyphWidth(const Column& column) { return column.glyph == u'X' ? X_W : DIGIT_W; }

double DigitAndDotsRight(const Column& column) {
    if (column.dots == 0) return GlyphWidth(column);
    return GlyphWidth(column) + AUG_FIRST + (column.dots - 1) * AUG_PITCH + DOT_RADIUS;
}

std::vector<double> GraceLefts(const Timeline& timeline, const Column& column) {
    std::vector<double> lefts(column.graceCount);
    double x = -AccidentalWidth(column.accidental) - GRACE_GAP;
    for (std::uint32_t g = column.graceCount; g-- > 0;) {
        const GraceMark& grace = timeline.graces[column.graceFirst + g];
        x -= SMALL_DIGIT_W + 0.001;
        lefts[g] = x;
        if (grace.accidental != Accidental::None) x -= GRACE_ACC_W;
    }
    return lefts;
}

double LeadOf(const Timeline& timeline, const Column& column) {
    double lead = -AccidentalWidth(column.accidental);
    if (column.graceCount > 0) {
        const std::vector<double> lefts = GraceLefts(timeline, column);
        const GraceMark& first = timeline.graces[column.graceFirst];
        lead = lefts.front() - (first.accidental != Accidental::None ? GRACE_ACC_W : 0);
    }
    return lead;
}

void ColumnReach(const Timeline& timeline, std::size_t index, BarKind barKind, double maxText,
                 std::vector<Reach>& rows) {
    rows.assign(ROW_FIRST_VERSE + timeline.verseCount, Reach{});
    Column column = timeline.columns[index];
    column.bar = barKind;
    rows[ROW_INK] = {true, InkLeft(timeline, column), InkRight(column)};
    if (column.kind != ColumnKind::Note) return;
    if (!column.chord.empty()) rows[ROW_CHORD] = {true, 0, std::min(TextWidth(column.chord, CHORD_H), maxText)};
    if (const std::u16string above = AboveText(column); !above.empty())
        rows[ROW_ABOVE] = {true, 0, std::min(TextWidth(above, TEXT_H), maxText)};
    if (column.textBelow != nullptr) rows[ROW_BELOW] = {true, 0, std::min(TextWidth(*column.textBelow, TEXT_H), maxText)};
    for (std::size_t v = 0; v < timeline.verseCount; ++v) {
        const Syllable* syllable = timeline.SyllableAt(column, v);
        if (syllable == nullptr) continue;
        const std::u16string_view text(syllable->text);
        const std::u16string_view shown = text.substr(0, FittingPrefix(text, LYRIC_H, maxText / 2));
        const double left = DIGIT_CENTRE - CoreWidth(shown, LYRIC_H) / 2;
        Reach reach{true, left, left + TextWidth(shown, LYRIC_H)};
        if (timeline.verseFirstColumn[v] == static_cast<std::int64_t>(index)) {
            // The verse label stands before the verse's first syllable.
            const std::u16string& label = timeline.verseLabels[v];
            if (!label.empty()) reach.left -= TextWidth(label, LYRIC_H) + LABEL_GAP;
        }
        rows[ROW_FIRST_VERSE + v] = reach;
    }
}

double Advance(const Column& previous, const Column& next) {
    if (previous.kind == ColumnKind::Bar)
        return BarWidth(previous.bar) + (next.kind == ColumnKind::Bar ? INK_GAP : BAR_GAP_AFTER);
    const double slot = std::max(Slot(previous), InkRight(previous) + INK_GAP);
    if (next.kind == ColumnKind::Bar) return std::max(InkRight(previous) + BAR_GAP, slot * BAR_SLOT_SHARE);
    return slot;
}

}  // namespace tonvela::typeset
