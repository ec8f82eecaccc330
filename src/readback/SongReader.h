#pragma once
// Reading songs back from score objects: the music a page shows, found in its objects.
// Songs that the typesetter set read back to the melody they came from; pages placed by
// hand read with tolerance, and what cannot be placed in the music is named, never guessed.
// Pure; standard library only.

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "melody/Melody.h"
#include "model/MuObj.h"

namespace tonvela::readback {

struct ReadSong {
    melody::Melody melody;
    // For each event of the melody, the indices (into the objects read) of the objects it
    // was read from: a note's digit first, then its dots, underlines, accidental ...
    std::vector<std::vector<std::size_t>> eventObjects;
    std::vector<std::size_t> objects;    // every object this song took, ascending
};

struct ReadWarning {
    std::u16string message;              // in the program's own words
    std::vector<std::size_t> objects;    // the objects it is about
};

struct ReadResult {
    std::vector<ReadSong> songs;         // in reading order, top to bottom of the pages
    std::vector<std::size_t> unread;     // objects no song took, ascending
    std::vector<ReadWarning> warnings;
};

// Reads the songs of `objects` (a document's or a selection's, in page coordinates as the
// document holds them, in any order). Indices in the result are into `objects`. Null
// entries and objects with boxes that are not finite are left unread.
ReadResult ReadSongs(std::span<const CMuObj* const> objects);

}  // namespace tonvela::readback
