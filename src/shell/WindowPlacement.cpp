#include "shell/WindowPlacement.h"

#include <QEvent>
#include <QMdiArea>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

#include "shell/ChildFrame.h"
#include "view/VantoView.h"

namespace tonvela {

namespace {

// The width of a score window whose view shows the page's whole width beside its vertical
// scroll bar.
int PageFittingWidth(const CChildFrame& frame) {
    const CVantoView& view = *frame.View();
    const int border = frame.style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, &frame);
    const int bar = view.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view.verticalScrollBar());
    return view.Geometry().pageWidth + 2 * border + 2 * view.frameWidth() + bar;
}

}  // namespace

WindowPlacement::WindowPlacement(QMdiArea& area) : QObject(&area), area_(area), viewport_(area.viewport()) {}

void WindowPlacement::Place(CChildFrame& frame) {
    const int cascade = static_cast<int>(area_.subWindowList().size()) - 1;
    // Placed by this, not by the area's own rule for windows nobody placed.
    PlaceNow(frame, cascade);
    frame.show();
    if (area_.isVisible()) return;
    // Until the main window shows, the area's size is not known.
    if (pending_.empty()) viewport_->installEventFilter(this);
    pending_.push_back({&frame, cascade, frame.geometry()});
}

bool WindowPlacement::eventFilter(QObject* watched, QEvent* event) {
    // Events reach the viewport also while the area is being destroyed: only the viewport's
    // own QWidget side is asked.
    if (watched != viewport_ || event->type() != QEvent::Resize || !viewport_->isVisible()) return false;
    std::erase_if(pending_, [](const Pending& p) { return !p.frame || p.frame->isMaximized() || p.frame->geometry() != p.placed; });
    for (Pending& p : pending_) {
        PlaceNow(*p.frame, p.cascade);
        p.placed = p.frame->geometry();
    }
    if (pending_.empty()) viewport_->removeEventFilter(this);
    return false;
}

void WindowPlacement::PlaceNow(CChildFrame& frame, int cascade) {
    const QSize area = viewport_->size();
    const int wide = std::max(320, area.width() * 3 / 4);
    const QSize size(std::clamp(PageFittingWidth(frame), wide, std::max(wide, area.width())),
                     std::max(240, area.height() * 3 / 4));
    frame.resize(size);
    // Back to the corner when the next step down the cascade would leave the area.
    const int step = frame.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &frame) + 4;
    if (cascade * step + size.width() > area.width() || cascade * step + size.height() > area.height()) cascade = 0;
    frame.move(cascade * step, cascade * step);
}

}  // namespace tonvela
