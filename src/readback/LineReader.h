#pragma once
// Reads one line of music: its note row (the digits of one size and the bar lines that
// cross them) and the marks, texts and arcs the song reader gave it.

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "readback/PageItems.h"
#include "readback/PageSong.h"
#include "readback/TextRows.h"

namespace tonvela::readback {

struct LineInput {
    const TextRow* noteRow = nullptr;
    std::vector<const TextRow*> rows;     // its other text rows
    std::vector<std::size_t> marks;       // its other items (indices into the items)
};

// Half an arc: its start at the end of a line, its end at the start of the next.
struct HalfArc {
    ArcEnd end;
    int number = 0;                       // a tuplet's figure, on the start
    Objects objects;
};

// A part of an ending: its start (with its label) or its continuation from the line before.
struct VoltaPart {
    bool starts = false;
    bool ends = false;                    // drawn with its end tick
    std::u16string label;
    std::size_t first = 0, last = 0;      // columns
    Objects objects;
};

// A row of lyrics under the line: how far below the line's lowest ink it stands, and its
// syllables by column.
struct LyricRow {
    double offset = 0;
    double height = 0;
    std::u16string label;
    std::size_t labelColumn = 0;          // the note it stands before
    std::vector<std::pair<std::size_t, std::u16string>> syllables;
    std::vector<std::size_t> hyphens;     // the notes whose syllable a hyphen follows
    Objects objects;
};

struct LinePart {
    std::vector<PageColumn> columns;
    std::vector<PageSpan> spans;          // arcs whole within the line
    std::vector<HalfArc> starts, ends;    // split arcs, left to right
    std::vector<VoltaPart> voltas;
    std::vector<LyricRow> lyricRows;      // top to bottom
    Objects stray;                        // the objects it could not place
};

LinePart ReadLine(const std::vector<Item>& items, const LineInput& input);

}  // namespace tonvela::readback
