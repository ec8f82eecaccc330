#include "export/ScorePdf.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>

#include "view/ScorePrinter.h"

namespace tonvela {

QString RenderScorePdf(CVantoDoc& document, QByteArray& pdf) {
    FontCache fonts;
    InstallFaceSubstitutions();
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(PDF_RESOLUTION);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageOrientation(QPageLayout::Portrait);
        writer.setCreator(QStringLiteral("Tonvela"));
        writer.setTitle(ToQString(document.GetTitle()));
        ScorePrinter job(document, fonts);
        QPainter painter;
        if (!painter.begin(&writer)) return QStringLiteral("The PDF could not be started.");
        job.PrintPages(writer, painter, 1, job.PageCount());
        if (!painter.end()) return QStringLiteral("The PDF could not be completed.");
    }
    return {};
}

}  // namespace tonvela
