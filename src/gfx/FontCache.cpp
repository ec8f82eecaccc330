#include "FontCache.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QStringList>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

#include "KnownFaces.h"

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

    const QString qface = ToQString(face);
    QFont font = MakeFont(qface, height);
    Entry entry;
    const KnownFace* known = FindKnownFace(face);
    if (known != nullptr && QFontInfo(font).family().compare(qface, Qt::CaseInsensitive) != 0) {
        // A stand-in takes the metrics of the face it stands for: the named face's em at
        // this cell height, and its baseline, so that characters fill the cell as the named
        // face's would (a stand-in's own cell is often far taller than its em).
        const FaceMetrics& named = known->metrics;
        const double cell = named.ascent + named.descent;
        font = MakeFont(qface, static_cast<int>(std::lround(height * named.unitsPerEm / cell)));
        entry.ascent = static_cast<int>(std::lround(height * named.ascent / cell));
    } else {
        // An installed face keeps its own metrics. The font request names a cell height; Qt
        // sizes fonts by their em: scale the em so that ascent + descent comes out at it.
        const QFontMetricsF probe(font);
        const double cell = probe.ascent() + probe.descent();
        if (cell > 0 && std::abs(cell - height) >= 0.5)
            font = MakeFont(qface, static_cast<int>(std::lround(height * height / cell)));
        entry.ascent = static_cast<int>(std::lround(QFontMetricsF(font).ascent()));
    }
    entry.font = font;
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
    for (const KnownFace& known : KnownFaces()) {
        QStringList standIns;
        for (std::u16string_view standIn : known.standIns) standIns.append(ToQString(standIn));
        QFont::insertSubstitutions(ToQString(known.name), standIns);
    }
}

}  // namespace tonvela
