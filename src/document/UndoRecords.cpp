/*
 * Applies and reverses changes to a score, each change being one record that reaches the document
 * through its view. Adds, deletes and replacements pass ownership of objects back and forth
 * between document and record, while moves and field edits change objects that stay in place.
 * Targets are raw pointers with a serial at the same index, so CanRedo or CanUndo must have
 * answered yes before Redo or Undo runs.
 */
#include "document/UndoRecords.h"

#include <algorithm>
#include <cstdint>

namespace tonvela {

void CDoObj::SetTargets(const ObjectRefs& objects) {
    targets = objects;
    serials.clear();
    // Serials are copied now because the pointer alone cannot tell a target from a later object at
    // the same address.
    for (const CMuObj* obj : targets) serials.push_back(obj->serial);
}

bool CDoObj::TargetsInDocument() const {
    // The empty check matters: HoldsAll answers true for two empty lists, and a record without
    // targets must not apply.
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
    // Moving the pointers out leaves `held` at its old size, so without the clear HoldsAll would
    // still count the objects as held.
    held.clear();
    // An added object is stamped on its first entry; from then on it is known by it.
    for (std::size_t i = 0; i < targets.size(); ++i) serials[i] = targets[i]->serial;
    LayOutTargets();
    SelectTargets();
    Refresh();
}

void CDoTransfer::TakeOut() {
    CVantoDoc& document = view->Document();
    // RemoveAll answers in target order, so a later PutBack appends the objects in that order. A
    // null is dropped, which leaves `held` shorter than `targets` and makes HoldsAll false.
    for (std::unique_ptr<CMuObj>& taken : document.RemoveAll(targets))
        if (taken) held.push_back(std::move(taken));
    view->Selection().clear();
    Refresh();
}

void CDoAdd::Hold(std::unique_ptr<CMuObj> obj) {
    // The pointer and serial are read before the move empties `obj`.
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

CDoReplace::CDoReplace(const ObjectRefs& old, std::vector<std::unique_ptr<CMuObj>> added, const ObjectRefs& selection)
    : selectionBefore_(selection) {
    old_.refs = old;
    old_.Stamp();
    for (auto& obj : added) {
        added_.refs.push_back(obj.get());
        // New objects have no place yet: they go at the end of the drawing order.
        added_.held.push_back({SIZE_MAX, std::move(obj)});
    }
    added_.Stamp();
    for (const CMuObj* obj : selectionBefore_) selectionSerials_.push_back(obj->serial);
    targets = added_.refs;
}

void CDoReplace::Side::Stamp() {
    serials.clear();
    for (const CMuObj* obj : refs) serials.push_back(obj->serial);
}

void CDoReplace::TakeOut(CVantoDoc& document, Side& side) {
    side.held = document.RemoveKeepingPlaces(side.refs);
}

bool CDoReplace::CanRedo() const { return old_.In(view->Document()) && added_.Out(); }

bool CDoReplace::CanUndo() const { return added_.In(view->Document()) && old_.Out(); }

ObjectRefs CDoReplace::Owned() const {
    // Before the first Redo `old_` holds nothing, so the added objects are the ones owned; once
    // applied, it is the old ones.
    const Side& out = old_.Out() ? old_ : added_;
    ObjectRefs owned;
    for (const auto& placed : out.held) owned.push_back(placed.object.get());
    return owned;
}

void CDoReplace::Redo() {
    undone = 0;
    CVantoDoc& document = view->Document();
    // With B replaced by N in A B C, B leaves with place 1 and N is appended, giving A C N. Undo
    // takes N out and puts B back at place 1, giving A B C.
    TakeOut(document, old_);
    document.PutBack(std::move(added_.held));
    added_.held.clear();
    added_.Stamp();  // stamped on their first entry
    targets = added_.refs;
    LayOutTargets();
    SelectTargets();
    Refresh();
}

void CDoReplace::Undo() {
    undone = 1;
    CVantoDoc& document = view->Document();
    // The new objects leave first because the old places were counted in a score without them.
    TakeOut(document, added_);
    // Places past the end stay past it: the new objects, put back, go last again.
    for (auto& placed : added_.held) placed.place = SIZE_MAX;
    document.PutBack(std::move(old_.held));
    old_.held.clear();
    targets = old_.refs;
    LayOutTargets();
    // The selection as it was, but for objects another view has taken away meanwhile.
    ObjectRefs selection = selectionBefore_;
    if (!document.HoldsAll(selection, selectionSerials_)) document.KeepHeld(selection);
    view->Selection() = std::move(selection);
    Refresh();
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

// Shifts relative to the current position, so Undo is the same step with both signs flipped: dx 5
// takes x from 10 to 15, and -5 takes it back. Reindex follows the loop because the page index
// still has the rects from before the move.
void CDoMove::MoveBy(double ddx, double ddy) {
    const int pageWidth = view->PageWidth();
    for (CMuObj* obj : targets) {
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

// Has to run before the first Redo, which restores from `after`.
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
    RestoreSnapshots(snapshots, targets);
    // Restored fields can change an object's extent, so layout and the page index are brought up
    // to date before the redraw.
    LayOutTargets();
    SelectTargets();
    Refresh();
}

}  // namespace tonvela
