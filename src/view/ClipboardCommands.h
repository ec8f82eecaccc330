#pragma once
// The clipboard commands of one view: copy, paste, delete and select all. Copy and paste go
// through the program's clipboard that every view shares; without one they stay disabled.
// A paste into the view that copied lies a little below and right of the copied objects.

#include "view/CommandTarget.h"
#include "view/ScoreClipboard.h"

namespace tonvela {

inline constexpr double PASTE_OFFSET = 0.01;

class CVantoView;

class ClipboardCommands : public CommandTarget {
public:
    explicit ClipboardCommands(CVantoView& view) : view_(view) {}

    void SetClipboard(ScoreClipboard* clipboard) { clipboard_ = clipboard; }

    bool UpdateCommand(int id, CommandState& state) const override;
    bool ExecuteCommand(int id) override;

    bool HasSelection() const;
    bool CanCopy() const { return clipboard_ && HasSelection(); }
    bool CanPaste() const { return clipboard_ && !clipboard_->objects.empty(); }

    void Copy();
    void Paste();
    void Delete();
    void SelectAll();

private:
    CVantoView& view_;
    ScoreClipboard* clipboard_ = nullptr;
};

}  // namespace tonvela
