/*
 * Keeps a client-sized image matched to the window's size and pixel ratio, and lends it out for
 * drawing between paints.
 */
#include "view/ViewSurface.h"

#include <QPainter>

#include <utility>

#include "gfx/QtDrawContext.h"
#include "view/DeviceImage.h"

namespace tonvela {

QRect ViewSurface::Extent() const { return LogicalRect(image_); }

void ViewSurface::Fit(QSize client, qreal ratio) {
    if (Extent().size() == client && image_.devicePixelRatio() == ratio) return;
    image_ = DeviceImage(client, ratio);
    // Has to follow the assignment: the dirty region is taken from the new image's extent.
    MarkAllDirty();
}

QRegion ViewSurface::TakeDirty() { return std::exchange(dirty_, QRegion()); }

bool ViewSurface::Draw(const std::function<void(DrawContext& dc)>& draw) {
    if (image_.isNull()) return false;
    QPainter painter(&image_);
    QtDrawContext dc(painter, fonts_);
    draw(dc);
    return true;
}

}  // namespace tonvela
