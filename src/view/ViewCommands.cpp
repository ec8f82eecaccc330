// The view's commands: a table from command id to handler and state queries.
#include <array>

#include "model/KindTable.h"
#include "resources/CommandIds.h"
#include "view/VantoView.h"

namespace tonvela {

namespace {

struct ViewCommand {
    int id;
    void (CVantoView::*run)();
    bool (CVantoView::*enabled)() const;  // null: always enabled
    bool (CVantoView::*checked)() const;  // null: no check mark
};

// clang-format off
constexpr auto VIEW_COMMANDS = std::to_array<ViewCommand>({
    {cmd::ZOOM_IN,         &CVantoView::ZoomIn,        nullptr,                   nullptr},
    {cmd::ZOOM_OUT,        &CVantoView::ZoomOut,       nullptr,                   nullptr},
    {cmd::ZOOM_ORIGINAL,   &CVantoView::ZoomOriginal,  nullptr,                   nullptr},
    {cmd::ZOOM_WHOLE_PAGE, &CVantoView::ZoomWholePage, nullptr,                   nullptr},
    {cmd::ZOOM_FIT_WIDTH,  &CVantoView::ZoomFitWidth,  nullptr,                   nullptr},
    {cmd::TOGGLE_GRID,     &CVantoView::ToggleGrid,    nullptr,                   &CVantoView::IsGridShown},
    {cmd::EDIT_UNDO,       &CVantoView::Undo,          &CVantoView::CanUndo,      nullptr},
    {cmd::EDIT_REDO,       &CVantoView::Redo,          &CVantoView::CanRedo,      nullptr},
    {cmd::EDIT_COPY,       &CVantoView::Copy,          &CVantoView::CanCopy,      nullptr},
    {cmd::EDIT_PASTE,      &CVantoView::Paste,         &CVantoView::CanPaste,     nullptr},
    {cmd::EDIT_DELETE,     &CVantoView::Delete,        &CVantoView::HasSelection, nullptr},
    {cmd::EDIT_SELECT_ALL, &CVantoView::SelectAll,     nullptr,                   nullptr},
    {cmd::ALIGN_LEFT,            &CVantoView::AlignLeft,              &CVantoView::HasSeveralSelected,     nullptr},
    {cmd::ALIGN_RIGHT,           &CVantoView::AlignRight,             &CVantoView::HasSeveralSelected,     nullptr},
    {cmd::ALIGN_TOP,             &CVantoView::AlignTop,               &CVantoView::HasSeveralSelected,     nullptr},
    {cmd::ALIGN_BOTTOM,          &CVantoView::AlignBottom,            &CVantoView::HasSeveralSelected,     nullptr},
    {cmd::DISTRIBUTE_HORIZONTAL, &CVantoView::DistributeHorizontally, &CVantoView::HasThreeOrMoreSelected, nullptr},
    {cmd::DISTRIBUTE_VERTICAL,   &CVantoView::DistributeVertically,   &CVantoView::HasThreeOrMoreSelected, nullptr},
    {cmd::SAME_WIDTH,            &CVantoView::SameWidth,              &CVantoView::HasSeveralSelected,     nullptr},
    {cmd::SAME_HEIGHT,           &CVantoView::SameHeight,             &CVantoView::HasSeveralSelected,     nullptr},
    {cmd::SAME_SIZE,             &CVantoView::SameSize,               &CVantoView::HasSeveralSelected,     nullptr},
    {cmd::BRING_BACK,            &CVantoView::BringBackOutOfBounds,   nullptr,                             nullptr},
});
// clang-format on

const ViewCommand* FindCommand(int id) {
    for (const ViewCommand& command : VIEW_COMMANDS)
        if (command.id == id) return &command;
    return nullptr;
}

// The kind that an insert-symbol command creates, or -1.
int KindOfInsertCommand(int id) {
    for (const KindInfo& info : AllKinds())
        if (info.insertCommand != 0 && info.insertCommand == id) return info.kind;
    return -1;
}

}  // namespace

bool CVantoView::UpdateCommand(int id, CommandState& state) const {
    if (KindOfInsertCommand(id) >= 0) {
        state = CommandState{};
        return true;
    }
    const ViewCommand* command = FindCommand(id);
    if (!command) return false;
    state.enabled = !command->enabled || (this->*command->enabled)();
    state.checkable = command->checked != nullptr;
    state.checked = command->checked && (this->*command->checked)();
    return true;
}

bool CVantoView::ExecuteCommand(int id) {
    if (const int kind = KindOfInsertCommand(id); kind >= 0) {
        InsertSymbol(kind);
    } else {
        const ViewCommand* command = FindCommand(id);
        if (!command) return false;
        // A disabled command never runs, however it was invoked.
        if (command->enabled && !(this->*command->enabled)()) return true;
        (this->*command->run)();
    }
    emit CommandStateChanged();
    return true;
}

void CVantoView::SetZoom(double zoom) {
    if (zoom == zoom_) return;
    zoom_ = zoom;
    RebuildCanvas();
    RedrawCanvas();
}

void CVantoView::ZoomIn() {
    if (zoom_ < ZOOM_MAX) SetZoom(std::min(zoom_ + ZOOM_STEP, ZOOM_MAX));
}

void CVantoView::ZoomOut() {
    if (zoom_ > ZOOM_MIN) SetZoom(std::max(zoom_ - ZOOM_STEP, ZOOM_MIN));
}

void CVantoView::ZoomOriginal() { SetZoom(ZOOM_DEFAULT); }

// Whole page and fit width have no upper limit; a result not above the minimum (or not a
// number, for an empty window) becomes the minimum.
void CVantoView::ZoomWholePage() {
    const double zoom = viewport()->height() * zoom_ / geometry_.pageHeight;
    SetZoom(zoom > ZOOM_MIN ? zoom : ZOOM_MIN);
}

void CVantoView::ZoomFitWidth() {
    const double zoom = viewport()->width() * zoom_ / geometry_.pageWidth;
    SetZoom(zoom > ZOOM_MIN ? zoom : ZOOM_MIN);
}

void CVantoView::ToggleGrid() {
    showGrid_ = !showGrid_;
    RedrawCanvas();
}

}  // namespace tonvela
