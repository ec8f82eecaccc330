/*
 * Moves an index along a linear list of records, reverting or reapplying the one it crosses.
 */
#include "view/ViewHistory.h"

namespace tonvela {

bool ViewHistory::CanUndo() const { return index_ > 0 && (*this)[index_ - 1]->CanUndo(); }

bool ViewHistory::CanRedo() const { return index_ < static_cast<int>(size()) && (*this)[index_]->CanRedo(); }

void ViewHistory::Push(std::unique_ptr<CDoObj> record) {
    while (static_cast<int>(size()) > index_) TakeAt(size() - 1).reset();
    Append(std::move(record));
    while (size() > HISTORY_LIMIT) {
        TakeAt(0).reset();
        // Dropping the front shifts the rest down: at 101 records, index 100 becomes 99, still the
        // new record's position.
        --index_;
    }
}

void ViewHistory::Undo() {
    if (!CanUndo()) return;
    --index_;
    (*this)[index_]->Undo();
}

void ViewHistory::Redo() {
    if (!CanRedo()) return;
    CDoObj* record = (*this)[index_];
    ++index_;
    record->Redo();
}

}  // namespace tonvela
