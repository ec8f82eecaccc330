// Printed sheets on image devices: which objects each sheet draws and where, the footer,
// sheets shorter than a page, drawing order, and a score left as it was however the job ends.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPdfWriter>
#include <QPrintPreviewWidget>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QPrinter>
#include <QTimer>

#include <stdexcept>

#include "ViewFixture.h"
#include "document/ScoreFile.h"
#include "resources/CommandIds.h"
#include "view/ScorePrinter.h"

namespace tonvela {
namespace {

// What one object drew on which sheet.
struct Drawn {
    int id;
    Rect rect;
    bool printing;
    bool operator==(const Drawn&) const = default;
};

// Fills its box in its colour and logs the drawing; throws instead when told to.
class SheetObject : public CMuObj {
public:
    SheetObject(std::vector<Drawn>& log, int id, Rgb color = RGB_BLACK) : log_(log), id_(id), color_(color) {}
    void Draw(DrawContext& dc, bool printing) const override {
        if (fails) throw std::runtime_error("drawing failed");
        log_.push_back({id_, rect, printing});
        dc.FillRect(rect, color_);
    }
    bool fails = false;

private:
    std::vector<Drawn>& log_;
    int id_;
    Rgb color_;
};

// The rect of an object at `y` (page widths), laid out at width `w`.
Rect LaidOut(double y, double cy, int w) {
    CMuObj probe;
    probe.y = y;
    probe.cy = cy;
    probe.Layout(w);
    return probe.rect;
}

struct Score {
    CVantoDoc document;
    FontCache fonts;
    std::vector<Drawn> log;

    SheetObject* Add(double y, double cy = 0.025, Rgb color = RGB_BLACK) {
        auto obj = std::make_unique<SheetObject>(log, static_cast<int>(document.objects.size()), color);
        obj->y = y;
        obj->cy = cy;
        return static_cast<SheetObject*>(document.Adopt(std::move(obj)));
    }

    // Prints `page` on a white sheet w x h and returns the sheet.
    QImage Sheet(int page, int w, int h) {
        QImage sheet(w, h, QImage::Format_RGB32);
        sheet.fill(Qt::white);
        ScorePrinter job(document, fonts);
        QPainter painter(&sheet);
        job.PrintPage(painter, page);
        return sheet;
    }

