#pragma once
// The view as undo records see it: its document, its selection, its page geometry and the
// refresh that follows every applied change. The page view implements it; tests fake it.

#include "document/VantoDoc.h"

namespace tonvela {

class EditTarget {
public:
    virtual ~EditTarget() = default;
    virtual CVantoDoc& Document() = 0;
    virtual ObjectRefs& Selection() = 0;
    // The page width the view lays objects out at; every object's rect is laid out at it
    // when this returns.
    virtual int PageWidth() = 0;
    // Fits the page count to the lowest object; rebuilds the page image if it changed.
    virtual void FitPageCount() = 0;
    virtual void RedrawCanvas() = 0;
    // Tells the document's other views that the objects or the page count changed.
    virtual void NotifyOtherViews() = 0;
};

}  // namespace tonvela
