/*
 * Maps four edit command ids to methods of one view's command object through a constant table. The
 * table consults the same conditions to report a command's state and to run it, and the methods
 * check them again for direct callers. Objects cross the clipboard as clones in both directions,
 * while paste and delete reach the view as record objects passed to its Record method.
 */
#include "view/ClipboardCommands.h"

#include <array>
#include <memory>

#include "resources/CommandIds.h"
#include "view/VantoView.h"

namespace tonvela {

namespace {

// clang-format off
constexpr auto CLIPBOARD_COMMANDS = std::to_array<Command<ClipboardCommands>>({
    {cmd::EDIT_COPY,       [](ClipboardCommands& c) { c.Copy(); },
                           [](const ClipboardCommands& c) { return c.CanCopy(); },      nullptr},
    {cmd::EDIT_PASTE,      [](ClipboardCommands& c) { c.Paste(); },
                           [](const ClipboardCommands& c) { return c.CanPaste(); },     nullptr},
    {cmd::EDIT_DELETE,     [](ClipboardCommands& c) { c.Delete(); },
                           [](const ClipboardCommands& c) { return c.HasSelection(); }, nullptr},
    {cmd::EDIT_SELECT_ALL, [](ClipboardCommands& c) { c.SelectAll(); }, nullptr, nullptr},
});
// clang-format on

constexpr CommandTable<ClipboardCommands> COMMANDS{CLIPBOARD_COMMANDS};

}  // namespace

bool ClipboardCommands::UpdateCommand(int id, CommandState& state) const { return COMMANDS.Update(*this, id, state); }

bool ClipboardCommands::ExecuteCommand(int id) { return COMMANDS.Execute(*this, id); }

bool ClipboardCommands::HasSelection() const { return !view_.GetSelection().empty(); }

void ClipboardCommands::Copy() {
    if (!CanCopy()) return;
    // Emptied only after the check, so a copy with nothing selected leaves the earlier contents in
    // place.
    clipboard_->objects.DeleteAll();
    CloneObjects(clipboard_->objects, view_.GetSelection());
    clipboard_->source = &view_;
}

void ClipboardCommands::Paste() {
    if (!CanPaste()) return;
    view_.SetSelection({});
    CMuList clones;
    CloneObjects(clones, clipboard_->objects);
    // The shift is applied to fresh clones, not to the clipboard's objects, so pastes do not add
    // up: an object copied at x 0.30 lands at 0.31 each time.
    const bool offset = clipboard_->source == &view_;
    const int pageWidth = view_.PageWidth();
    auto record = std::make_unique<CDoAdd>();
    for (std::unique_ptr<CMuObj>& obj : clones.ReleaseAll()) {
        if (offset) {
            obj->x += PASTE_OFFSET;
            obj->y += PASTE_OFFSET;
            obj->Layout(pageWidth);
        }
        record->Hold(std::move(obj));
    }
    // With nothing held no record is made, though the selection has already been cleared.
    if (record->Targets().empty()) return;
    view_.Record(std::move(record));
}

void ClipboardCommands::Delete() {
    if (!HasSelection()) return;
    view_.Record(std::make_unique<CDoDel>(view_.GetSelection()));
}

void ClipboardCommands::SelectAll() { view_.SetSelection(view_.GetDocument().objects.Refs()); }

}  // namespace tonvela