    std::vector<std::uint8_t> Bytes() const {
        std::vector<std::uint8_t> bytes;
        EXPECT_EQ(WriteScore(document, bytes), ScoreError::None);
        return bytes;
    }
};

bool Ink(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) < 128; }

TEST(ScorePrinter, FooterOfASheet) {
    struct Case {
        int w, h, page, count;
        Footer expected;
    };
    const Case cases[] = {
        {4960, 7016, 1, 1, {88, 6805, 99, 4464, u"欢迎使用《Tonvela》"_qs, u"1 / 1"_qs}},  // A4 at 600 dpi
        {1000, 1300, 2, 3, {17, 1261, 20, 900, u"欢迎使用《Tonvela》"_qs, u"2 / 3"_qs}},
    };
    for (const Case& c : cases) {
        const Footer f = Footer::Of(c.w, c.h, c.page, c.count);
        EXPECT_EQ(std::tie(f.fontHeight, f.top, f.leftX, f.rightX, f.leftText, f.rightText),
                  std::tie(c.expected.fontHeight, c.expected.top, c.expected.leftX, c.expected.rightX,
                           c.expected.leftText, c.expected.rightText))
            << c.w << " x " << c.h;
    }
}

TEST(ScorePrinter, EachSheetDrawsItsPageMovedToTheTopInDrawingOrder) {
    Score score;
    score.document.pageCount = 3;
    const int w = 500;
    score.Add(0.5);                             // 0: page 1
    score.Add(PAGE_ASPECT - 0.01, 0.05);        // 1: straddles pages 1 and 2
    score.Add(PAGE_ASPECT + 0.3);               // 2: page 2
    score.Add(0.5)->x = -1.0;                   // 3: left of page 1: not on the sheet
    score.Add(2 * PAGE_ASPECT + 0.2, 0.02);     // 4: page 3

    score.Sheet(1, w, 716);
    EXPECT_EQ(score.log, (std::vector<Drawn>{{0, LaidOut(0.5, 0.025, w), true},
                                             {1, LaidOut(PAGE_ASPECT - 0.01, 0.05, w), true}}));
    score.log.clear();
    score.Sheet(2, w, 716);
    EXPECT_EQ(score.log, (std::vector<Drawn>{{1, LaidOut(PAGE_ASPECT - 0.01 - PAGE_ASPECT, 0.05, w), true},
                                             {2, LaidOut(PAGE_ASPECT + 0.3 - PAGE_ASPECT, 0.025, w), true}}))
        << "the straddling object reaches above the sheet's top edge";
    EXPECT_LT(score.log[0].rect.top, 0);
    EXPECT_EQ(score.log[1].rect.top, 150) << "at its place relative to its page's top";
}

TEST(ScorePrinter, AShortSheetLosesTheRestOfThePage) {
    Score score;
    score.document.pageCount = 2;
    const int w = 500;  // pages 715 rows high; the sheet has 600
    score.Add(1.3);     // rows 650 to 662 of page 1: below the sheet
    const QImage first = score.Sheet(1, w, 600);
    ASSERT_EQ(score.log.size(), 1u);
    EXPECT_GE(score.log[0].rect.top, 600) << "drawn below the sheet, where the device cuts it off";
    score.log.clear();
    score.Sheet(2, w, 600);
    EXPECT_TRUE(score.log.empty()) << "not carried over to the next sheet";
}

TEST(ScorePrinter, LaterObjectsCoverEarlierOnes) {
    Score score;
    score.Add(0.1, 0.1, RGB_BLACK);
    score.Add(0.15, 0.1, RGB_WHITE);  // covers the lower half of the first
    const QImage sheet = score.Sheet(1, 400, 560);
    EXPECT_TRUE(Ink(sheet, 10, 42));
    EXPECT_FALSE(Ink(sheet, 10, 62));
}

TEST(ScorePrinter, FooterTextsStandOnTheirLine) {
    Score score;
    const int w = 1000, h = 1400;
    const Footer f = Footer::Of(w, h, 1, 1);
    const QImage sheet = score.Sheet(1, w, h);
    const auto inkIn = [&](int left, int right, int top, int bottom) {
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                if (Ink(sheet, x, y)) return true;
        return false;
    };
    EXPECT_TRUE(inkIn(f.leftX, f.leftX + 10 * f.fontHeight, f.top, f.top + f.fontHeight)) << "欢迎使用《Tonvela》";
    EXPECT_TRUE(inkIn(f.rightX, f.rightX + 4 * f.fontHeight, f.top, f.top + f.fontHeight)) << "1 / 1";
    EXPECT_FALSE(inkIn(0, w, 0, f.top)) << "nothing above the footer on an empty page";
    EXPECT_FALSE(inkIn(0, f.leftX, 0, h));
    EXPECT_FALSE(inkIn(0, w, f.top + f.fontHeight, h));
}

// A job on a PDF in memory, cancelled, failing or complete: afterwards the score is the same
// to the bit, not modified, and laid out at the width it had.
TEST(ScorePrinter, TheScoreComesBackAsItWasHoweverTheJobEnds) {
    for (const char* ending : {"complete", "cancelled", "failed"}) {
        Score score;
        score.document.pageCount = 3;
        for (int i = 0; i < 30; ++i) score.Add(0.1 + i * 0.137, 0.01 + i * 0.003);
        SheetObject* last = score.Add(3 * PAGE_ASPECT - 0.1);
        score.document.LayoutAll(1024);
        const std::vector<std::uint8_t> before = score.Bytes();
        std::vector<Rect> rects;
        for (const auto& obj : score.document.objects) rects.push_back(obj->rect);

        const std::string what = ending;
        last->fails = what == "failed";
        QByteArray pdf;
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        int printed = 0;
        try {
            ScorePrinter job(score.document, score.fonts);
            QPainter painter(&writer);
            printed = job.PrintPages(writer, painter, 1, 3, [&](int sheet, int) {
                return what != "cancelled" || sheet == 1;
            });
            EXPECT_NE(score.document.layoutWidth, 1024) << "laid out for the sheet while printing";
        } catch (const std::runtime_error&) {
            printed = -1;
        }
        EXPECT_EQ(printed, what == "complete" ? 3 : what == "cancelled" ? 1 : -1) << ending;
        EXPECT_EQ(score.Bytes(), before) << ending;
        EXPECT_FALSE(score.document.IsModified());
        EXPECT_EQ(score.document.layoutWidth, 1024) << ending;
        for (std::size_t i = 0; i < rects.size(); ++i) EXPECT_EQ(score.document.objects[i]->rect, rects[i]) << ending;
    }
}

TEST(ScorePrinter, AViewShowsItsObjectsWhereTheyWereAfterPrinting) {
    test::ShownView shown(600, 400);
    auto* bar = shown.Add<CMuBar>(0.1, 0.05, 0.01, 0.1);
    shown.view->RebuildCanvas();
    shown.view->RedrawCanvas();
    const Rect onScreen = bar->rect;
    const QImage surface = shown.view->Surface().copy();
    {
        QImage sheet(2000, 2800, QImage::Format_RGB32);
        ScorePrinter job(*shown.document, shown.fonts);
        QPainter painter(&sheet);
        job.PrintPage(painter, 1);
        EXPECT_NE(bar->rect, onScreen);
    }
    EXPECT_EQ(bar->rect, onScreen);
    shown.view->RedrawCanvas();
    EXPECT_EQ(shown.view->Surface(), surface);
}

}  // namespace
}  // namespace tonvela

