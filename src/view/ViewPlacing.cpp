// Placing ready-made objects in a score (a song set from the shorthand), or putting them in
// place of others (a song set again), and bringing them into view.
#include <QScrollBar>

#include <algorithm>
#include <cstdint>

#include "view/VantoView.h"

namespace tonvela {

namespace {

// Lays `objects` out at `pageWidth` and answers the rectangle that holds them all.
Rect LayOutAll(const std::vector<std::unique_ptr<CMuObj>>& objects, int pageWidth) {
    objects.front()->Layout(pageWidth);
    Rect all = objects.front()->rect;
    for (const auto& object : objects) {
        object->Layout(pageWidth);
        all = {std::min(all.left, object->rect.left), std::min(all.top, object->rect.top),
               std::max(all.right, object->rect.right), std::max(all.bottom, object->rect.bottom)};
    }
    return all;
}

}  // namespace

void CVantoView::AddObjects(std::vector<std::unique_ptr<CMuObj>> objects) {
    if (objects.empty()) return;
    SetSelection({});
    const Rect all = LayOutAll(objects, PageWidth());
    auto record = std::make_unique<CDoAdd>();
    for (auto& object : objects) record->Hold(std::move(object));
    Record(std::move(record));
    ShowPlaced(all);
}

bool CVantoView::ReplaceObjects(const ObjectRefs& old, std::vector<std::unique_ptr<CMuObj>> objects) {
    std::vector<std::uint64_t> serials;
    for (const CMuObj* obj : old) serials.push_back(obj->serial);
    if (objects.empty() || old.empty() || !document_->HoldsAll(old, serials)) return false;
    const Rect all = LayOutAll(objects, PageWidth());
    const ObjectRefs before = selection_;
    // The frames of the selection go before the record sets the new one behind them.
    SetSelection({});
    Record(std::make_unique<CDoReplace>(old, std::move(objects), before));
    ShowPlaced(all);
    return true;
}

void CVantoView::ShowPlaced(const Rect& all) {
    // The pages may have grown: the scroll range must cover them before scrolling.
    UpdateScrollBars();
    ScrollIntoView(all);
    emit CommandStateChanged();
}

void CVantoView::ScrollIntoView(const Rect& r) {
    const QSize client = viewport()->size();
    const auto scrollAxis = [](QScrollBar* bar, int low, int high, int extent) {
        const int shown = bar->value();
        if (low >= shown && high <= shown + extent) return;
        // Too large to show whole, or above: its start at the top; below: its end at the bottom.
        bar->setValue(high - low > extent || low < shown ? low : high - extent);
    };
    scrollAxis(horizontalScrollBar(), r.left, r.right, client.width());
    scrollAxis(verticalScrollBar(), r.top, r.bottom, client.height());
}

}  // namespace tonvela
