#pragma once
// The song of score objects as the jianpu panel takes it: read from the page, written as
// shorthand text, with the objects it was read from and what the reading left out, named in
// the program's own words. The panel edits one song at a time (its text sets one song): of
// several, the first is taken and each other one is named, to be edited on its own. The
// songs are read as the shell reads every song of the page (SongsOnPage).

#include <QString>

#include <vector>

#include "model/MuList.h"
#include "shell/ScoreSong.h"

namespace tonvela {

struct SongsRead {
    QString text;
    ObjectRefs source;             // the objects the song took, in the order given
    std::vector<LeftOut> leftOut;  // the other songs, the reader's warnings, the objects no song took
};

SongsRead ReadSongsAsText(const ObjectRefs& objects);

// The objects at `indices` (of a reading's result) among the `objects` read.
ObjectRefs Picked(const ObjectRefs& objects, const std::vector<std::size_t>& indices);

}  // namespace tonvela
