#pragma once
// The undo history of one view: its records, oldest first, and how many of them are applied
// (the index). Reads like a list of the records; changes only through Push, Undo and Redo.

#include <memory>

#include "document/UndoRecords.h"
#include "model/MuList.h"

namespace tonvela {

inline constexpr int HISTORY_LIMIT = 100;

class ViewHistory : private OwningList<CDoObj> {
public:
    using OwningList::back;
    using OwningList::begin;
    using OwningList::empty;
    using OwningList::end;
    using OwningList::operator[];
    using OwningList::size;

    // The number of records at the front that are applied.
    int Index() const { return index_; }
    bool CanUndo() const;
    bool CanRedo() const;

    // Drops the redo tail, appends the record and trims the history to HISTORY_LIMIT. It
    // neither applies the record nor moves the index, apart from the trimming.
    void Push(std::unique_ptr<CDoObj> record);
    // Reverts the last applied record, or applies the first one that is not, when it can.
    void Undo();
    void Redo();

private:
    int index_ = 0;
};

}  // namespace tonvela
