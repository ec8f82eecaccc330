#pragma once
// The window surface of a view: a client-sized image that painting only copies to the
// window, and the region of it that waits to be composed again. Outside painting, the view
// toggles XOR outlines straight on it (selection frames, a drag's outlines).

#include <QImage>
#include <QRegion>

#include <functional>

#include "gfx/DrawContext.h"
#include "gfx/FontCache.h"

namespace tonvela {

class ViewSurface {
public:
    explicit ViewSurface(FontCache& fonts) : fonts_(fonts) {}

    const QImage& Image() const { return image_; }
    QImage& Image() { return image_; }
    // The image's extent in logical pixels.
    QRect Extent() const;

    // Fits the image to the client area's size and device pixel ratio; a new image waits
    // to be composed whole.
    void Fit(QSize client, qreal ratio);
    // The whole surface waits to be composed again.
    void MarkAllDirty() { dirty_ = QRegion(Extent()); }
    // Nothing waits any more: the caller composes the whole surface.
    void ClearDirty() { dirty_ = QRegion(); }
    // The region that waits; it no longer does.
    QRegion TakeDirty();

    // Runs `draw` on the surface, outside painting. Before the surface has pixels there is
    // nothing to draw on: answers false without running it.
    bool Draw(const std::function<void(DrawContext& dc)>& draw);

private:
    FontCache& fonts_;
    QImage image_;
    QRegion dirty_;
};

}  // namespace tonvela
