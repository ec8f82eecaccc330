#include "FontCache.h"

#include <QFontMetricsF>
#include <QStringList>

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

QString ToQString(const std::u16string& s) {
    return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size()));
}

std::u16string FromQString(const QString& s) {
    return std::u16string(reinterpret_cast<const char16_t*>(s.utf16()), static_cast<std::size_t>(s.size()));
}

const FontCache::Entry& FontCache::Get(const CMuFont& font) { return Get(font.faceName, font.height); }

const FontCache::Entry& FontCache::Get(const std::u16string& face, int cellHeight) {
    const int height = std::clamp(cellHeight, 1, MAX_CELL_HEIGHT);
    Key key{face, height};
    if (auto it = entries_.find(key); it != entries_.end()) return it->second;

    // The font request names a cell height; Qt sizes fonts by their em. Scale the em so
    // that ascent + descent comes out at the requested cell height.
    const QString qface = ToQString(face);
    QFont font = MakeFont(qface, height);
    const QFontMetricsF probe(font);
    const double cell = probe.ascent() + probe.descent();
    if (cell > 0 && std::abs(cell - height) >= 0.5)
        font = MakeFont(qface, static_cast<int>(std::lround(height * height / cell)));
    Entry entry{font, static_cast<int>(std::lround(QFontMetricsF(font).ascent()))};
    return entries_.emplace(std::move(key), std::move(entry)).first->second;
}

void InstallFaceSubstitutions() {
    QFont::insertSubstitutions(QString::fromUtf16(DEFAULT_FACE),
                               {QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Noto Serif CJK"),
                                QStringLiteral("Noto Sans CJK SC"), QStringLiteral("AR PL UMing CN"),
                                QStringLiteral("DejaVu Sans")});
}

}  // namespace tonvela
