/*
 * Applies and reverts the edits of a score for one view's history. Adds and deletes pass ownership
 * back and forth between the document and the record's held list, while moves and field edits
 * change objects that stay in the document. Changed or returned objects are laid out and reindexed
 * before the selection is set and the views are refreshed. Targets are raw pointers used here
 * without a check, so CanRedo or CanUndo must be asked first.
 */
#include "document/UndoRecords.h"

#include <algorithm>

namespace tonvela {

void CDoObj::SetTargets(const ObjectRefs& objects) {
    targets = objects;
    serials.clear();
    // A freed object's address can be given to a new one, which then matches the pointer but not
    // the serial.
    for (const CMuObj* obj : targets) serials.push_back(obj->serial);
}

bool CDoObj::TargetsInDocument() const {
    return !targets.empty() && view->Document().HoldsAll(targets, serials);
}

void CDoObj::SelectTargets() { view->Selection() = targets; }

void CDoObj::LayOutTargets() {
    const int pageWidth = view->PageWidth();
    for (CMuObj* obj : targets) obj->Layout(pageWidth);
    view->Document().Reindex(targets);
}

void CDoObj::Refresh() {
    view->FitPageCount();
    view->RedrawCanvas();
    view->Document().SetModifiedFlag(true);
    view->NotifyOtherViews();
}

ObjectRefs CDoTransfer::Owned() const {
    ObjectRefs owned;
    for (const auto& obj : held) owned.push_back(obj.get());
    return owned;
}

void CDoTransfer::PutBack() {
    CVantoDoc& document = view->Document();
    for (auto& obj : held) document.Adopt(std::move(obj));
    held.clear();
    // An added object is stamped on its first entry; from then on it is known by it.
    for (std::size_t i = 0; i < targets.size(); ++i) serials[i] = targets[i]->serial;
    // Objects kept in the record miss any layout of the document, so their rects may belong to
    // another page width.
    LayOutTargets();
    SelectTargets();
    Refresh();
}

void CDoTransfer::TakeOut() {
    CVantoDoc& document = view->Document();
    // A target the document no longer holds comes back null; skipping it leaves held shorter than
    // targets, and HoldsAll then answers no.
    for (std::unique_ptr<CMuObj>& taken : document.RemoveAll(targets))
        if (taken) held.push_back(std::move(taken));
    view->Selection().clear();
    Refresh();
}

void CDoAdd::Hold(std::unique_ptr<CMuObj> obj) {
    // The pointer and serial are read before the move empties obj.
    targets.push_back(obj.get());
    serials.push_back(obj->serial);
    held.push_back(std::move(obj));
}

void CDoAdd::Redo() {
    undone = 0;
    PutBack();
}

void CDoAdd::Undo() {
    undone = 1;
    TakeOut();
}

void CDoDel::Redo() {
    undone = 0;
    TakeOut();
}

void CDoDel::Undo() {
    undone = 1;
    PutBack();
}

CDoMove::CDoMove(const ObjectRefs& objects, double dxOffset, double dyOffset) : dx(dxOffset), dy(dyOffset) {
    SetTargets(objects);
}

void CDoMove::Redo() {
    undone = 0;
    MoveBy(dx, dy);
}

void CDoMove::Undo() {
    undone = 1;
    MoveBy(-dx, -dy);
}

void CDoMove::MoveBy(double ddx, double ddy) {
    const int pageWidth = view->PageWidth();
    for (CMuObj* obj : targets) {
        // Offsets add to the current position: with dx 5, Redo takes x from 10 to 15 and Undo back
        // to 10.
        obj->x += ddx;
        obj->y += ddy;
        obj->Layout(pageWidth);
    }
    view->Document().Reindex(targets);
    SelectTargets();
    Refresh();
}

CDoEdit::CDoEdit(const ObjectRefs& objects) {
    SetTargets(objects);
    MakeSnapshots(before, targets);
}

void CDoEdit::Finish() { MakeSnapshots(after, targets); }

void CDoEdit::Redo() {
    undone = 0;
    ApplySnapshots(after);
}

void CDoEdit::Undo() {
    undone = 1;
    ApplySnapshots(before);
}

void CDoEdit::ApplySnapshots(const SnapshotList& snapshots) {
    // Restored fields can change the rects, so layout comes after this.
    RestoreSnapshots(snapshots, targets);
    LayOutTargets();
    SelectTargets();
    Refresh();
}

}  // namespace tonvela
