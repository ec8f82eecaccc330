// The arrange commands on the view's selection: each is one edit of the selected objects,
// recorded as one step, and nothing is recorded when nothing moved or changed size.
#include <array>

#include "view/Arrange.h"
#include "view/VantoView.h"

namespace tonvela {

namespace {

void AlignSelection(CVantoView& view, AlignSide side) {
    view.EditSelection([&view, side] { return Align(view.GetSelection(), side); });
}

void DistributeSelection(CVantoView& view, Axis axis) {
    ObjectRefs sorted = view.GetSelection();
    // When something moved, the step selects its objects in their old order; otherwise the
    // selection is left in the sorted order.
    if (!view.EditSelection([&sorted, axis] { return Distribute(sorted, axis); })) view.SetSelection(sorted);
}

void SizeSelection(CVantoView& view, SizeMode mode) {
    view.EditSelection([&view, mode] { return MakeSameSize(view.GetSelection(), mode); });
}

void BringBackSelection(CVantoView& view) {
    // The selection becomes what lies off the page, so the user sees what was brought back;
    // with nothing off the page it is simply emptied.
    view.SetSelection(FindOutOfBounds(view.GetDocument().objects.Refs()));
    view.EditSelection([&view] { return BringBack(view.GetSelection()); });
}

using ArrangeStep = void (*)(CVantoView& view);

// What each command does, in the order of ArrangeCommand.
constexpr std::array<ArrangeStep, 10> ARRANGE_STEPS = {
    [](CVantoView& v) { AlignSelection(v, AlignSide::Left); },
    [](CVantoView& v) { AlignSelection(v, AlignSide::Right); },
    [](CVantoView& v) { AlignSelection(v, AlignSide::Top); },
    [](CVantoView& v) { AlignSelection(v, AlignSide::Bottom); },
    [](CVantoView& v) { DistributeSelection(v, Axis::Horizontal); },
    [](CVantoView& v) { DistributeSelection(v, Axis::Vertical); },
    [](CVantoView& v) { SizeSelection(v, SizeMode::Width); },
    [](CVantoView& v) { SizeSelection(v, SizeMode::Height); },
    [](CVantoView& v) { SizeSelection(v, SizeMode::Both); },
    BringBackSelection,
};

}  // namespace

void CVantoView::Arrange(ArrangeCommand command) { ARRANGE_STEPS[static_cast<std::size_t>(command)](*this); }

}  // namespace tonvela
