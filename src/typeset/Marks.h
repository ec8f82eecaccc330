#pragma once
// The shapes of the marks of the digit row, each written once: a note's digit with its
// accidental, grace notes before and after it, augmentation and octave dots, fermata and
// breath mark; a dash; a bar's signs. One function gives a column's objects and the room
// they take, so that the spacing keeps apart exactly what the line setter places. Lengths
// are page-width fractions: x from the page's left (the anchor of a column is the left
// edge of its digit box), y from the top of the digit boxes.

#include <cstdint>
#include <string_view>
#include <vector>

#include "typeset/Timeline.h"

namespace tonvela::typeset {

using namespace melody;

// What a piece becomes: a character, a dot, a natural sign, a dash, a bar line, the final
// bar, a start and an end repeat, a fermata, a breath mark, a horizontal line.
enum class Ink : std::uint8_t { Char, Dot, Natural, Dash, Bar, End, StartRepeat, EndRepeat, Hold, Breath, Line };

struct Piece {
    Ink ink = Ink::Char;
    char16_t glyph = 0;      // a Char's
    double x = 0, y = 0, cx = 0, cy = 0;
};

// How far pieces reach left and right.
struct Extent {
    double left = 0;
    double right = 0;
};

// A column's digit row anchored at `x`: its objects in reading order appended to `pieces`
// (unless null), and the room they take, which the spacing asks for at x = 0. `drawnBar`
// is the bar as drawn (see BarAtLineEnd), `fermataY` the top of its fermata.
Extent DigitRow(const Timeline& timeline, const Column& column, BarKind drawnBar, double x, double fermataY,
                std::vector<Piece>* pieces);

// How far a note's or dash's ink reaches up (its octave dots and grace notes) and down
// (its underlines and the octave dots below them and below its grace notes), from the top
// of its digit box.
struct Band {
    double top = 0;
    double bottom = 0;
};
Band NoteBand(const Timeline& timeline, const Column& column);

// Where an arc (tie, slur, tuplet) ends over a column: over its digit's ink (`grace` -1)
// or over the small ink of one of its grace notes (a Timeline::graces index).
double ArcEndX(const Timeline& timeline, const Column& column, std::int64_t grace);

double GlyphWidth(const Column& column);
// Right edge of the digit and the ink of its augmentation dots, for underlines.
double DigitAndDotsRight(const Column& column);
// Right edge of a note's (or dash's) sounding ink: its digit and dots, or its dash, and
// the grace notes after them; for endings.
double SoundingInkRight(const Timeline& timeline, const Column& column);
// The height of a note's underline at `level` (1 nearest the digit).
double UnderlineY(int level);
// A horizontal line from x1 to x2 at height `lineY`.
Piece Rule(double x1, double x2, double lineY);

// The room a chord name takes on the chord row, its width as set (see ChordRow.h), cut to
// `maxText`: the spacing keeps CHORD_GAP between such rooms, the setter draws within them.
double ChordWidth(std::u16string_view text, double maxText);

double BarWidth(BarKind kind);
// The signs of a bar line at `x`.
void BarSigns(BarKind kind, double x, std::vector<Piece>& pieces);
// The bar drawn at the end of a line when the line breaks after it: a start repeat moves
// to the next line's start, leaving a plain bar line (an end repeat, for :|:).
BarKind BarAtLineEnd(BarKind kind);
bool MovesToNextLine(BarKind kind);

}  // namespace tonvela::typeset
