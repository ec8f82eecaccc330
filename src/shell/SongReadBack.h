#pragma once
// The song of score objects as the jianpu panel takes it: read from the page, written as
// shorthand text, with the objects it was read from and what the reading left out, named in
// the program's own words. The panel edits one song at a time (its text sets one song): of
// several, the first is taken and each other one is named, to be edited on its own. The
// songs are read as the shell reads every song of the page (SongsOnPage).

#include <QString>

#include <unordered_map>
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

// The reader hands back the objects it was given as read-only; these are the same objects
// of the score, to edit.
class EditableObjects {
public:
    explicit EditableObjects(const ObjectRefs& objects);
    ObjectRefs Of(const std::vector<const CMuObj*>& found) const;

private:
    std::unordered_map<const CMuObj*, CMuObj*> editable_;
};

}  // namespace tonvela
