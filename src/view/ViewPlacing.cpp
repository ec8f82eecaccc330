// Placing ready-made objects in a score (a song set from the shorthand) and bringing them
// into view.
#include <QScrollBar>

#include <algorithm>

#include "view/VantoView.h"

namespace tonvela {

void CVantoView::AddObjects(std::vector<std::unique_ptr<CMuObj>> objects) {
    if (objects.empty()) return;
    SetSelection({});
    const int pageWidth = PageWidth();
    auto record = std::make_unique<CDoAdd>();
    objects.front()->Layout(pageWidth);
    Rect all = objects.front()->rect;
    for (auto& object : objects) {
        object->Layout(pageWidth);
        all = {std::min(all.left, object->rect.left), std::min(all.top, object->rect.top),
               std::max(all.right, object->rect.right), std::max(all.bottom, object->rect.bottom)};
        record->Hold(std::move(object));
    }
    Record(std::move(record));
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
