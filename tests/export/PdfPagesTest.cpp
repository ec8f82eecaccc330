// The exported PDF's pages as a reader shows them: rasterised by poppler's pdftoppm and read
// by its pdftotext, they must equal the kept pages of the same score, pixel for pixel and
// character for character. The score holds every kind of object, characters of every face
// in every size, characters cut by their boxes, characters whose white cells cover earlier
// drawings (lines, dots, arcs, other characters) and drawings over earlier characters, on
// three pages and across a page break.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>
#include <string>

#include "export/ScorePdf.h"
#include "model/Cloning.h"
#include "model/KindTable.h"
#include "model/MuChar.h"

namespace tonvela {
namespace {

constexpr int PAGES = 3;
// The coarsest resolution whose pixels the export keeps exactly (a PDF point a pixel, the
// page at 100 %), and pdftoppm's own.
constexpr int RESOLUTIONS[] = {72, 150};

class Fixture {
public:
    Fixture() { doc_.pageCount = PAGES; }

    CMuObj* Add(int kind, double x, double y, double cx = 0, double cy = 0) {
        std::unique_ptr<CMuObj> obj = CreateByKind(kind);
        obj->x = x;
        obj->y = y;
        if (cx > 0) obj->cx = cx;
        if (cy > 0) obj->cy = cy;
        return doc_.Adopt(std::move(obj));
    }
    CMuChar* Char(char16_t glyph, double x, double y, double size = 0.025, std::u16string_view face = DEFAULT_FACE) {
        auto* c = static_cast<CMuChar*>(Add(0, x, y, size, size));
        c->glyph = glyph;
        c->faceName = std::u16string(face);
        return c;
    }
    void Text(std::u16string_view text, double x, double y, double size, std::u16string_view face = DEFAULT_FACE) {
        for (const char16_t c : text) {
            Char(c, x, y, size, face);
            x += size;
        }
    }
    CVantoDoc& Document() { return doc_; }

private:
    CVantoDoc doc_;
};

// The score: rows of every kind with digits between them, as a page of symbols is; text in
// each face; then the cases where a character's white cell meets what was drawn before it.
std::unique_ptr<Fixture> EveryDrawing() {
    auto f = std::make_unique<Fixture>();
    for (int page = 0; page < PAGES; ++page) {
        const double top = page * PAGE_ASPECT;
        for (int i = 0; i < 180; ++i) {
            const double x = 0.03 + 0.031 * (i % 30);
            const double y = top + 0.03 + 0.06 * (i / 30) + 0.004 * page;
            const int kind = i % 3 == 0 ? (i / 3 + page * 7) % KIND_COUNT : 0;
            if (kind == 0)
                f->Char(static_cast<char16_t>(u'1' + (i + page) % 7), x, y);
            else
                f->Add(kind, x, y);
        }
    }
    // Lyrics, Latin text in the metric faces, sizes from tiny to large.
    f->Text(u"月亮出来亮汪汪，想起我的阿哥在深山。", 0.03, 0.42, 0.03);
    f->Text(u"Tonvela 1=bE 4/4", 0.03, 0.47, 0.025, u"Arial");
    f->Text(u"Moderato (q=72)", 0.5, 0.47, 0.025, u"Times New Roman");
    f->Text(u"ABC xyz 0123", 0.03, 0.51, 0.02, u"Courier New");
    f->Text(u"♯♭♮♩♪·…", 0.5, 0.51, 0.025);
    f->Text(u"12", 0.03, 0.55, 0.004);
    f->Text(u"5", 0.1, 0.55, 0.12);
    f->Text(u"谱", 0.3, 0.55, 0.2);
    // Characters cut by boxes narrower and lower than their cells.
    for (int i = 0; i < 8; ++i) {
        CMuChar* c = f->Char(static_cast<char16_t>(u'A' + i), 0.55 + 0.05 * i, 0.6, 0.04, u"Arial");
        c->cx = 0.004 * (i + 1);
        c->cy = i % 2 == 0 ? 0.04 : 0.02;
    }
    // White cells over earlier drawings: a line through a character, a character over a dot,
    // over the ends of an arc and of a bracket, characters overlapping, a character over the
    // middle of a wide character and a line drawn over an earlier character.
    const double y = 0.8;
    f->Add(2, 0.03, y + 0.01, 0.1, 0.006);
    f->Char(u'6', 0.05, y);
    f->Add(21, 0.16, y + 0.005);
    f->Char(u'3', 0.165, y);
    f->Add(5, 0.24, y - 0.005, 0.08, 0.02);
    f->Char(u'2', 0.3, y);
    f->Add(19, 0.38, y - 0.05);
    f->Char(u'7', 0.385, y);
    f->Char(u'8', 0.46, y);
    f->Char(u'1', 0.47, y);
    f->Char(u'谱', 0.55, y, 0.05);
    f->Char(u'4', 0.565, y + 0.01, 0.02);
    f->Char(u'5', 0.68, y);
    f->Add(2, 0.66, y + 0.012, 0.06, 0.006);
    f->Add(14, 0.76, y);
    f->Char(u'0', 0.765, y + 0.004, 0.02);
    // Across the break between pages 1 and 2: drawn on both, cut by each sheet's edge.
    f->Char(u'9', 0.2, PAGE_ASPECT - 0.02, 0.05);
    f->Add(1, 0.3, PAGE_ASPECT - 0.02, 0, 0.06);
    f->Char(u'谱', 0.32, PAGE_ASPECT - 0.015, 0.04);
    f->Document().LayoutAll(1024);  // as a view leaves it
    return f;
}

bool Run(const QString& program, const QStringList& arguments, QByteArray* output = nullptr) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return false;
    if (output != nullptr) *output = process.readAllStandardOutput();
    return true;
}

bool HavePoppler() {
    return Run(QStringLiteral("pdftoppm"), {QStringLiteral("-v")}) && Run(QStringLiteral("pdftotext"), {QStringLiteral("-v")});
}

QImage Rasterised(const QString& pdf, int page, int dpi, const QString& prefix) {
    const QString p = QString::number(page);
    if (!Run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"),
                                          QStringLiteral("-png"), QStringLiteral("-f"), p, QStringLiteral("-l"), p,
                                          QStringLiteral("-singlefile"), pdf, prefix}))
        return {};
    return QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_Grayscale8);
}

