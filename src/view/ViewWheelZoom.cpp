// Zooming with Ctrl and the wheel, around the pointer.
#include <QScrollBar>
#include <QWheelEvent>

#include <cmath>

#include "view/VantoView.h"

namespace tonvela {

void CVantoView::wheelEvent(QWheelEvent* event) {
    if (!event->modifiers().testFlag(Qt::ControlModifier)) {
        zoomNotches_.Reset();
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    event->accept();
    if (event->phase() == Qt::ScrollBegin) zoomNotches_.Reset();
    // Wheels report angles; some touchpads report only pixels, counted the same way.
    const QPoint delta = event->angleDelta().isNull() ? event->pixelDelta() : event->angleDelta();
    const int notches = zoomNotches_.Add(delta.y());
    double zoom = geometry_.zoom;
    for (int i = 0; i < notches && ZoomedIn(zoom) != zoom; ++i) zoom = ZoomedIn(zoom);
    for (int i = 0; i > notches && ZoomedOut(zoom) != zoom; --i) zoom = ZoomedOut(zoom);
    if (zoom == geometry_.zoom) return;

    // The page point under the pointer stays under it, as far as the scroll range allows.
    const QPointF pointer = event->position();
    const Point anchor{ToPixel(std::floor(pointer.x())), ToPixel(std::floor(pointer.y()))};
    const Point page = Placement().ClientToPage(anchor);
    const double oldWidth = geometry_.pageWidth;
    geometry_.zoom = zoom;
    RebuildCanvas();
    // Objects sit at fractions of the page width: the point at the same fraction (taken at
    // the anchor pixel's centre) goes under the anchor again.
    const double scale = geometry_.pageWidth / oldWidth;
    const auto moved = [scale](int p) { return ToPixel(std::floor((p + 0.5) * scale)); };
    const Rect r = GetPageRect();
    horizontalScrollBar()->setValue(moved(page.x) - anchor.x + r.left);
    verticalScrollBar()->setValue(moved(page.y) - anchor.y + r.top);
    RedrawCanvas();
}

}  // namespace tonvela
