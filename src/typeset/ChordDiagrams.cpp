/*
 * Gathers the distinct chords of a melody and draws them as rows of guitar grids. SongChords gives
 * the list in order of first use; SetChordDiagrams takes plain symbols, looks up a shape for each
 * and lays them out from left to right, the helpers adding strokes, dots and characters to the
 * current row's list. Heights start at 0 in each row, so the caller still has to place the rows
 * below one another.
 */
#include "typeset/ChordDiagrams.h"

#include <algorithm>

#include "melody/Diagnostic.h"
#include "melody/GuitarChords.h"
#include "model/CurveObjects.h"
#include "model/LineObjects.h"
#include "model/MuChar.h"
#include "typeset/ChordRow.h"
#include "typeset/Metrics.h"
#include "typeset/PieceObjects.h"
#include "typeset/TextRun.h"

namespace tonvela::typeset {

using namespace metrics;

namespace {

// A thick horizontal stroke from `x0` to `x1` at `y`: an extension line draws its bar a
// twelfth of its box's width thick, inset by as much at both ends.
void AddThickStroke(CMuList& objects, double x0, double x1, double y) {
    // The insets take two twelfths of the box, so the box is 12/10 of the stroke: a stroke 10 long
    // needs a box 12 wide that starts 1 to its left.
    const double width = (x1 - x0) * 12.0 / 10.0;
    AddBox<CMuHoldline>(objects, x0 - width / 12.0, y - LINE_BOX_H / 2, width, LINE_BOX_H);
}

// A finger's dot centred at (x, y).
void AddFingerDot(CMuList& objects, double x, double y) {
    AddBox<CMuDot>(objects, x - DIAGRAM_DOT_BOX / 2, y - DIAGRAM_DOT_BOX / 2, DIAGRAM_DOT_BOX, DIAGRAM_DOT_BOX);
}

double StringX(double gridLeft, int index) { return gridLeft + index * DIAGRAM_STRING_GAP; }

// One diagram with its name centred over the grid; `x` is the diagram's left edge.
void AddDiagram(CMuList& objects, const ChordSymbol& chord, const std::optional<GuitarShape>& shape, double x,
                double width) {
    // The name as the chord row prints it.
    const std::u16string name = ChordText(chord);
    std::vector<Piece> pieces;
    const double nameWidth = ChordNameWidth(name, width);
    ChordName(name, x + (width - nameWidth) / 2, 0, width, &pieces);
    AddPieces(objects, pieces);
    // Without a shape only the name is drawn; SetChordDiagrams has already noted the chord's index
    // in `unknown`.
    if (!shape) return;
    const double gridW = DIAGRAM_STRING_GAP * (GUITAR_STRINGS - 1);
    const double gridLeft = x + (width - gridW) / 2;
    const double marksTop = CHORD_H;
    const double gridTop = marksTop + DIAGRAM_MARK_H + DIAGRAM_MARK_GAP;
    const double gridBottom = gridTop + DIAGRAM_FRET_GAP * DIAGRAM_FRETS;
    for (int s = 0; s < GUITAR_STRINGS; ++s)
        AddBox<CMuBar>(objects, StringX(gridLeft, s) - DIAGRAM_STRING_BOX / 2, gridTop, DIAGRAM_STRING_BOX, gridBottom - gridTop);
    for (int f = 0; f <= DIAGRAM_FRETS; ++f)
        AddBox<CMuLine>(objects, gridLeft, gridTop + f * DIAGRAM_FRET_GAP - LINE_BOX_H / 2, gridW, LINE_BOX_H);
    if (shape->firstFret == 1) {
        AddThickStroke(objects, gridLeft, gridLeft + gridW, gridTop);
    } else {
        const std::u16string number = NumberText(shape->firstFret);
        AddText(objects, number, gridLeft - DIAGRAM_FRET_NUMBER_GAP - TextWidth(number, DIAGRAM_NUMBER_H),
                gridTop + DIAGRAM_FRET_GAP / 2 - DIAGRAM_NUMBER_H / 2, DIAGRAM_NUMBER_H);
    }
    // The half puts a finger in the middle of its fret's space: with `firstFret` 5, fret 5 lies
    // half a gap below the grid's top and fret 7 two and a half gaps.
    const auto fretY = [&](int fret) { return gridTop + (fret - shape->firstFret + 0.5) * DIAGRAM_FRET_GAP; };
    if (shape->barre) {
        const GuitarBarre& barre = *shape->barre;
        // The barre numbers its strings from the right, StringX counts from 0 at the left: of six
        // strings, string 6 is index 0 and string 1 is index 5.
        AddThickStroke(objects, StringX(gridLeft, GUITAR_STRINGS - barre.fromString),
                       StringX(gridLeft, GUITAR_STRINGS - barre.toString), fretY(barre.fret));
    }
    for (int s = 0; s < GUITAR_STRINGS; ++s) {
        const int fret = shape->frets[std::size_t(s)];
        const double sx = StringX(gridLeft, s);
        // A negative fret gets an "x" and 0 an "o" over the grid; a positive one gets a dot, also
        // where the barre crosses the string.
        if (fret <= 0) {
            const char16_t mark = fret < 0 ? u'x' : u'o';
            AddText(objects, std::u16string(1, mark), sx - CharWidth(mark, DIAGRAM_MARK_H) / 2, marksTop, DIAGRAM_MARK_H);
        } else {
            AddFingerDot(objects, sx, fretY(fret));
        }
    }
}

}  // namespace

std::vector<SongChord> SongChords(const Melody& melody) {
    std::vector<SongChord> chords;
    std::vector<std::u16string> seen;
    const auto take = [&](const std::vector<TimedChord>& timed, std::size_t event) {
        for (const TimedChord& chord : timed) {
            if (chord.symbol.root == 0) continue;
            std::u16string text = ChordText(chord.symbol);
            // Chords are told apart by their printed text: symbols that print alike count once,
            // with the symbol and event of the first.
            if (std::find(seen.begin(), seen.end(), text) != seen.end()) continue;
            seen.push_back(std::move(text));
            chords.push_back({chord.symbol, event});
        }
    };
    for (std::size_t e = 0; e < melody.events.size(); ++e) {
        if (const Note* note = std::get_if<Note>(&melody.events[e])) take(note->chords, e);
        else if (const Dash* dash = std::get_if<Dash>(&melody.events[e])) take(dash->chords, e);
    }
    return chords;
}

SetDiagrams SetChordDiagrams(const std::vector<ChordSymbol>& chords, double left, double right) {
    SetDiagrams set;
    CMuList row;
    double x = left;
    for (std::size_t k = 0; k < chords.size(); ++k) {
        const ChordSymbol& chord = chords[k];
        const std::optional<GuitarShape> shape = ShapeOf(chord);
        if (!shape) set.unknown.push_back(k);
        const double width = std::max(DIAGRAM_W, ChordNameWidth(ChordText(chord), right - left));
        // Without `x > left` a diagram as wide as the line could push an empty row before itself.
        // From 0 to 10 with diagrams 4 wide and a gap of 1, two stand at 0 and 5; the third would
        // reach 14 and starts a new row.
        if (x > left && x + width > right) {
            set.rows.push_back(std::move(row));
            row = CMuList();
            x = left;
        }
        AddDiagram(row, chord, shape, x, width);
        x += width + DIAGRAM_GAP;
    }
    if (!row.empty()) set.rows.push_back(std::move(row));
    return set;
}

}  // namespace tonvela::typeset
