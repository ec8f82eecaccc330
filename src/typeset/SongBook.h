#pragma once
// A book of songs: a table of contents on the first page or pages (each title with the page
// it starts on, a dotted leader between), then each song from the top of a new page. Page
// numbers count the sheets as printing numbers them, the contents' pages included.

#include <string>
#include <vector>

#include "melody/Melody.h"
#include "model/MuList.h"
#include "typeset/LayoutSettings.h"

namespace tonvela::typeset {

using namespace melody;

struct BookSong {
    const Melody* melody = nullptr;
    std::u16string title;   // as the contents lists it
};

struct SetBook {
    CMuList objects;
    double bottom = 0;                      // the lowest edge of any object
    int contentsPages = 0;
    std::vector<int> firstPages;            // each song's first page, counted from 1 as printed
    std::vector<std::u16string> warnings;   // the songs' own, each after its title
};

SetBook SetSongBook(const std::vector<BookSong>& songs, const LayoutSettings& settings);

// The title a song goes by: its title, else its subtitle, else `fallback`.
std::u16string SongTitle(const Melody& melody, std::u16string fallback);

}  // namespace tonvela::typeset
