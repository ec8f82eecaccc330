#include "typeset/Marks.h"

#include <algorithm>
#include <array>
#include <limits>

#include "melody/Diagnostic.h"
#include "melody/MelodyRules.h"
#include "typeset/ChordRow.h"
#include "typeset/Metrics.h"
#include "typeset/TextRun.h"

namespace tonvela::typeset {

using namespace melody;

using namespace metrics;

namespace {

struct BarSign {
    Ink ink;
    double offset;    // right of the bar's anchor
    double width;
};

struct BarShape {
    BarKind kind;
    BarKind atLineEnd;
    std::size_t count;
    std::array<BarSign, 2> signs;
};

constexpr BarShape BAR_SHAPES[] = {
    {BarKind::Single, BarKind::Single, 1, {{{Ink::Bar, 0, BAR_W}}}},
    {BarKind::Double, BarKind::Double, 2, {{{Ink::Bar, 0, BAR_W}, {Ink::Bar, DOUBLE_BAR_GAP, BAR_W}}}},
    {BarKind::Final, BarKind::Final, 1, {{{Ink::End, 0, SIGN_W}}}},
    {BarKind::RepeatStart, BarKind::Single, 1, {{{Ink::StartRepeat, 0, SIGN_W}}}},
    {BarKind::RepeatEnd, BarKind::RepeatEnd, 1, {{{Ink::EndRepeat, 0, SIGN_W}}}},
    {BarKind::RepeatBoth, BarKind::RepeatEnd, 2,
     {{{Ink::EndRepeat, 0, SIGN_W}, {Ink::StartRepeat, REPEAT_PAIR_OFFSET, SIGN_W}}}},
};

const BarShape& ShapeOf(BarKind kind) {
    for (const BarShape& shape : BAR_SHAPES)
        if (shape.kind == kind) return shape;
    return BAR_SHAPES[0];
}

// A sharp or flat is a small character, a natural its drawn sign.
struct SignSize {
    double width;
    double naturalWidth;
    double height;
};
constexpr SignSize NOTE_SIGN{ACC_W, NATURAL_W, ACC_H};
constexpr SignSize GRACE_SIGN{GRACE_ACC_W, GRACE_NATURAL_W, GRACE_ACC_H};

double SignWidth(Accidental accidental, const SignSize& size) {
    return accidental == Accidental::Natural ? size.naturalWidth : size.width;
}

// Where a note's accidental ends and starts, left of its digit box; without one, the digit's left.
double AccidentalRight(double x) { return x - ACC_GAP; }
double AccidentalLeft(const Column& column, double x) {
    if (column.accidental == Accidental::None) return x;
    return AccidentalRight(x) - SignWidth(column.accidental, NOTE_SIGN);
}

double AugDotCentre(const Column& column, double x, int d) {
    return x + GlyphWidth(column) + AUG_FIRST + d * AUG_PITCH;
}

// Octave dots, counted from the one nearest the digit. Below, the stack hangs from the
// digit's ink or its lowest underline.
double UpDotY(int o) { return INK_TOP - DOT_FIRST - o * DOT_PITCH; }
double DotsBase(const Column& column) { return column.levels > 0 ? UnderlineY(column.levels) : INK_BOTTOM; }
double DownDotY(double base, int o) { return base + DOT_FIRST + o * DOT_PITCH; }
double DownDotsDepth(int count) { return DOT_FIRST + (count - 1) * DOT_PITCH + DOT_BOX / 2; }

// A grace note's dots stand on its small digit's ink; below, under its lowest underline.
constexpr double GRACE_INK_TOP = GRACE_TOP + SMALL_INK_TOP;
constexpr double GRACE_FIRST_LINE = GRACE_TOP + SMALL_INK_BOTTOM + GRACE_UNDERLINE_FIRST;
double GraceUpDotY(int o) { return GRACE_INK_TOP - GRACE_DOT_FIRST - o * SMALL_DOT_PITCH; }
double GraceDotsHeight(int count) { return GRACE_DOT_FIRST + (count - 1) * SMALL_DOT_PITCH + SMALL_DOT_RADIUS; }
double GraceDownDotY(int levels, int o) {
    return GRACE_FIRST_LINE + (levels - 1) * GRACE_UNDERLINE_PITCH + GRACE_DOT_BELOW_FIRST + o * SMALL_DOT_PITCH;
}

// Collects a row's pieces and the room they keep.
class RowBuilder {
public:
    explicit RowBuilder(std::vector<Piece>* pieces) : pieces_(pieces) {}

