/*
 * Paints all pages into one image at the default zoom and encodes it as PNG into the caller's byte
 * array.
 */
#include "export/ScorePng.h"

#include <QBuffer>
#include <QImageWriter>

#include "view/PageRenderer.h"
#include "view/ScreenMetrics.h"

namespace tonvela {

QString RenderScorePng(CVantoDoc& document, QByteArray& png) {
    FontCache fonts;
    InstallFaceSubstitutions();
    const PageGeometry geometry = PageGeometry::Compute(ScreenWidth(), ZOOM_DEFAULT, document.pageCount);
    const QImage image = RenderScoreImage(document, geometry, false, fonts);
    // Checked before the buffer is opened, so a score that yields no picture leaves `png` as it
    // was.
    if (image.isNull()) return QStringLiteral("The score is too large for one picture.");
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image)) return QStringLiteral("The picture could not be encoded: %1").arg(writer.errorString());
    return {};
}

}  // namespace tonvela
