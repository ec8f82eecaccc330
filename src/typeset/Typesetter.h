#pragma once
// The typesetter: a melody and the page it goes on in, score objects out, in page-width
// fractions. Pure and deterministic: the same melody and settings give the same objects,
// and nothing else is read or changed. Objects come in reading order: the header, then
// line by line, each note with what hangs on it, each underline, arc or ending right after
// the column where it ends. A line never straddles a page boundary.

#include <cstddef>
#include <string>
#include <vector>

#include "typeset/LayoutSettings.h"
#include "melody/Melody.h"
#include "model/MuList.h"

namespace tonvela::typeset {

using namespace melody;

// One block kept on one page: the header, or one line of music with everything above and
// below it. Its objects are objects[firstObject, endObject).
struct SetBlock {
    std::size_t firstObject = 0;
    std::size_t endObject = 0;
    double top = 0;        // the highest and lowest edge of its objects' boxes
    double bottom = 0;
    bool header = false;
};

// What the page could not show as asked, in the program's words, and the melody event it
// is about.
struct SetWarning {
    std::size_t event = 0;
    std::u16string message;
    friend bool operator==(const SetWarning&, const SetWarning&) = default;
};

struct SetSong {
    CMuList objects;
    std::vector<SetBlock> blocks;
    std::vector<SetWarning> warnings;
    double bottom = 0;     // the lowest edge of any object; `top` of the settings when none
};

SetSong SetMelody(const Melody& melody, const LayoutSettings& settings);

}  // namespace tonvela::typeset