    void Add(Ink ink, double x, double y, double cx, double cy, char16_t glyph = 0) {
        if (pieces_ != nullptr) pieces_->push_back({ink, glyph, x, y, cx, cy});
    }
    void Add(const Piece& piece) {
        if (pieces_ != nullptr) pieces_->push_back(piece);
    }
    // A dot drawn centred on (cx, cy).
    void Dot(double cx, double cy, double box) { Add(Ink::Dot, cx - box / 2, cy - box / 2, box, box); }
    // A sign ending at `right`.
    void Sign(Accidental accidental, double right, double y, const SignSize& size) {
        const double width = SignWidth(accidental, size);
        switch (accidental) {
        case Accidental::None: return;
        case Accidental::Natural: Add(Ink::Natural, right - width, y, width, size.height); return;
        case Accidental::Sharp: Add(Ink::Char, right - width, y, width, size.height, u'\u266F'); return;
        case Accidental::Flat: Add(Ink::Char, right - width, y, width, size.height, u'\u266D'); return;
        }
    }
    void Keep(double left, double right) {
        room_.left = std::min(room_.left, left);
        room_.right = std::max(room_.right, right);
    }
    void KeepCentred(double centre, double width) { Keep(centre - width / 2, centre + width / 2); }
    void KeepRight(double extra) { room_.right += extra; }
    Extent Room() const { return room_; }

private:
    std::vector<Piece>* pieces_;
    Extent room_{std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
};

// Where a run of grace notes stands: each small digit's left relative to the column's
// anchor, an accidental in a room of its own before its digit. Before the note the run
// ends a gap left of the note's accidental (or digit); after it, it starts a gap right of
// the digit and its dots (or the dash).
struct GraceRun {
    const GraceMark* marks = nullptr;
    std::size_t count = 0;
    std::array<double, MAX_GRACES> lefts{};
};

GraceRun BeforeRun(const Timeline& timeline, const Column& column) {
    GraceRun run{timeline.graces.data() + column.graceFirst, std::min<std::size_t>(column.graceCount, MAX_GRACES), {}};
    double left = AccidentalLeft(column, 0) - GRACE_GAP;
    for (std::size_t g = run.count; g-- > 0;) {
        left -= GRACE_PITCH;
        run.lefts[g] = left;
        if (run.marks[g].accidental != Accidental::None) left -= GRACE_ACC_W;
    }
    return run;
}

// The right of what a note's after-graces follow: its digit and dots, or its dash.
double SoundingRight(const Column& column) {
    return column.kind == ColumnKind::Dash ? DIGIT_CENTRE + DASH_W / 2 : DigitAndDotsRight(column);
}

GraceRun AfterRun(const Timeline& timeline, const Column& column) {
    GraceRun run{timeline.graces.data() + column.afterFirst, std::min<std::size_t>(column.afterCount, MAX_GRACES), {}};
    double left = SoundingRight(column) + GRACE_GAP;
    for (std::size_t g = 0; g < run.count; ++g) {
        if (run.marks[g].accidental != Accidental::None) left += GRACE_ACC_W;
        run.lefts[g] = left;
        left += GRACE_PITCH;
    }
    return run;
}

// The right of a run's last small digit, relative to the anchor.
double RunRight(const GraceRun& run) { return run.lefts[run.count - 1] + SMALL_DIGIT_W; }

// A run's digits and their accidentals, octave dots and underlines; they are set left to right.
void Graces(const GraceRun& run, double x, RowBuilder& row) {
    if (run.count == 0) return;
    int levels = 0;
    for (std::size_t g = 0; g < run.count; ++g) {
        const GraceMark& grace = run.marks[g];
        const double gx = x + run.lefts[g];
        row.Sign(grace.accidental, gx, GRACE_TOP, GRACE_SIGN);
        if (grace.accidental != Accidental::None) row.Keep(gx - GRACE_ACC_W, gx);
        row.Add(Ink::Char, gx, GRACE_TOP, SMALL_DIGIT_W, SMALL_DIGIT_H, grace.glyph);
        row.Keep(gx, gx + SMALL_DIGIT_W);
        // Its octave dots' boxes, on the small ink's centre, pass the digit's a little.
        if (grace.octave != 0) row.KeepCentred(gx + SMALL_INK_CENTRE, SMALL_DOT_BOX);
        for (int o = 0; o < grace.octave; ++o) row.Dot(gx + SMALL_INK_CENTRE, GraceUpDotY(o), SMALL_DOT_BOX);
        levels = std::max(levels, grace.levels);
    }
    // Their underlines and lower dots stay within the digits' room.
    const double x1 = x + run.lefts[0], x2 = x + RunRight(run);
    for (int l = 0; l < levels; ++l) row.Add(Rule(x1, x2, GRACE_FIRST_LINE + l * GRACE_UNDERLINE_PITCH));
    for (std::size_t g = 0; g < run.count; ++g) {
        const double centre = x + run.lefts[g] + SMALL_INK_CENTRE;
        for (int o = 0; o < -run.marks[g].octave; ++o) row.Dot(centre, GraceDownDotY(levels, o), SMALL_DOT_BOX);
    }
}

// How far a run's ink reaches up and down.
void WidenBand(const GraceRun& run, Band& band) {
    if (run.count == 0) return;
    int up = 0, down = 0, levels = 0;
    for (std::size_t g = 0; g < run.count; ++g) {
        up = std::max(up, run.marks[g].octave);
        down = std::max(down, -run.marks[g].octave);
        levels = std::max(levels, run.marks[g].levels);
    }
    band.top = std::min(band.top, up > 0 ? GRACE_INK_TOP - GraceDotsHeight(up) : GRACE_INK_TOP);
    if (down > 0) band.bottom = std::max(band.bottom, GraceDownDotY(levels, down - 1) + SMALL_DOT_BOX / 2);
}

bool HasTail(const Column& column) { return column.afterCount > 0 || column.breath; }

// What follows a note's (or dash's) ink: its after-graces, then its breath mark, which
// follows their ink; its room follows the boxes before it.
void Tail(const Timeline& timeline, const Column& column, double x, RowBuilder& row) {
    const GraceRun after = AfterRun(timeline, column);
    Graces(after, x, row);
    if (column.breath) {
        const double right = after.count > 0 ? RunRight(after) : SoundingRight(column);
        row.Add(Ink::Breath, x + right + BREATH_GAP, BREATH_TOP, BREATH_BOX, BREATH_BOX);
        row.KeepRight(BREATH_BOX + BREATH_GAP);
    }
}

void Bar(BarKind kind, double x, RowBuilder& row) {
    const BarShape& shape = ShapeOf(kind);
    for (std::size_t s = 0; s < shape.count; ++s) {
        const BarSign& sign = shape.signs[s];
        row.Add(sign.ink, x + sign.offset, BAR_TOP, sign.width, BAR_H);
        row.Keep(x + sign.offset, x + sign.offset + sign.width);
    }
}

// A multi-bar rest's count: digits centred over its 0, their ink clear of the digit's.
constexpr double REST_COUNT_Y = INK_TOP - REST_COUNT_GAP - REST_COUNT_INK_BOTTOM;

void RestCount(const Column& column, double x, RowBuilder& row) {
    const std::u16string count = NumberText(column.restBars);
    const double width = TextWidth(count, REST_COUNT_H);
    double left = x + DIGIT_CENTRE - width / 2;
    row.Keep(left, left + width);
    for (const char16_t digit : count) {
        const double cx = CharWidth(digit, REST_COUNT_H);
        row.Add(Ink::Char, left, REST_COUNT_Y, cx, REST_COUNT_H, digit);
        left += cx;
    }
}

void Note(const Timeline& timeline, const Column& column, double x, double fermataY, RowBuilder& row) {
    if (column.graceCount > 0) Graces(BeforeRun(timeline, column), x, row);
    row.Sign(column.accidental, AccidentalRight(x), 0, NOTE_SIGN);
    if (column.accidental != Accidental::None) row.Keep(AccidentalLeft(column, x), AccidentalRight(x));
    const double width = GlyphWidth(column);
    row.Add(Ink::Char, x, 0, width, DIGIT_H, column.glyph);
    row.Keep(x, x + width);
    if (column.restBars > 1) RestCount(column, x, row);
    // The octave dots' column keeps its room, dots or not.
    const double centre = x + DIGIT_CENTRE;
    row.KeepCentred(centre, DOT_BOX);
    for (int d = 0; d < column.dots; ++d) {
        const double dot = AugDotCentre(column, x, d);
        row.Dot(dot, INK_MIDDLE, DOT_BOX);
        row.KeepCentred(dot, DOT_BOX);
    }
    for (int o = 0; o < column.octave; ++o) row.Dot(centre, UpDotY(o), DOT_BOX);
    const double base = DotsBase(column);
    for (int o = 0; o < -column.octave; ++o) row.Dot(centre, DownDotY(base, o), DOT_BOX);
    if (column.fermata) {
        row.Add(Ink::Hold, centre - HOLD_BOX / 2, fermataY, HOLD_BOX, HOLD_BOX);
        row.KeepCentred(centre, HOLD_BOX);
    }
    if (HasTail(column)) Tail(timeline, column, x, row);
}

}  // namespace

Extent DigitRow(const Timeline& timeline, const Column& column, BarKind drawnBar, double x, double fermataY,
                std::vector<Piece>* pieces) {
    RowBuilder row(pieces);
    switch (column.kind) {
    case ColumnKind::Bar: Bar(drawnBar, x, row); break;
    case ColumnKind::Dash: {
        const double centre = x + DIGIT_CENTRE;
        row.Add(Ink::Dash, centre - DASH_W / 2, INK_MIDDLE - DASH_H / 2, DASH_W, DASH_H);
        row.KeepCentred(centre, DASH_W);
        if (HasTail(column)) Tail(timeline, column, x, row);
        break;
    }
    case ColumnKind::Note: Note(timeline, column, x, fermataY, row); break;
    }
    return row.Room();
}

Band NoteBand(const Timeline& timeline, const Column& column) {
    Band band{INK_TOP, DotsBase(column)};
    if (column.octave > 0) band.top = UpDotY(column.octave - 1) - DOT_RADIUS;
    if (column.restBars > 1) band.top = REST_COUNT_Y + REST_COUNT_INK_TOP;
    if (column.octave < 0) band.bottom += DownDotsDepth(-column.octave);
    if (column.graceCount > 0) WidenBand(BeforeRun(timeline, column), band);
    if (column.afterCount > 0) WidenBand(AfterRun(timeline, column), band);
    return band;
}

double ArcEndX(const Timeline& timeline, const Column& column, std::int64_t grace) {
    if (grace < 0) return DIGIT_CENTRE;
    const auto g = static_cast<std::size_t>(grace);
    const bool before = g >= column.graceFirst && g < column.graceFirst + column.graceCount;
    const GraceRun run = before ? BeforeRun(timeline, column) : AfterRun(timeline, column);
    if (run.count == 0) return DIGIT_CENTRE;
    const std::size_t at = g - (before ? column.graceFirst : column.afterFirst);
    return run.lefts[std::min(at, run.count - 1)] + SMALL_INK_CENTRE;
}

double SoundingInkRight(const Timeline& timeline, const Column& column) {
    if (column.afterCount == 0) return SoundingRight(column);
    return RunRight(AfterRun(timeline, column));
}

double GlyphWidth(const Column& column) { return column.glyph == u'X' ? X_W : DIGIT_W; }

double DigitAndDotsRight(const Column& column) {
    if (column.dots == 0) return GlyphWidth(column);
    return AugDotCentre(column, 0, column.dots - 1) + DOT_RADIUS;
}

double UnderlineY(int level) { return INK_BOTTOM + UNDERLINE_FIRST + (level - 1) * UNDERLINE_PITCH; }

Piece Rule(double x1, double x2, double lineY) {
    return {Ink::Line, 0, x1, lineY - LINE_BOX_H / 2, std::max(x2 - x1, RULE_MIN_W), LINE_BOX_H};
}

double ChordWidth(std::u16string_view text, double maxText) { return ChordNameWidth(text, maxText); }

double BarWidth(BarKind kind) {
    const BarShape& shape = ShapeOf(kind);
    double width = 0;
    for (std::size_t s = 0; s < shape.count; ++s) width = std::max(width, shape.signs[s].offset + shape.signs[s].width);
    return width;
}

void BarSigns(BarKind kind, double x, std::vector<Piece>& pieces) {
    RowBuilder row(&pieces);
    Bar(kind, x, row);
}

BarKind BarAtLineEnd(BarKind kind) { return ShapeOf(kind).atLineEnd; }
bool MovesToNextLine(BarKind kind) { return kind == BarKind::RepeatStart || kind == BarKind::RepeatBoth; }

}  // namespace tonvela::typeset
