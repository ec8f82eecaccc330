#include "view/ViewDrag.h"

#include <cstdlib>
#include <unordered_set>

#include "view/ResizeRules.h"
#include "view/VantoView.h"
#include "view/ViewSurface.h"
#include "view/XorFrames.h"

namespace tonvela {

namespace {

// Whether two half-open rectangles share at least one pixel.
bool Intersect(const Rect& a, const Rect& b) {
    return std::max(a.left, b.left) < std::min(a.right, b.right) && std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

}  // namespace

void ViewDrag::Press(Point p, bool ctrl) {
    Abandon();  // a press whose release never came

    // The view holds the pointer until the release (Qt grabs it for the pressed widget).
    press_.captured = true;
    press_.drag.Start(p);
    press_.doubleClicked = false;
    press_.rubberBand = false;
    press_.selectionBefore = view_.GetSelection();

    CMuObj* found = nullptr;
    press_.pressedHit = view_.HitTest(p, found);
    press_.pressedObject = found;

    // The frames of the objects that leave or join the selection toggle; the others stay.
    ObjectRefs selection = view_.GetSelection();
    if (press_.pressedHit == HIT_NONE) {
        if (!ctrl) selection.clear();
        press_.rubberBand = true;
    } else if (const int i = view_.SelectionIndex(found); !ctrl) {
        // An object already selected keeps the selection, so that a drag moves all of it.
        if (i < 0) selection = {found};
    } else if (i < 0) {
        selection.push_back(found);
    } else {
        selection.erase(selection.begin() + i);
    }
    view_.SetSelection(std::move(selection));
}

void ViewDrag::Track(Point p, bool shift) {
    if (!press_.captured) return;
    if (press_.rubberBand) {
        TrackBand(p);
        return;
    }
    if (press_.doubleClicked || view_.GetSelection().empty()) return;
    if (press_.pressedHit == HIT_BODY)
        TrackMove(p, shift);
    else
        TrackResize(p);
}

void ViewDrag::TrackBand(Point p) {
    // The old band goes off, the new one on.
    ToggleOutlines();
    press_.drag.Track(p);
    ToggleOutlines();

    const PagePlacement placement = view_.Placement();
    const Point a = placement.ClientToPage(press_.drag.start);
    const Point b = placement.ClientToPage(press_.drag.current);
    const Rect band{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    if (band.Width() == 0 || band.Height() == 0) return;

    // The band replaces the selection: selected objects it misses leave, in place; objects
    // it newly covers join at the end, in drawing order.
    ObjectRefs candidates = view_.GetDocument().ObjectsReaching(band.top, band.bottom);  // in drawing order
    std::erase_if(candidates, [&band](const CMuObj* obj) { return !Intersect(obj->rect, band); });
    std::unordered_set<const CMuObj*> covered(candidates.begin(), candidates.end());
    ObjectRefs selection;
    for (CMuObj* obj : view_.GetSelection())
        if (covered.erase(obj)) selection.push_back(obj);
    for (CMuObj* obj : candidates)
        if (covered.contains(obj)) selection.push_back(obj);
    view_.SetSelection(std::move(selection));
}

void ViewDrag::TrackMove(Point p, bool shift) {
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
    ToggleOutlines();
    press_.drag.Track(target);
    ToggleOutlines();
}

void ViewDrag::TrackResize(Point p) {
    if (!Resizing()) return;
    // The proposed rectangle at the old displacement goes off, the new one on. Shift has no
    // effect on resizing.
    ToggleOutlines();
    press_.drag.Track(p);
    ToggleOutlines();
}

void ViewDrag::Release(Point p, bool shift, bool ctrl) {
    if (!press_.captured) return;
    const bool resizing = Resizing();
    // Every outline of the drag goes off: the band at its last corners, or the frames where
    // the last move showed them.
    Abandon();
    press_.drag.Track(p);

    const bool plainPress = !press_.rubberBand && !press_.doubleClicked;
    if (plainPress && !view_.GetSelection().empty() && press_.drag.HasMoved()) {
        if (press_.pressedHit == HIT_BODY)
            RecordMove(press_.drag.Displacement(), shift);
        else if (resizing)
            RecordResize(press_.drag.Displacement());
    }

    // A click that did not drag, on one member of a larger selection, selects that one alone.
    const CMouseMove& drag = press_.drag;
    const bool clicked = !drag.moved || drag.current == drag.start;
    if (plainPress && view_.GetSelection().size() > 1 && clicked && !ctrl &&
        view_.GetDocument().objects.Contains(press_.pressedObject))
        view_.SetSelection({press_.pressedObject});
}

void ViewDrag::RecordMove(Point d, bool shift) {
    if (shift) (std::abs(d.x) >= std::abs(d.y) ? d.y : d.x) = 0;
    const double pageWidth = view_.PageWidth();
    view_.Record(std::make_unique<CDoMove>(view_.GetSelection(), d.x / pageWidth, d.y / pageWidth));
    emit view_.CommandStateChanged();
}

void ViewDrag::RecordResize(Point d) {
    CMuObj& obj = *press_.pressedObject;
    const ResizeRule rule = ResizeRuleOf(obj, press_.pressedHit);
    const int across = press_.pressedHit == HIT_TOP || press_.pressedHit == HIT_BOTTOM ? d.y : d.x;
    const double u = static_cast<double>(across) / view_.PageWidth();
    // A drag along the edge changes nothing and records nothing.
    view_.EditSelection([&] {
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

void ViewDrag::DoubleClick() {
    // The second click of a double click neither holds the pointer nor changes the selection:
    // what its press did is taken back, and the drag and release that follow do nothing.
    if (press_.captured) {
        Abandon();
        ObjectRefs before = std::move(press_.selectionBefore);
        view_.GetDocument().KeepHeld(before);
        view_.SetSelection(std::move(before));
    }
    press_.doubleClicked = true;
}

void ViewDrag::Abandon() {
    if (!press_.captured) return;
    ToggleOutlines();
    press_.captured = false;
}

bool ViewDrag::Resizing() const {
    return IsEdgeHit(press_.pressedHit) && !press_.rubberBand && press_.pressedObject &&
           view_.SelectionIndex(press_.pressedObject) >= 0;
}

std::vector<Rect> ViewDrag::Outlines() const {
    std::vector<Rect> boxes;
    if (!press_.ShowsOutlines()) return boxes;
    const CMouseMove& drag = press_.drag;
    if (press_.rubberBand) {
        boxes.push_back({drag.start.x, drag.start.y, drag.current.x, drag.current.y});
        return boxes;
    }
    const Point offset = view_.Placement().Offset();
    const Point d = drag.Displacement();
    const Point moved{offset.x + d.x, offset.y + d.y};
    if (press_.pressedHit == HIT_BODY) {
        const ObjectRefs& selection = view_.GetSelection();
        boxes.reserve(2 * selection.size());
        for (const CMuObj* obj : selection) {
            boxes.push_back(FrameBox(obj->rect, offset));
            boxes.push_back(FrameBox(obj->rect, moved));
        }
    } else if (Resizing()) {
        const CMuObj& obj = *press_.pressedObject;
        const ResizeRule rule = ResizeRuleOf(obj, press_.pressedHit);
        const int pageWidth = view_.Geometry().pageWidth;
        boxes.push_back(FrameBox(ProposedRect(obj.rect, {0, 0}, rule, pageWidth), offset));
        boxes.push_back(FrameBox(ProposedRect(obj.rect, d, rule, pageWidth), offset));
    }
    return boxes;
}

void ViewDrag::DrawOutlines(DrawContext& dc) const {
    for (const Rect& b : Outlines()) CVantoView::DrawXorFrame(dc, b.left, b.top, b.right, b.bottom);
}

void ViewDrag::ToggleOutlines() {
    view_.PageWidth();  // the outlines follow the objects' rects at this view's page width
    const std::vector<Rect> boxes = Outlines();
    if (boxes.empty()) return;
    QRect touched;
    const bool drawn = surface_.Draw([&](DrawContext& dc) {
        for (const Rect& box : boxes) {
            CVantoView::DrawXorFrame(dc, box.left, box.top, box.right, box.bottom);
            const Rect b = Normalised(box);
            touched |= QRect(b.left, b.top, b.Width(), b.Height());
        }
    });
    if (drawn) view_.viewport()->update(touched);
}

}  // namespace tonvela
