// Mouse editing on the page view: a press selects (Ctrl toggles), a drag of a body moves the
// selection, a drag of an edge resizes that object, a press on empty page area drags a
// rubber band. While the button is held only XOR outlines change on the window; the score
// changes once, at the release, through one undo record.
#include <QMouseEvent>

#include <array>
#include <cmath>
#include <unordered_set>

#include "view/ResizeRules.h"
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

// Whether two half-open rectangles share at least one pixel.
bool Intersect(const Rect& a, const Rect& b) {
    return std::max(a.left, b.left) < std::min(a.right, b.right) && std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

}  // namespace

int CVantoView::HitTest(Point client, CMuObj*& obj) {
    EnsureLayout();
    const Point p = ClientToPage(client);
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
    const Point p = ClientPoint(event);
    const bool ctrl = Held(event, Qt::ControlModifier);
    AbandonDrag();  // a press whose release never came

    // The view holds the pointer until the release (Qt grabs it for the pressed widget).
    press_.captured = true;
    press_.drag.Start(p);
    press_.doubleClicked = false;
    press_.rubberBand = false;
    press_.selectionBefore = selection_;

    CMuObj* found = nullptr;
    press_.pressedHit = HitTest(p, found);
    press_.pressedObject = found;

    // The frames of the objects that leave or join the selection toggle; the others stay.
    ObjectRefs selection = selection_;
    if (press_.pressedHit == HIT_NONE) {
        if (!ctrl) selection.clear();
        press_.rubberBand = true;
    } else if (const int i = SelectionIndex(found); !ctrl) {
        // An object already selected keeps the selection, so that a drag moves all of it.
        if (i < 0) selection = {found};
    } else if (i < 0) {
        selection.push_back(found);
    } else {
        selection.erase(selection.begin() + i);
    }
    SetSelection(std::move(selection));
}

void CVantoView::mouseMoveEvent(QMouseEvent* event) {
    const Point p = ClientPoint(event);
    const bool buttonDown = event->buttons().testFlag(Qt::LeftButton);
    if (!buttonDown) {
        CMuObj* obj = nullptr;
        const int hit = HitTest(p, obj);
        UpdateCursor(hit, hit == HIT_NONE ? nullptr : obj);
        // The release went elsewhere: the drag is over, without a record.
        AbandonDrag();
        return;
    }
    if (!press_.captured) return;
    if (press_.rubberBand) {
        TrackBand(p);
        return;
    }
    if (press_.doubleClicked || selection_.empty()) return;
    if (press_.pressedHit == HIT_BODY)
        TrackMove(p, Held(event, Qt::ShiftModifier));
    else
        TrackResize(p);
}

void CVantoView::TrackBand(Point p) {
    // The old band goes off, the new one on.
    ToggleDragOutlines();
    press_.drag.Track(p);
    ToggleDragOutlines();

    const Point a = ClientToPage(press_.drag.start);
    const Point b = ClientToPage(press_.drag.current);
    const Rect band{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    if (band.Width() == 0 || band.Height() == 0) return;

    // The band replaces the selection: selected objects it misses leave, in place; objects
    // it newly covers join at the end, in drawing order.
    ObjectRefs candidates = document_->ObjectsReaching(band.top, band.bottom);  // in drawing order
    std::erase_if(candidates, [&band](const CMuObj* obj) { return !Intersect(obj->rect, band); });
    std::unordered_set<const CMuObj*> covered(candidates.begin(), candidates.end());
    ObjectRefs selection;
    for (CMuObj* obj : selection_)
        if (covered.erase(obj)) selection.push_back(obj);
    for (CMuObj* obj : candidates)
        if (covered.contains(obj)) selection.push_back(obj);
    SetSelection(std::move(selection));
}

void CVantoView::TrackMove(Point p, bool shift) {
    // With Shift the move keeps to the axis the pointer went further along; a tie is horizontal.
    const Point start = press_.drag.start;
    Point target = p;
    if (shift) {
        if (std::abs(p.x - start.x) < std::abs(p.y - start.y))
            target.x = start.x;
        else
            target.y = start.y;
    }
    // The frames at the old displacement go off, those at the new one on; the objects stay.
    ToggleDragOutlines();
    press_.drag.Track(target);
    ToggleDragOutlines();
}

void CVantoView::TrackResize(Point p) {
    if (!Resizing()) return;
    // The proposed rectangle at the old displacement goes off, the new one on. Shift has no
    // effect on resizing.
    ToggleDragOutlines();
    press_.drag.Track(p);
    ToggleDragOutlines();
}

void CVantoView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mouseReleaseEvent(event);
        return;
    }
    if (!press_.captured) return;
    const bool resizing = Resizing();
    // Every outline of the drag goes off: the band at its last corners, or the frames where
    // the last move showed them.
    AbandonDrag();
    press_.drag.Track(ClientPoint(event));

    const bool plainPress = !press_.rubberBand && !press_.doubleClicked;
    if (plainPress && !selection_.empty() && press_.drag.HasMoved()) {
        if (press_.pressedHit == HIT_BODY)
            RecordDragMove(press_.drag.Displacement(), Held(event, Qt::ShiftModifier));
        else if (resizing)
            RecordResize(press_.drag.Displacement());
    }

    // A click that did not drag, on one member of a larger selection, selects that one alone.
    const CMouseMove& drag = press_.drag;
    const bool clicked = !drag.moved || drag.current == drag.start;
    if (plainPress && selection_.size() > 1 && clicked && !Held(event, Qt::ControlModifier) &&
        document_->objects.Contains(press_.pressedObject))
        SetSelection({press_.pressedObject});
}

void CVantoView::RecordDragMove(Point d, bool shift) {
    if (shift) (std::abs(d.x) >= std::abs(d.y) ? d.y : d.x) = 0;
    const double pageWidth = PageWidth();
    Record(std::make_unique<CDoMove>(selection_, d.x / pageWidth, d.y / pageWidth));
    emit CommandStateChanged();
}

void CVantoView::RecordResize(Point d) {
    CMuObj& obj = *press_.pressedObject;
    const ResizeRule rule = ResizeRuleOf(obj, press_.pressedHit);
    const int across = press_.pressedHit == HIT_TOP || press_.pressedHit == HIT_BOTTOM ? d.y : d.x;
    const double u = static_cast<double>(across) / PageWidth();
    // A drag along the edge changes nothing and records nothing.
    EditSelection([&] {
        if (across == 0) return false;
        const ObjectBox before{obj.x, obj.y, obj.cx, obj.cy};
        const ObjectBox after = ResizedBox(before, u, rule);
        obj.x = after.x;
        obj.y = after.y;
        obj.cx = after.cx;
        obj.cy = after.cy;
        return after != before;
    });
}

void CVantoView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // The second click of a double click neither holds the pointer nor changes the selection:
    // what its press did is taken back, and the drag and release that follow do nothing.
    if (press_.captured) {
        AbandonDrag();
        ObjectRefs before = std::move(press_.selectionBefore);
        document_->KeepHeld(before);
        SetSelection(std::move(before));
    }
    press_.doubleClicked = true;
}

void CVantoView::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    // Another window took the keyboard, and with it the pointer: the drag is broken off.
    AbandonDrag();
}

bool CVantoView::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::UngrabMouse) AbandonDrag();
    return QAbstractScrollArea::viewportEvent(event);
}

}  // namespace tonvela
