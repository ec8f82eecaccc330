// The view's history and what records meet there: the page width, the page-count fit,
// the other views of the document; and inserting a symbol, undo and redo.
#include "document/PageFit.h"
#include "view/VantoView.h"

namespace tonvela {

int CVantoView::PageWidth() {
    EnsureLayout();
    return geometry_.pageWidth;
}

void CVantoView::FitPageCount() {
    EnsureLayout();
    if (tonvela::FitPageCount(*document_, geometry_.pageHeight)) RebuildCanvas();
}

void CVantoView::NotifyOtherViews() { document_->NotifyChanged(this); }

void CVantoView::Record(std::unique_ptr<CDoObj> record) {
    record->SetView(this);
    PushRecord(std::move(record));
    Redo();
}

void CVantoView::Undo() { history_.Undo(); }

void CVantoView::Redo() { history_.Redo(); }

void CVantoView::InsertSymbol(int kind) {
    std::unique_ptr<CMuObj> obj = CreateByKind(kind);
    if (!obj) return;
    SetSelection({});
    const int pageWidth = PageWidth();
    const Point scroll = GetScrollPosition();
    // The new object lies 0.01 page widths inside the top-left corner of the shown part.
    obj->x += static_cast<double>(scroll.x) / pageWidth;
    obj->y += static_cast<double>(scroll.y) / pageWidth;
    obj->Layout(pageWidth);
    auto record = std::make_unique<CDoAdd>();
    record->Hold(std::move(obj));
    Record(std::move(record));
}

}  // namespace tonvela
