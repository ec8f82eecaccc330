/*
 * Renders the score page by page into SVG documents held in memory. One ScorePrinter and one font
 * cache serve the whole run, while each page gets its own buffer, generator and painter, and its
 * finished bytes go to the sink. The first failure ends the run; pages already handed over stay
 * with the sink.
 */
#include "export/ScoreSvg.h"

#include <QBuffer>
#include <QPageSize>
#include <QSvgGenerator>

#include "view/ScorePrinter.h"

namespace tonvela {

QString RenderScoreSvg(CVantoDoc& document, const SvgPageSink& sink) {
    if (QString refusal = PrintRefusal(document); !refusal.isEmpty()) return refusal;
    FontCache fonts;
    InstallFaceSubstitutions();
    const QSize sheet = QPageSize(QPageSize::A4).sizePixels(SVG_RESOLUTION);
    const QString title = ToQString(document.GetTitle());
    ScorePrinter job(document, fonts);
    for (int page = 1; page <= job.PageCount(); ++page) {
        QByteArray svg;
        {
            QBuffer buffer(&svg);
            buffer.open(QIODevice::WriteOnly);
            QSvgGenerator generator;
            generator.setOutputDevice(&buffer);
            generator.setResolution(SVG_RESOLUTION);
            generator.setSize(sheet);
            // The view box equals the size in pixels, so one user unit is one pixel at
            // SVG_RESOLUTION.
            generator.setViewBox(QRect(QPoint(0, 0), sheet));
            generator.setTitle(title);
            generator.setDescription(QStringLiteral("%1 / %2").arg(page).arg(job.PageCount()));
            QPainter painter;
            if (!painter.begin(&generator)) return QStringLiteral("The SVG of page %1 could not be started.").arg(page);
            job.PrintPage(painter, page);
            // Ended explicitly because the generator writes the document out at this point, and a
            // failure can still be reported.
            if (!painter.end()) return QStringLiteral("The SVG of page %1 could not be completed.").arg(page);
        }
        if (QString error = sink(page, job.PageCount(), svg); !error.isEmpty()) return error;
    }
    return {};
}

}  // namespace tonvela
