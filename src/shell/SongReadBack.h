#pragma once
// The songs of score objects as the jianpu panel takes them: read from the page, written as
// shorthand text (one song after another), with the objects they were read from and what
// the reading left out, named by the program's own words.

#include <QString>

#include <vector>

#include "model/MuList.h"
#include "shell/ScoreSong.h"

namespace tonvela {

struct SongsRead {
    QString text;
    ObjectRefs source;             // the objects the songs took, in the order given
    std::vector<LeftOut> leftOut;  // the reader's warnings, then the objects no song took
};

SongsRead ReadSongsAsText(const ObjectRefs& objects);

}  // namespace tonvela
