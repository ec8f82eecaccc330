// The selection's one way in, its frames on the window surface, and the edit transaction
// that every change of the selected objects' fields goes through.
#include <unordered_set>

#include "view/VantoView.h"

namespace tonvela {

namespace {

// The objects of `from` that `other` does not hold, appended to `out` in order.
void AppendMissing(ObjectRefs& out, const ObjectRefs& from, const ObjectRefs& other) {
    if (other.empty()) {
        out.insert(out.end(), from.begin(), from.end());
        return;
    }
    const std::unordered_set<const CMuObj*> held(other.begin(), other.end());
    for (CMuObj* obj : from)
        if (!held.contains(obj)) out.push_back(obj);
}

}  // namespace

void CVantoView::SetSelection(ObjectRefs refs) {
    if (refs == selection_) return;
    EnsureLayout();
    // The outlines of a drag of the selection (its moved frames, a resize's rectangle) are
    // drawn for the selection it had: off before the change, on again after it.
    const bool outlinesFollow = drag_.OutlinesFollowSelection();
    if (outlinesFollow) drag_.ToggleOutlines();
    // A frame drawn twice in XOR is gone again, so only the objects that leave the selection
    // and those that join it are toggled; the others keep the frame they show.
    ObjectRefs toggled;
    AppendMissing(toggled, selection_, refs);
    AppendMissing(toggled, refs, selection_);
    selection_ = std::move(refs);
    const Point offset = Placement().Offset();
    const auto toggle = [&toggled, offset](DrawContext& dc) {
        for (const CMuObj* obj : toggled) DrawObjectFrame(obj->rect, dc, offset.x, offset.y);
    };
    if (!toggled.empty() && surface_.Draw(toggle)) viewport()->update();
    if (outlinesFollow) drag_.ToggleOutlines();
    emit CommandStateChanged();
}

bool CVantoView::EditSelection(const std::function<bool()>& change) {
    if (selection_.empty()) return false;
    auto record = std::make_unique<CDoEdit>(selection_);
    const bool changed = change();
    const int pageWidth = PageWidth();
    if (!changed) {
        // Corrections made on the way (a size raised to its minimum) are no change of their
        // own: the score stays exactly as it was, since nothing is recorded to undo them.
        RestoreSnapshots(record->before, selection_);
        for (CMuObj* obj : selection_) obj->Layout(pageWidth);
        document_->Reindex(selection_);
        return false;
    }
    for (CMuObj* obj : selection_) obj->Layout(pageWidth);
    record->Finish();
    Record(std::move(record));
    emit CommandStateChanged();
    return true;
}

}  // namespace tonvela
