#pragma once
// Paints through a QtDrawContext on a white image, for pixel checks.

#include <QImage>
#include <QPainter>

#include <functional>

#include "gfx/QtDrawContext.h"

namespace tonvela::test {

inline QImage Paint(int width, int height, const std::function<void(DrawContext&)>& draw) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    FontCache fonts;
    QPainter painter(&image);
    {
        QtDrawContext dc(painter, fonts);
        draw(dc);
    }
    painter.end();
    return image;
}

// Whether anything was painted on the white image at (x, y).
inline bool Painted(const QImage& image, int x, int y) { return image.pixel(x, y) != 0xFFFFFFFF; }

}  // namespace tonvela::test