// The text in the order the pages give it, then as laid out on them: the first shows the
// order of the characters, the second their places.
QByteArray Text(const QString& pdf) {
    QByteArray text;
    for (const char* mode : {"-raw", "-layout"}) {
        QByteArray part;
        const QStringList arguments = {QString::fromLatin1(mode), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf,
                                       QStringLiteral("-")};
        if (!Run(QStringLiteral("pdftotext"), arguments, &part)) return {};
        text += QByteArray("== pdftotext ") + mode + "\n" + part;
    }
    return text;
}

// How `got` differs from `want`: nothing when equal, else the count and bounds of the
// pixels that differ.
std::string PixelDifference(const QImage& want, const QImage& got, int dpi) {
    if (want.size() != got.size())
        return "size " + std::to_string(got.width()) + " x " + std::to_string(got.height()) + " instead of " +
               std::to_string(want.width()) + " x " + std::to_string(want.height());
    long long count = 0;
    QRect bounds;
    for (int y = 0; y < want.height(); ++y) {
        const uchar* w = want.constScanLine(y);
        const uchar* g = got.constScanLine(y);
        for (int x = 0; x < want.width(); ++x)
            if (w[x] != g[x]) {
                ++count;
                bounds |= QRect(x, y, 1, 1);
            }
    }
    if (count == 0) return {};
    return std::to_string(count) + " pixels differ, within x " + std::to_string(bounds.left()) + ".." +
           std::to_string(bounds.right()) + ", y " + std::to_string(bounds.top()) + ".." +
           std::to_string(bounds.bottom()) + " (at " + std::to_string(dpi) + " dpi)";
}

QString Golden(const QString& name) { return QStringLiteral(TONVELA_PDF_GOLDEN "/") + name; }

// The kept pages of EveryDrawing(), made by the export when they were accepted. To accept a
// deliberate change of what the pages show, run this test once with TONVELA_UPDATE_GOLDEN=1
// in its environment
//   TONVELA_UPDATE_GOLDEN=1 build/test/tests/export/pdf_pages_test
// (it rewrites the files and skips), then look at the new pages before committing them.
TEST(PdfPages, PixelsAndTextEqualTheKeptPages) {
    if (!HavePoppler()) GTEST_SKIP() << "pdftoppm and pdftotext (poppler-utils) are not installed";
    const std::unique_ptr<Fixture> score = EveryDrawing();
    QByteArray pdf;
    ASSERT_EQ(RenderScorePdf(score->Document(), pdf), QString());
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("score.pdf"));
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly) && out.write(pdf) == pdf.size());
    }
    const QByteArray text = Text(file);
    ASSERT_FALSE(text.isEmpty());
    const bool update = std::getenv("TONVELA_UPDATE_GOLDEN") != nullptr;
    if (update) {
        QFile kept(Golden(QStringLiteral("pages.txt")));
        ASSERT_TRUE(kept.open(QIODevice::WriteOnly) && kept.write(text) == text.size());
    } else {
        QFile kept(Golden(QStringLiteral("pages.txt")));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly)) << "no kept text at " << kept.fileName().toStdString();
        EXPECT_EQ(text.toStdString(), kept.readAll().toStdString()) << "the text of the pages";
    }
    for (int page = 1; page <= PAGES; ++page) {
        for (const int dpi : RESOLUTIONS) {
            SCOPED_TRACE(::testing::Message() << "page " << page << " at " << dpi << " dpi");
            const QImage got = Rasterised(file, page, dpi, dir.filePath(QStringLiteral("page")));
            ASSERT_FALSE(got.isNull());
            const QString name = QStringLiteral("page-%1-%2dpi.png").arg(page).arg(dpi);
            if (update) {
                ASSERT_TRUE(got.save(Golden(name)));
                continue;
            }
            const QImage want = QImage(Golden(name)).convertToFormat(QImage::Format_Grayscale8);
            ASSERT_FALSE(want.isNull()) << "no kept page at " << Golden(name).toStdString();
            EXPECT_EQ(PixelDifference(want, got, dpi), "");
        }
    }
    if (update) GTEST_SKIP() << "wrote the kept pages to " << TONVELA_PDF_GOLDEN;
}

}  // namespace
}  // namespace tonvela
