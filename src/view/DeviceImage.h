#pragma once
// Images that a view paints into and shows: held at the device pixel ratio of the screen,
// so that text, lines and outlines are drawn at the screen's own resolution, while a
// painter on them works in the logical pixels of all the page geometry.

#include <QImage>
#include <QRect>

namespace tonvela {

// A blank image of `logical` size at `ratio` device pixels to one logical pixel.
inline QImage DeviceImage(QSize logical, qreal ratio) {
    QImage image(logical * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    return image;
}

// The image's extent in logical pixels.
inline QRect LogicalRect(const QImage& image) {
    return {QPoint(0, 0), image.deviceIndependentSize().toSize()};
}

}  // namespace tonvela
