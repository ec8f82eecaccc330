// The mouse on the page view: what lies under a point, the cursor that shows it, and the
// left-button events, which the view's drag carries out.
#include <QMouseEvent>

#include <array>
#include <cmath>

#include "view/VantoView.h"

namespace tonvela {

namespace {

// The Qt cursor of every cursor kind, in the order of CursorKind.
constexpr std::array<Qt::CursorShape, 4> QT_CURSORS = {Qt::ArrowCursor, Qt::SizeAllCursor, Qt::SizeVerCursor,
                                                        Qt::SizeHorCursor};

// The pixel under the pointer, in client coordinates; negative outside the left and top.
Point ClientPoint(const QMouseEvent* event) {
    const QPointF p = event->position();
    return {static_cast<int>(std::floor(p.x())), static_cast<int>(std::floor(p.y()))};
}

bool Held(const QMouseEvent* event, Qt::KeyboardModifier key) { return event->modifiers().testFlag(key); }

}  // namespace

int CVantoView::HitTest(Point client, CMuObj*& obj) {
    EnsureLayout();
    const Point p = Placement().ClientToPage(client);
    for (CMuObj* selected : selection_)
        if (const int hit = HitTestObject(p, *selected); hit != HIT_NONE) {
            obj = selected;
            return hit;
        }
    // Only objects that reach the rows around the point can lie under it; the index gives
    // them in drawing order, so the first hit is the one a walk of the whole score finds.
    for (CMuObj* candidate : document_->ObjectsReaching(p.y - 1, p.y + 2))
        if (const int hit = HitTestObject(p, *candidate); hit != HIT_NONE) {
            obj = candidate;
            return hit;
        }
    return HIT_NONE;
}

int CVantoView::SelectionIndex(const CMuObj* obj) const {
    const auto it = std::find(selection_.begin(), selection_.end(), obj);
    return it == selection_.end() ? -1 : static_cast<int>(it - selection_.begin());
}

void CVantoView::UpdateCursor(int hit, const CMuObj* obj) {
    const CursorKind kind = obj ? CursorFor(hit, CapabilitiesOf(*obj)) : CursorKind::Arrow;
    const Qt::CursorShape shape = QT_CURSORS[static_cast<std::size_t>(kind)];
    if (viewport()->cursor().shape() != shape) viewport()->setCursor(shape);
}

void CVantoView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    drag_.Press(ClientPoint(event), Held(event, Qt::ControlModifier));
}

void CVantoView::mouseMoveEvent(QMouseEvent* event) {
    const Point p = ClientPoint(event);
    if (!event->buttons().testFlag(Qt::LeftButton)) {
        CMuObj* obj = nullptr;
        const int hit = HitTest(p, obj);
        UpdateCursor(hit, hit == HIT_NONE ? nullptr : obj);
        // The release went elsewhere: the drag is over, without a record.
        drag_.Abandon();
        return;
    }
    drag_.Track(p, Held(event, Qt::ShiftModifier));
}

void CVantoView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mouseReleaseEvent(event);
        return;
    }
    drag_.Release(ClientPoint(event), Held(event, Qt::ShiftModifier), Held(event, Qt::ControlModifier));
}

void CVantoView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    drag_.DoubleClick();
}

void CVantoView::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    // Another window took the keyboard, and with it the pointer: the drag is broken off.
    drag_.Abandon();
}

bool CVantoView::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::UngrabMouse) drag_.Abandon();
    return QAbstractScrollArea::viewportEvent(event);
}

}  // namespace tonvela
