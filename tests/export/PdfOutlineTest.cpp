// A PDF's bookmarks as a reader finds them: one per entry, in order, each opening its page.
#include <gtest/gtest.h>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFOutlineDocumentHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <memory>
#include <string>
#include <vector>

#include "export/PdfOutline.h"
#include "export/ScorePdf.h"
#include "model/Cloning.h"
#include "model/MuChar.h"

namespace tonvela {
namespace {

// Stacks the pages on one vertical axis: each page adds PAGE_ASPECT to y, so the third glyph
// stands at 0.1 + 2 * PAGE_ASPECT. A failed render is only recorded here, so callers check the
// result before relying on it.
QByteArray ThreePagePdf() {
    CVantoDoc doc;
    doc.pageCount = 3;
    for (int page = 0; page < 3; ++page) {
        std::unique_ptr<CMuObj> glyph = CreateByKind(0);
        glyph->x = 0.1;
        glyph->y = 0.1 + page * PAGE_ASPECT;
        glyph->cx = glyph->cy = 0.025;
        // The cast is unchecked: it holds only while kind 0 creates a CMuChar.
        static_cast<CMuChar&>(*glyph).glyph = u'1';
        doc.Adopt(std::move(glyph));
    }
    QByteArray pdf;
    EXPECT_EQ(RenderScorePdf(doc, pdf), QString());
    return pdf;
}

// Pages count from 1; 0 means the bookmark's target matched no page.
struct ReadEntry {
    std::string title;
    int page = 0;
    friend bool operator==(const ReadEntry&, const ReadEntry&) = default;
};

std::vector<ReadEntry> Outline(const QByteArray& pdf) {
    QPDF document;
    // qpdf reads from this buffer without copying it, so `pdf` must outlive `document`.
    document.processMemoryFile("outlined.pdf", pdf.constData(), static_cast<std::size_t>(pdf.size()));
    QPDFOutlineDocumentHelper outlines(document);
    const std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(document).getAllPages();
    std::vector<ReadEntry> read;
    for (QPDFOutlineObjectHelper& item : outlines.getTopLevelOutlines()) {
        const QPDFObjectHandle target = item.getDestPage();
        int page = 0;
        // Pages are matched by object and generation number; a match at index 1 is page 2.
        for (std::size_t i = 0; i < pages.size(); ++i)
            if (pages[i].getObjectHandle().getObjGen() == target.getObjGen()) page = static_cast<int>(i) + 1;
        read.push_back({item.getTitle(), page});
    }
    return read;
}

TEST(PdfOutline, OneBookmarkPerEntryOpeningItsPage) {
    QByteArray pdf = ThreePagePdf();
    ASSERT_FALSE(pdf.isEmpty());
    // The titles cover text outside Latin-1 and parentheses, which delimit literal strings in PDF
    // syntax.
    EXPECT_EQ(AddPdfOutline(pdf, {{QStringLiteral("目录"), 1}, {QStringLiteral("小河淌水"), 2}, {QStringLiteral("Song (2)"), 3}}),
              QString());
    EXPECT_EQ(Outline(pdf), (std::vector<ReadEntry>{{"目录", 1}, {"小河淌水", 2}, {"Song (2)", 3}}));
}

TEST(PdfOutline, AnEntryPastTheLastPageFailsAndLeavesThePdfAsItWas) {
    QByteArray pdf = ThreePagePdf();
    const QByteArray before = pdf;
    // The numbers just outside 1 to 3. The valid entry ahead of the bad one would expose a partial
    // write.
    for (const int page : {0, 4}) {
        const QString error = AddPdfOutline(pdf, {{QStringLiteral("A"), 1}, {QStringLiteral("B"), page}});
        EXPECT_TRUE(error.startsWith(QStringLiteral("The PDF's bookmarks could not be written"))) << error.toStdString();
        EXPECT_EQ(pdf, before);
    }
    // No entries counts as success and leaves the bytes unchanged.
    EXPECT_EQ(AddPdfOutline(pdf, {}), QString());
    EXPECT_EQ(pdf, before);
}

}  // namespace
}  // namespace tonvela
