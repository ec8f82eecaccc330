/*
 * Paints all pages into one image at the default zoom, encodes it as PNG in memory and writes the
 * finished bytes in one go.
 */
#include "app/ScorePng.h"

#include <QBuffer>
#include <QImageWriter>

#include "app/FileAccess.h"
#include "app/ScoreFileIo.h"
#include "view/PageRenderer.h"
#include "view/ScreenMetrics.h"

namespace tonvela {

QString WriteScorePng(CVantoDoc& document, const QString& out) {
    FontCache fonts;
    InstallFaceSubstitutions();
    const PageGeometry geometry = PageGeometry::Compute(ScreenWidth(), ZOOM_DEFAULT, document.pageCount);
    const QImage image = RenderScoreImage(document, geometry, false, fonts);
    // A null image has no pixels to encode, so it is reported before the encoder sees it.
    if (image.isNull()) return QStringLiteral("The score is too large for one picture.");
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    // An encoding failure returns before the output file is touched.
    if (!writer.write(image)) return ScoreErrorMessage(ScoreError::WriteFailed);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(png.constData());
    return WriteWholeFile(out, {bytes, static_cast<std::size_t>(png.size())});
}

}  // namespace tonvela
