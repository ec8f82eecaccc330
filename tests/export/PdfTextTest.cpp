// The text of an exported PDF, read back with poppler's pdftotext exactly as it comes
// (content-stream order, no normalisation): every character is the code point the score
// holds, also where the font draws it with a glyph it maps a lower code point to.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRawFont>
#include <QTemporaryDir>

#include <map>
#include <memory>

#include "export/ScorePdf.h"
#include "model/MuChar.h"
#include "view/PageGeometry.h"
#include "view/ScorePrinter.h"

namespace tonvela {
namespace {

// Characters whose text a PDF could give wrongly: the printable characters of the default
// face that share their glyph with a lower code point (一 with the radical ⼀, 长 with ⻓,
// the compatibility ideographs with theirs, and so on). A text map names one text per
// glyph, so no score can hold two characters of one glyph and get both back: text k holds
// the (k+1)-th code point of every glyph that has one.
std::vector<std::u16string> SharedGlyphCharacters() {
    FontCache fonts;
    const QRawFont face = QRawFont::fromFont(fonts.Get(DEFAULT_FACE, 40).font);
    std::map<quint32, std::u16string> drawing;  // glyph -> the code points drawing it, rising
    for (char32_t c = 0x21; c <= 0xFFFD; ++c) {
        const QChar ch(static_cast<char16_t>(c));
        if (ch.isSurrogate() || !ch.isPrint() || ch.isSpace() || ch.isMark() || ch.category() == QChar::Other_Format)
            continue;
        const QList<quint32> glyph = face.glyphIndexesForString(QString(ch));
        if (glyph.size() == 1 && glyph.front() != 0) drawing[glyph.front()].push_back(static_cast<char16_t>(c));
    }
    std::vector<std::u16string> texts;
    for (const auto& [glyph, units] : drawing) {
        for (std::size_t k = 1; k < units.size(); ++k) {
            if (texts.size() < k) texts.resize(k);
            texts[k - 1].push_back(units[k]);
        }
    }
    return texts;
}

// A score of `text`, one character per object in rows of COLUMNS, each page full before
// the next begins.
constexpr int COLUMNS = 30;
constexpr int ROWS_PER_PAGE = 12;
std::unique_ptr<CVantoDoc> ScoreOf(const std::u16string& text) {
    auto doc = std::make_unique<CVantoDoc>();
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto row = static_cast<int>(i / COLUMNS);
        auto c = std::make_unique<CMuChar>();
        c->glyph = text[i];
        c->x = 0.02 + static_cast<double>(i % COLUMNS) * 0.032;
        c->y = (row / ROWS_PER_PAGE) * PAGE_ASPECT + 0.02 + (row % ROWS_PER_PAGE) * 0.04;
        c->cx = 0.025;
        c->cy = 0.03;
        doc->objects.Append(std::move(c));
    }
    doc->pageCount = static_cast<int>((text.size() + COLUMNS * ROWS_PER_PAGE - 1) / (COLUMNS * ROWS_PER_PAGE));
    return doc;
}

// The PDF's text, page by page, without the spaces and line breaks the extractor adds.
std::vector<std::u16string> PdfText(const QByteArray& pdf) {
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("score.pdf")));
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size()) return {};
    file.close();
    QProcess extract;
    extract.start(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                                                file.fileName(), QStringLiteral("-")});
    if (!extract.waitForFinished(60000) || extract.exitCode() != 0) return {};
    std::vector<std::u16string> pages;
    for (const QString& page : QString::fromUtf8(extract.readAllStandardOutput()).split(QLatin1Char('\f'))) {
        std::u16string text;
        for (const QChar c : page)
            if (c != QLatin1Char(' ') && c != QLatin1Char('\n')) text.push_back(c.unicode());
        pages.push_back(text);
    }
    if (!pages.empty() && pages.back().empty()) pages.pop_back();  // after the last page's form feed
    return pages;
}

std::u16string WithoutSpaces(const QString& s) {
    std::u16string out;
    for (const QChar c : s)
        if (c != QLatin1Char(' ')) out.push_back(c.unicode());
    return out;
}

// The characters where `got` differs from `want`, as code points.
std::string Differences(const std::u16string& want, const std::u16string& got) {
    std::string out;
    char line[64];
    for (std::size_t i = 0; i < std::max(want.size(), got.size()) && out.size() < 2000; ++i) {
        const unsigned w = i < want.size() ? want[i] : 0u;
        const unsigned g = i < got.size() ? got[i] : 0u;
        if (w == g) continue;
        std::snprintf(line, sizeof line, "  at %zu: U+%04X came back as U+%04X\n", i, w, g);
        out += line;
    }
    return out;
}

TEST(PdfText, EveryCharacterComesBackAsTheScoreHoldsIt) {
    QProcess probe;
    probe.start(QStringLiteral("pdftotext"), {QStringLiteral("-v")});
    if (!probe.waitForFinished() || probe.exitCode() != 0) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    const std::vector<std::u16string> shared = SharedGlyphCharacters();
    ASSERT_FALSE(shared.empty());
    ASSERT_GT(shared.front().size(), 100u) << "the default face shares few glyphs: is it the Noto CJK face?";
    for (std::u16string text : shared) {
        // Ordinary characters beside them.
        text += u"歌词简谱0123456789ABCxyz.,;:!?()《》、。";
        SCOPED_TRACE(::testing::Message() << text.size() << " characters");
        const std::unique_ptr<CVantoDoc> doc = ScoreOf(text);
        QByteArray pdf;
        ASSERT_EQ(RenderScorePdf(*doc, pdf), QString());
        const std::vector<std::u16string> pages = PdfText(pdf);
        ASSERT_EQ(pages.size(), static_cast<std::size_t>(doc->pageCount));
        const std::size_t perPage = COLUMNS * ROWS_PER_PAGE;
        for (std::size_t p = 0; p < pages.size(); ++p) {
            const Footer footer = Footer::Of(1000, 1000, static_cast<int>(p + 1), doc->pageCount);
            const std::u16string want = text.substr(p * perPage, perPage) + WithoutSpaces(footer.leftText) +
                                        WithoutSpaces(footer.rightText);
            EXPECT_EQ(pages[p].size(), want.size()) << "page " << p + 1;
            EXPECT_TRUE(pages[p] == want) << "page " << p + 1 << ":\n" << Differences(want, pages[p]);
        }
    }
}

}  // namespace
}  // namespace tonvela
