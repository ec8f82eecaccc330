// The view's commands: a table from command id to handler and state queries.
#include <array>

#include "resources/CommandIds.h"
#include "view/VantoView.h"

namespace tonvela {

namespace {

struct ViewCommand {
    int id;
    void (CVantoView::*run)();
    bool (CVantoView::*checked)() const;  // null for commands without a check mark
};

// clang-format off
constexpr std::array<ViewCommand, 6> VIEW_COMMANDS = {{
    {cmd::ZOOM_IN,         &CVantoView::ZoomIn,        nullptr},
    {cmd::ZOOM_OUT,        &CVantoView::ZoomOut,       nullptr},
    {cmd::ZOOM_ORIGINAL,   &CVantoView::ZoomOriginal,  nullptr},
    {cmd::ZOOM_WHOLE_PAGE, &CVantoView::ZoomWholePage, nullptr},
    {cmd::ZOOM_FIT_WIDTH,  &CVantoView::ZoomFitWidth,  nullptr},
    {cmd::TOGGLE_GRID,     &CVantoView::ToggleGrid,    &CVantoView::IsGridShown},
}};
// clang-format on

const ViewCommand* FindCommand(int id) {
    for (const ViewCommand& command : VIEW_COMMANDS)
        if (command.id == id) return &command;
    return nullptr;
}

}  // namespace

bool CVantoView::UpdateCommand(int id, CommandState& state) const {
    const ViewCommand* command = FindCommand(id);
    if (!command) return false;
    state.enabled = true;
    state.checkable = command->checked != nullptr;
    state.checked = command->checked && (this->*command->checked)();
    return true;
}

bool CVantoView::ExecuteCommand(int id) {
    const ViewCommand* command = FindCommand(id);
    if (!command) return false;
    (this->*command->run)();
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