namespace tonvela {
namespace {

// Closes the print dialog that the view opens, accepting or cancelling it.
void AnswerPrintDialog(bool accept) {
    QTimer::singleShot(0, [accept] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        if (accept)
            dialog->accept();
        else
            dialog->reject();
    });
}

// Printing to a PDF file through the print dialog gives the sheets of the print function; a
// cancelled dialog prints nothing; either way the view's objects stay where they were.
TEST(PrintCommand, ThePrintDialogPrintsEveryPageOrNothing) {
    const QString folder = QDir::temp().filePath(QStringLiteral("tonvela-print-%1").arg(QCoreApplication::applicationPid()));
    QDir().mkpath(folder);
    test::ShownView shown(600, 400, 3);
    auto* bar = shown.Add<CMuBar>(0.1, 2 * PAGE_ASPECT + 0.1, 0.01, 0.1);
    shown.view->RebuildCanvas();
    shown.view->RedrawCanvas();
    const Rect onScreen = bar->rect;
    for (const bool accept : {false, true}) {
        const QString file = QDir(folder).filePath(accept ? QStringLiteral("printed.pdf") : QStringLiteral("cancelled.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        shown.view->SetPrinter(&printer);
        AnswerPrintDialog(accept);
        EXPECT_TRUE(shown.view->ExecuteCommand(cmd::FILE_PRINT));
        shown.view->SetPrinter(nullptr);
        EXPECT_EQ(QFileInfo::exists(file), accept) << file.toStdString();
        EXPECT_EQ(bar->rect, onScreen);
        EXPECT_FALSE(shown.document->IsModified());
    }
    QFile pdf(QDir(folder).filePath(QStringLiteral("printed.pdf")));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_EQ(pdf.readAll().count("/Type /Page\n"), 3) << "one sheet per page";
    QDir(folder).removeRecursively();
}

// The preview window shows every page through the print function and closes back to the
// score as the view showed it.
TEST(PrintCommand, ThePreviewShowsEveryPage) {
    test::ShownView shown(600, 400, 3);
    auto* bar = shown.Add<CMuBar>(0.1, PAGE_ASPECT + 0.1, 0.01, 0.1);
    shown.view->RebuildCanvas();
    shown.view->RedrawCanvas();
    const Rect onScreen = bar->rect;
    int shownPages = -1;
    QTimer::singleShot(0, [&shownPages] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        if (auto* preview = dialog->findChild<QPrintPreviewWidget*>()) shownPages = preview->pageCount();
        dialog->reject();
    });
    EXPECT_TRUE(shown.view->ExecuteCommand(cmd::FILE_PRINT_PREVIEW));
    EXPECT_EQ(shownPages, 3);
    EXPECT_EQ(bar->rect, onScreen);
    EXPECT_EQ(shown.document->layoutWidth, shown.view->Geometry().pageWidth);
}

}  // namespace
}  // namespace tonvela
