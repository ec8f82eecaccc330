// Where a glyph's ink lands in its cell: a stand-in face draws a character where the face
// a score names would, by that face's metrics; an installed face by its own.
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRawFont>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "gfx/QtDrawContext.h"

namespace tonvela {
namespace {

// Vertical metrics of a face, in its own units: the cell is ascent + descent.
struct Metrics {
    double unitsPerEm, ascent, descent;
};
constexpr Metrics CHINESE_SYSTEM{256, 220, 36};
constexpr Metrics ARIAL{2048, 1854, 434};

struct GlyphCase {
    const char16_t* face;  // as a score names it
    char16_t unit;
    const char* supplier;              // the installed face whose outline is drawn
    std::optional<Metrics> named;      // the named face's metrics; none: an installed face
};

const GlyphCase GLYPH_CASES[] = {
    {DEFAULT_FACE, u'1', "Noto Serif CJK SC", CHINESE_SYSTEM},
    {DEFAULT_FACE, u'5', "Noto Serif CJK SC", CHINESE_SYSTEM},
    {DEFAULT_FACE, u'中', "Noto Serif CJK SC", CHINESE_SYSTEM},
    {DEFAULT_FACE, u'\u25BC', "Noto Serif CJK SC", CHINESE_SYSTEM},  // accent mark
    {DEFAULT_FACE, u'\u266A', "Noto Serif CJK SC", CHINESE_SYSTEM},  // staff note
    {u"SimHei", u'3', "Noto Sans CJK SC", CHINESE_SYSTEM},
    {u"Arial", u'7', "Liberation Sans", ARIAL},
    {u"Arial", u'\u2295', "DejaVu Sans", ARIAL},  // skip mark, from the fallback face
    {u"DejaVu Sans", u'8', "DejaVu Sans", std::nullopt},
    {u"Noto Serif CJK SC", u'1', "Noto Serif CJK SC", std::nullopt},
};

const int CELL_HEIGHTS[] = {13, 25, 40, 64};

// The outline's top and bottom, in pixels from the baseline, at an em of 1000 pixels.
std::pair<double, double> OutlineAt1000(const char* family, char16_t unit) {
    QFont font(QString::fromLatin1(family));
    font.setPixelSize(1000);
    const QRawFont raw = QRawFont::fromFont(font);
    EXPECT_EQ(raw.familyName().toLower().toStdString(), QString::fromLatin1(family).toLower().toStdString());
    const QList<quint32> indexes = raw.glyphIndexesForString(QString(QChar(unit)));
    if (indexes.isEmpty()) return {0, 0};
    const QRectF box = raw.boundingRect(indexes.front());
    return {box.top(), box.bottom()};
}

// The installed face's own metrics, for the faces a score may name as they are.
Metrics OwnMetrics(const char* family) {
    QFont font(QString::fromLatin1(family));
    font.setPixelSize(1000);
    const QRawFont raw = QRawFont::fromFont(font);
    return Metrics{1000, raw.ascent(), raw.descent()};
}

// First and last rows holding a pixel darker than `background`, or (-1, -1).
std::pair<int, int> InkRows(const QImage& image, QRgb background) {
    int top = -1;
    int bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < qGray(background)) {
                if (top < 0) top = y;
                bottom = y;
                break;
            }
    return {top, bottom};
}

bool RowHolds(const QImage& image, int y, QRgb color) {
    for (int x = 0; x < image.width(); ++x)
        if (image.pixel(x, y) == color) return true;
    return false;
}

TEST(QtDrawContextGlyphs, InkLiesWhereTheNamedFacesMetricsPutIt) {
    // A grey page, so that the paper path's white cell shows as well as the ink.
    const QRgb page = qRgb(0xC0, 0xC0, 0xC0);
    FontCache fonts;
    std::set<std::pair<std::u16string, int>> realised;
    for (const GlyphCase& c : GLYPH_CASES) {
        const Metrics metrics = c.named.value_or(OwnMetrics(c.supplier));
        const auto [outlineTop, outlineBottom] = OutlineAt1000(c.supplier, c.unit);
        for (int height : CELL_HEIGHTS) {
            realised.emplace(c.face, height);
            const double cell = metrics.ascent + metrics.descent;
            const double em = height * metrics.unitsPerEm / cell;
            const int top = 4;
            const double baseline = top + height * metrics.ascent / cell;
            const int expectedTop = static_cast<int>(std::floor(baseline + outlineTop * em / 1000));
            const int expectedBottom = static_cast<int>(std::ceil(baseline + outlineBottom * em / 1000)) - 1;
            for (TextBackground background : {TextBackground::Transparent, TextBackground::Opaque}) {
                const bool paper = background == TextBackground::Opaque;
                SCOPED_TRACE(::testing::Message() << ToQString(c.face).toStdString() << " U+" << std::hex
                                                  << static_cast<int>(c.unit) << std::dec << " height " << height
                                                  << (paper ? " paper" : " screen"));
                // The box is taller than the cell, so that no clipping hides where the ink lies.
                QImage image(3 * height, 3 * height, QImage::Format_RGB32);
                image.fill(page);
                {
                    QPainter painter(&image);
                    QtDrawContext dc(painter, fonts);
                    dc.SetTextBackground(background);
                    dc.DrawGlyph(c.unit, Rect{2, top, 2 + 2 * height, top + 2 * height}, CMuFont{height, c.face});
                }
                const auto [inkTop, inkBottom] = InkRows(image, page);
                EXPECT_NEAR(inkTop, expectedTop, 1);
                EXPECT_NEAR(inkBottom, expectedBottom, 1);
                if (paper) {
                    // The white cell spans the cell height from the top of the box.
                    EXPECT_FALSE(RowHolds(image, top - 1, qRgb(255, 255, 255)));
                    EXPECT_TRUE(RowHolds(image, top, qRgb(255, 255, 255)));
                    EXPECT_TRUE(RowHolds(image, top + height - 1, qRgb(255, 255, 255)));
                    EXPECT_FALSE(RowHolds(image, top + height, qRgb(255, 255, 255)));
                }
            }
        }
    }
    EXPECT_EQ(fonts.Size(), realised.size()) << "one font per face and height, however many glyphs use it";
}

}  // namespace
}  // namespace tonvela
