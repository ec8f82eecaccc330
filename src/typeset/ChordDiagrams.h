#pragma once
// The chord diagrams of a guitar song sheet: the song's chords, each once in the order they
// are first played, as grids of six strings and five frets under their names, in rows
// between the header and the music. Drawn with plain objects (bar lines for strings, lines
// for frets, dots, characters), so that they stay editable and print as they show.

#include <cstddef>
#include <string>
#include <vector>

#include "melody/ChordSymbol.h"
#include "melody/Melody.h"
#include "model/MuList.h"

namespace tonvela::typeset {

using namespace melody;

// A chord of a song and the event where it is first played.
struct SongChord {
    ChordSymbol symbol;
    std::size_t event = 0;
};

// The chords of a song as it is printed, each once in order of first use; symbols without
// a root ("N.C.") are none.
std::vector<SongChord> SongChords(const Melody& melody);

struct SetDiagrams {
    std::vector<CMuList> rows;          // each row's objects, relative to the row's top
    std::vector<std::size_t> unknown;   // the chords the shape table does not know (drawn as names alone), by index
};

SetDiagrams SetChordDiagrams(const std::vector<ChordSymbol>& chords, double left, double right);

}  // namespace tonvela::typeset
