// The view's history and the editing commands that record changes: insert, paste,
// delete, undo and redo, plus copy, which records nothing.
#include "document/PageFit.h"
#include "view/PageRenderer.h"
#include "view/ScreenMetrics.h"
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

void CVantoView::OnDocumentChanged() {
    // Objects another view removed leave this view's selection. They may be freed, so their
    // frames are not toggled: the whole window is composed again below.
    document_->KeepHeld(selection_);
    if (PageGeometry::Compute(ScreenWidth(), geometry_.zoom, document_->pageCount).pageCount != geometry_.pageCount)
        RebuildCanvas();
    RedrawCanvas();
    emit CommandStateChanged();
}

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

void CVantoView::Copy() {
    if (!CanCopy()) return;
    clipboard_->objects.DeleteAll();
    CloneObjects(clipboard_->objects, selection_);
    clipboard_->source = this;
}

void CVantoView::Paste() {
    if (!CanPaste()) return;
    SetSelection({});
    CMuList clones;
    CloneObjects(clones, clipboard_->objects);
    const bool offset = clipboard_->source == this;
    const int pageWidth = PageWidth();
    auto record = std::make_unique<CDoAdd>();
    for (std::unique_ptr<CMuObj>& obj : clones.ReleaseAll()) {
        if (offset) {
            obj->x += PASTE_OFFSET;
            obj->y += PASTE_OFFSET;
            obj->Layout(pageWidth);
        }
        record->Hold(std::move(obj));
    }
    if (record->Targets().empty()) return;
    Record(std::move(record));
}

void CVantoView::Delete() {
    if (selection_.empty()) return;
    Record(std::make_unique<CDoDel>(selection_));
}

}  // namespace tonvela
