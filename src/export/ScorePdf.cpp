#include "export/ScorePdf.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>

#include "export/GlyphSources.h"
#include "export/PdfTextMaps.h"
#include "view/ScorePrinter.h"

namespace tonvela {

QString RenderScorePdf(CVantoDoc& document, QByteArray& pdf) {
    if (QString refusal = PrintRefusal(document); !refusal.isEmpty()) return refusal;
    FontCache fonts;
    InstallFaceSubstitutions();
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    {
        // Qt's writer compresses every page at zlib's default level and offers no other; the
        // pages are kept small instead (QtDrawContext plans each sheet), and the text maps
        // are put right without compressing anything again.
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
        // The footer is drawn as whole strings; its characters are shaped one by one in
        // the footer's font too, so that its glyphs are known like the score's.
        const Footer footer = Footer::Of(writer.width(), writer.height(), job.PageCount(), job.PageCount());
        const FontCache::Entry& footerFont = fonts.Get(DEFAULT_FACE, footer.fontHeight);
        for (const QChar c : footer.leftText + footer.rightText + QStringLiteral("0123456789"))
            footerFont.GlyphOf(c.unicode());
    }
    buffer.close();
    return CorrectPdfTextMaps(pdf, GlyphSources::Of(fonts));
}

}  // namespace tonvela
