#pragma once
// The one place the shell reads songs from score objects (for playing and for exporting
// the music of a score): through the song reader, each event with the objects it was read
// from.

#include <span>
#include <string>
#include <vector>

#include "melody/Melody.h"
#include "model/MuList.h"

namespace tonvela {

struct SongOnPage {
    melody::Melody melody;
    // For each event of the melody, the objects it was read from (its digit first); empty
    // for a song that was not read from a page.
    std::vector<std::vector<const CMuObj*>> eventObjects;
    std::vector<const CMuObj*> objects;  // every object the song took
};

struct PageWarning {
    std::u16string message;
    std::vector<const CMuObj*> objects;  // the objects it is about
};

// What the reader found in some objects: their songs, top to bottom of the pages, what it
// could not place, and the objects no song took.
struct SongsOfObjects {
    std::vector<SongOnPage> songs;
    std::vector<PageWarning> warnings;
    std::vector<const CMuObj*> unread;
};
SongsOfObjects ReadSongsOf(std::span<const CMuObj* const> objects);

// The songs of `objects`, top to bottom of the pages.
std::vector<SongOnPage> ReadSongsOnPage(const CMuList& objects);
// Those of them that took one of `chosen` (a selection); all of them when none is chosen.
std::vector<SongOnPage> SongsOfSelection(std::vector<SongOnPage> songs, std::span<CMuObj* const> chosen);

}  // namespace tonvela
