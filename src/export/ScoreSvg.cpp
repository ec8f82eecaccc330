/*
 * Prints each page through one shared ScorePrinter into its own in-memory SVG, and hands the set
 * over only when every page has succeeded.
 */
#include "export/ScoreSvg.h"

#include <QBuffer>
#include <QPageSize>
#include <QSvgGenerator>

#include "export/PageLimit.h"
#include "view/ScorePrinter.h"

namespace tonvela {

QString RenderScoreSvg(CVantoDoc& document, std::vector<QByteArray>& pages) {
    if (QString problem = PageLimitProblem(document); !problem.isEmpty()) return problem;
    FontCache fonts;
    InstallFaceSubstitutions();
    const QSize sheet = QPageSize(QPageSize::A4).sizePixels(SVG_RESOLUTION);
    ScorePrinter job(document, fonts);
    // Sized once before the loop, because each QBuffer holds a pointer to its element. `pages`
    // stays untouched until the move at the end, so a failure halfway leaves the caller's old
    // pages.
    std::vector<QByteArray> out(static_cast<std::size_t>(job.PageCount()));
    for (int page = 1; page <= job.PageCount(); ++page) {
        QByteArray& svg = out[static_cast<std::size_t>(page - 1)];
        QBuffer buffer(&svg);
        buffer.open(QIODevice::WriteOnly);
        QSvgGenerator generator;
        generator.setOutputDevice(&buffer);
        generator.setResolution(SVG_RESOLUTION);
        generator.setSize(sheet);
        // The view box equals the size, so one drawing unit is one dot at SVG_RESOLUTION.
        generator.setViewBox(QRect(QPoint(0, 0), sheet));
        generator.setTitle(ToQString(document.GetTitle()));
        generator.setDescription(QStringLiteral("%1 / %2").arg(page).arg(job.PageCount()));
        QPainter painter;
        if (!painter.begin(&generator)) return QStringLiteral("The SVG of page %1 could not be started.").arg(page);
        job.PrintPage(painter, page);
        if (!painter.end()) return QStringLiteral("The SVG of page %1 could not be completed.").arg(page);
    }
    pages = std::move(out);
    return {};
}

}  // namespace tonvela
