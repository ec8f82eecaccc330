#pragma once
// Guitar chord shapes in standard tuning, as song sheets draw them in their diagrams. The
// shapes are data (resources/guitar-chords.txt, built into the program); this reads them and
// finds the shape of a chord symbol.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "melody/ChordSymbol.h"

namespace tonvela::melody {

inline constexpr int GUITAR_STRINGS = 6;
inline constexpr int DIAGRAM_FRETS = 5;      // the frets a diagram's grid shows

struct GuitarBarre {
    int fret = 1;
    int fromString = 6;   // strings are numbered as guitarists number them: 6 the lowest
    int toString = 1;
    friend bool operator==(const GuitarBarre&, const GuitarBarre&) = default;
};

struct GuitarShape {
    std::array<int, GUITAR_STRINGS> frets{};   // lowest string first: -1 muted, 0 open, n the fret held
    int firstFret = 1;                          // the fret at the top of the grid; 1 shows the nut
    std::optional<GuitarBarre> barre;
    friend bool operator==(const GuitarShape&, const GuitarShape&) = default;
};

// The shape for a chord, or none when the table knows no shape of its quality (or the
// symbol names no root). A bass note keeps the chord's own shape.
std::optional<GuitarShape> ShapeOf(const ChordSymbol& chord);

// What the built-in table says of itself: its lines that could not be read, for the tests.
std::vector<std::string> GuitarTableProblems();

// The open string pitches, lowest first, as MIDI numbers (E2 A2 D3 G3 B3 E4).
inline constexpr std::array<int, GUITAR_STRINGS> OPEN_STRINGS{40, 45, 50, 55, 59, 64};

}  // namespace tonvela::melody
