// The arrange commands on the view's selection: each is one edit of the selected objects,
// recorded as one step, and nothing is recorded when nothing moved or changed size.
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

}  // namespace

void CVantoView::AlignLeft() { AlignSelection(*this, AlignSide::Left); }
void CVantoView::AlignRight() { AlignSelection(*this, AlignSide::Right); }
void CVantoView::AlignTop() { AlignSelection(*this, AlignSide::Top); }
void CVantoView::AlignBottom() { AlignSelection(*this, AlignSide::Bottom); }
void CVantoView::DistributeHorizontally() { DistributeSelection(*this, Axis::Horizontal); }
void CVantoView::DistributeVertically() { DistributeSelection(*this, Axis::Vertical); }
void CVantoView::SameWidth() { SizeSelection(*this, SizeMode::Width); }
void CVantoView::SameHeight() { SizeSelection(*this, SizeMode::Height); }
void CVantoView::SameSize() { SizeSelection(*this, SizeMode::Both); }

void CVantoView::BringBackOutOfBounds() {
    // The selection becomes what lies off the page, so the user sees what was brought back;
    // with nothing off the page it is simply emptied.
    SetSelection(FindOutOfBounds(document_->objects.Refs()));
    EditSelection([this] { return BringBack(selection_); });
}

}  // namespace tonvela
