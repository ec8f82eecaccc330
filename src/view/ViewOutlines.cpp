// The XOR outlines a mouse press shows on the window surface: the rubber band, the frames
// of the selection displaced by a move, the proposed rectangle of a resize. Painting draws
// them over a fresh composition as well, so a repaint in the middle of a drag leaves the
// window as the drag's own toggles would, and the next toggle still takes off what is there.
#include <QPainter>

#include <algorithm>

#include "gfx/QtDrawContext.h"
#include "view/ResizeRules.h"
#include "view/VantoView.h"

namespace tonvela {

namespace {

// The frame box of a page rectangle: grown by one pixel and moved to client coordinates.
Rect FrameBox(const Rect& r, Point offset) {
    return {r.left - 1 + offset.x, r.top - 1 + offset.y, r.right + 1 + offset.x, r.bottom + 1 + offset.y};
}

Rect Normalised(const Rect& b) {
    return {std::min(b.left, b.right), std::min(b.top, b.bottom), std::max(b.left, b.right),
            std::max(b.top, b.bottom)};
}

}  // namespace

void CVantoView::DrawXorFrame(DrawContext& dc, int left, int top, int right, int bottom) {
    MixModeScope mix(dc, MixMode::Xor);
    PenScope pen(dc, Pen{.width = 1, .color = RGB_WHITE});
    BrushScope brush(dc, Brush{.null = true});
    dc.Rectangle(Normalised({left, top, right, bottom}));
}

void CVantoView::DrawObjectFrame(const Rect& rect, DrawContext& dc, int dx, int dy) {
    const Rect b = FrameBox(rect, {dx, dy});
    DrawXorFrame(dc, b.left, b.top, b.right, b.bottom);
}

bool CVantoView::Resizing() const {
    return IsEdgeHit(press_.pressedHit) && !press_.rubberBand && press_.pressedObject &&
           SelectionIndex(press_.pressedObject) >= 0;
}

std::vector<Rect> CVantoView::DragOutlines() const {
    std::vector<Rect> boxes;
    if (!press_.ShowsOutlines()) return boxes;
    const CMouseMove& drag = press_.drag;
    if (press_.rubberBand) {
        boxes.push_back({drag.start.x, drag.start.y, drag.current.x, drag.current.y});
        return boxes;
    }
    const Point offset = PageOffset();
    const Point d = drag.Displacement();
    const Point moved{offset.x + d.x, offset.y + d.y};
    if (press_.pressedHit == HIT_BODY) {
        boxes.reserve(2 * selection_.size());
        for (const CMuObj* obj : selection_) {
            boxes.push_back(FrameBox(obj->rect, offset));
            boxes.push_back(FrameBox(obj->rect, moved));
        }
    } else if (Resizing()) {
        const CMuObj& obj = *press_.pressedObject;
        const ResizeRule rule = ResizeRuleOf(obj, press_.pressedHit);
        boxes.push_back(FrameBox(ProposedRect(obj.rect, {0, 0}, rule, geometry_.pageWidth), offset));
        boxes.push_back(FrameBox(ProposedRect(obj.rect, d, rule, geometry_.pageWidth), offset));
    }
    return boxes;
}

void CVantoView::DrawDragOutlines(DrawContext& dc) const {
    for (const Rect& b : DragOutlines()) DrawXorFrame(dc, b.left, b.top, b.right, b.bottom);
}

void CVantoView::ToggleDragOutlines() {
    EnsureLayout();
    XorOnSurface(DragOutlines());
}

void CVantoView::XorOnSurface(std::span<const Rect> boxes) {
    if (surface_.isNull() || boxes.empty()) return;
    QRect touched;
    {
        QPainter painter(&surface_);
        QtDrawContext dc(painter, fonts_);
        for (const Rect& box : boxes) {
            DrawXorFrame(dc, box.left, box.top, box.right, box.bottom);
            const Rect b = Normalised(box);
            touched |= QRect(b.left, b.top, b.Width(), b.Height());
        }
    }
    viewport()->update(touched);
}

void CVantoView::AbandonDrag() {
    if (!press_.captured) return;
    ToggleDragOutlines();
    press_.captured = false;
}

}  // namespace tonvela
