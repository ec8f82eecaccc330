#pragma once
// The program's own clipboard, shared by every view: clones of the last copied objects and
// the view that copied them. The system clipboard is not used.

#include <QPointer>

#include "model/MuList.h"

namespace tonvela {

class CVantoView;

struct ScoreClipboard {
    CMuList objects;
    // The copying view; it becomes null when that view closes, so a later view never
    // counts as the copying one.
    QPointer<CVantoView> source;
};

}  // namespace tonvela
