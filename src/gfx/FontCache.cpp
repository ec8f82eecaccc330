#include "FontCache.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QStringList>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace tonvela {

namespace {

// Cell heights beyond this are drawn with this size: a damaged file may ask for anything,
// and the font engine gains nothing from glyphs larger than any page.
constexpr int MAX_CELL_HEIGHT = 4096;

QFont MakeFont(const QString& face, int pixelSize) {
    QFont font(face);
    font.setPixelSize(std::max(1, pixelSize));
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    font.setStyleHint(QFont::SansSerif);  // the Swiss family of the font request
    return font;
}

}  // namespace

QString ToQString(std::u16string_view s) {
    return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size()));
}

std::u16string FromQString(const QString& s) {
    return std::u16string(reinterpret_cast<const char16_t*>(s.utf16()), static_cast<std::size_t>(s.size()));
}

const FontCache::Entry& FontCache::Get(const CMuFont& font) { return Get(font.faceName, font.height); }

const FontCache::Entry& FontCache::Get(std::u16string_view face, int cellHeight) {
    const int height = std::clamp(cellHeight, 1, MAX_CELL_HEIGHT);
    if (last_ != nullptr && lastKey_.height == height && lastKey_.face == face) return *last_;
    Key key{std::u16string(face), height};
    if (auto it = entries_.find(key); it != entries_.end()) {
        lastKey_ = std::move(key);
        last_ = &it->second;
        return it->second;
    }

    // The font request names a cell height; Qt sizes fonts by their em. Scale the em so
    // that ascent + descent comes out at the requested cell height.
    const QString qface = ToQString(face);
    QFont font = MakeFont(qface, height);
    const QFontMetricsF probe(font);
    const double cell = probe.ascent() + probe.descent();
    if (cell > 0 && std::abs(cell - height) >= 0.5)
        font = MakeFont(qface, static_cast<int>(std::lround(height * height / cell)));
    Entry entry;
    entry.font = font;
    entry.ascent = static_cast<int>(std::lround(QFontMetricsF(font).ascent()));
    lastKey_ = key;
    last_ = &entries_.emplace(std::move(key), std::move(entry)).first->second;  // nodes never move
    return *last_;
}

const FontCache::Glyph& FontCache::Entry::GlyphOf(char16_t unit) const {
    if (auto it = glyphs_.find(unit); it != glyphs_.end()) return it->second;
    const QChar ch(unit);
    Glyph glyph{{}, QFontMetrics(font).horizontalAdvance(ch), {}};
    // Shaping is the dear part of drawing text; it is done here once. The layout puts the
    // baseline at the line's ascent; the runs are moved to put it at 0. The ink box is
    // measured on the very glyphs drawn, whichever font supplies them.
    QTextLayout layout(QString(ch), font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    if (line.isValid()) {
        const QPointF shift(0, -line.ascent());
        QRectF ink;
        for (QGlyphRun run : layout.glyphRuns()) {
            QList<QPointF> positions = run.positions();
            const QList<quint32> indexes = run.glyphIndexes();
            for (qsizetype i = 0; i < positions.size(); ++i) {
                positions[i] += shift;
                if (i < indexes.size()) ink |= run.rawFont().boundingRect(indexes[i]).translated(positions[i]);
            }
            run.setPositions(positions);
            glyph.runs.push_back(run);
        }
        glyph.ink = ink.toAlignedRect();
    }
    return glyphs_.emplace(unit, std::move(glyph)).first->second;
}

void InstallFaceSubstitutions() {
    QFont::insertSubstitutions(QString::fromUtf16(DEFAULT_FACE),
                               {QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Noto Serif CJK"),
                                QStringLiteral("Noto Sans CJK SC"), QStringLiteral("AR PL UMing CN"),
                                QStringLiteral("DejaVu Sans")});
}

}  // namespace tonvela
