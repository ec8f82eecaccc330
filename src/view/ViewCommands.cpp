// The view's commands: a table from command id to what carries it out and its state queries.
#include <array>

#include "model/KindTable.h"
#include "resources/CommandIds.h"
#include "view/VantoView.h"

namespace tonvela {

namespace {

// These two are the enabled queries of the arrange commands. Arrange does not count the selection
// itself, so the minimum is enforced only on the way through ExecuteCommand.
bool SeveralSelected(const CVantoView& view) { return view.GetSelection().size() > 1; }
bool ThreeOrMoreSelected(const CVantoView& view) { return view.GetSelection().size() > 2; }

// With the command as a template argument, each instantiation is a plain function whose address
// fits the constexpr table, with nothing to capture.
template <ArrangeCommand command>
void RunArrange(CVantoView& view) {
    view.Arrange(command);
}

// clang-format off
constexpr auto VIEW_COMMANDS = std::to_array<Command<CVantoView>>({
    {cmd::ZOOM_IN,         [](CVantoView& v) { v.Zoom(ZoomStep::In); },        nullptr, nullptr},
    {cmd::ZOOM_OUT,        [](CVantoView& v) { v.Zoom(ZoomStep::Out); },       nullptr, nullptr},
    {cmd::ZOOM_ORIGINAL,   [](CVantoView& v) { v.Zoom(ZoomStep::Original); },  nullptr, nullptr},
    {cmd::ZOOM_WHOLE_PAGE, [](CVantoView& v) { v.Zoom(ZoomStep::WholePage); }, nullptr, nullptr},
    {cmd::ZOOM_FIT_WIDTH,  [](CVantoView& v) { v.Zoom(ZoomStep::FitWidth); },  nullptr, nullptr},
    {cmd::TOGGLE_GRID,     [](CVantoView& v) { v.ToggleGrid(); },    nullptr,
                           [](const CVantoView& v) { return v.IsGridShown(); }},
    {cmd::EDIT_UNDO,       [](CVantoView& v) { v.Undo(); },
                           [](const CVantoView& v) { return v.History().CanUndo(); }, nullptr},
    {cmd::EDIT_REDO,       [](CVantoView& v) { v.Redo(); },
                           [](const CVantoView& v) { return v.History().CanRedo(); }, nullptr},
    {cmd::ALIGN_LEFT,            RunArrange<ArrangeCommand::AlignLeft>,              SeveralSelected,     nullptr},
    {cmd::ALIGN_RIGHT,           RunArrange<ArrangeCommand::AlignRight>,             SeveralSelected,     nullptr},
    {cmd::ALIGN_TOP,             RunArrange<ArrangeCommand::AlignTop>,               SeveralSelected,     nullptr},
    {cmd::ALIGN_BOTTOM,          RunArrange<ArrangeCommand::AlignBottom>,            SeveralSelected,     nullptr},
    {cmd::DISTRIBUTE_HORIZONTAL, RunArrange<ArrangeCommand::DistributeHorizontally>, ThreeOrMoreSelected, nullptr},
    {cmd::DISTRIBUTE_VERTICAL,   RunArrange<ArrangeCommand::DistributeVertically>,   ThreeOrMoreSelected, nullptr},
    {cmd::SAME_WIDTH,            RunArrange<ArrangeCommand::SameWidth>,              SeveralSelected,     nullptr},
    {cmd::SAME_HEIGHT,           RunArrange<ArrangeCommand::SameHeight>,             SeveralSelected,     nullptr},
    {cmd::SAME_SIZE,             RunArrange<ArrangeCommand::SameSize>,               SeveralSelected,     nullptr},
    {cmd::BRING_BACK,            RunArrange<ArrangeCommand::BringBack>,              nullptr,             nullptr},
});
// clang-format on

constexpr CommandTable<CVantoView> COMMANDS{VIEW_COMMANDS};

// The kind that an insert-symbol command creates, or -1.
int KindOfInsertCommand(int id) {
    // An insertCommand of 0 marks a kind without a command; without that test, id 0 would match
    // the first such kind. Callers test for >= 0, so kind 0 remains valid.
    for (const KindInfo& info : AllKinds())
        if (info.insertCommand != 0 && info.insertCommand == id) return info.kind;
    return -1;
}

}  // namespace

// Answers whether the id is known here, and fills the state if so. The first owner that accepts
// the id ends the search; insert commands get a default state without any query.
bool CVantoView::UpdateCommand(int id, CommandState& state) const {
    if (KindOfInsertCommand(id) >= 0) {
        state = CommandState{};
        return true;
    }
    // The view's own commands, then those of the clipboard and of printing.
    return COMMANDS.Update(*this, id, state) || clipboardCommands_.UpdateCommand(id, state) ||
           printing_.UpdateCommand(id, state);
}

bool CVantoView::ExecuteCommand(int id) {
    CommandState state;
    // False tells the caller that the id is unknown here, whereas a disabled command counts as
    // handled and returns true.
    if (!UpdateCommand(id, state)) return false;
    // A disabled command never runs, however it was invoked.
    if (!state.enabled) return true;
    // Follows the same order of owners as UpdateCommand. That call has already accepted the id, so
    // what the table and the clipboard decline is left to printing, and its answer is not needed.
    if (const int kind = KindOfInsertCommand(id); kind >= 0)
        InsertSymbol(kind);
    else if (!COMMANDS.Execute(*this, id) && !clipboardCommands_.ExecuteCommand(id))
        printing_.ExecuteCommand(id);
    // Zoom and ToggleGrid do not emit this themselves, so the check mark of the grid command is
    // refreshed from here.
    emit CommandStateChanged();
    return true;
}

void CVantoView::Zoom(ZoomStep step) {
    const double zoom = ZoomAfter(step, geometry_, viewport()->width(), viewport()->height());
    if (zoom == geometry_.zoom) return;
    // The new zoom has to be stored before RebuildCanvas, which computes the page size and scroll
    // ranges from it.
    geometry_.zoom = zoom;
    RebuildCanvas();
    RedrawCanvas();
}

void CVantoView::ToggleGrid() {
    showGrid_ = !showGrid_;
    // The grid is rendered into the page images, so they must go stale, but geometry and layout do
    // not depend on it and no rebuild is needed.
    RedrawCanvas();
}

}  // namespace tonvela
