/*
 * Records which character each glyph was drawn for and answers lookups by font name and code
 * point. Every shaped glyph in the font cache goes through Add, which files it under the font's
 * normalised PostScript name and glyph index. SourceOf normalises its name the same way, turns the
 * code point into a glyph index through the stored font, and returns the character filed there.
 */
#include "export/GlyphSources.h"

#include <QByteArray>
#include <QString>

#include <algorithm>

namespace tonvela {

namespace {

// The form both sides of a match take: no subset tag, underscores for spaces.
std::string NormalisedName(std::string_view name) {
    // The size test leaves at least one character after the tag: "ABCDEF+Noto Sans" becomes
    // "Noto_Sans", while a bare "ABCDEF+" stays whole.
    if (name.size() > 7 && name[6] == '+' &&
        std::all_of(name.begin(), name.begin() + 6, [](char c) { return c >= 'A' && c <= 'Z'; }))
        name.remove_prefix(7);
    std::string out(name);
    std::replace(out.begin(), out.end(), ' ', '_');
    return out;
}

quint16 Be16(const QByteArray& data, qsizetype at) {
    // The unsigned casts keep bytes from 0x80 up from sign-extending into the high byte. Callers
    // make sure that at + 1 is inside the data.
    return static_cast<quint16>((static_cast<unsigned char>(data[at]) << 8) | static_cast<unsigned char>(data[at + 1]));
}

}  // namespace

std::string PostscriptName(const QRawFont& font) {
    constexpr quint16 POSTSCRIPT_NAME = 6;
    const QByteArray table = font.fontTable("name");
    if (table.size() < 6) return {};
    const qsizetype count = Be16(table, 2);
    const qsizetype storage = Be16(table, 4);
    std::string mac;
    for (qsizetype i = 0; i < count; ++i) {
        // A 6-byte header comes first, then 12-byte records: record 2 starts at 30. String offsets
        // count from the storage area, not from the record.
        const qsizetype record = 6 + i * 12;
        if (record + 12 > table.size()) break;
        const quint16 platform = Be16(table, record);
        if (Be16(table, record + 6) != POSTSCRIPT_NAME) continue;
        const qsizetype length = Be16(table, record + 8);
        const qsizetype start = storage + Be16(table, record + 10);
        if (start + length > table.size()) continue;
        if (platform == 0 || platform == 3) {  // Unicode and Windows: UTF-16BE
            std::string name;
            // Keeps the low byte of each unit, so 00 41 gives "A"; PostScript names are ASCII.
            for (qsizetype at = start; at + 1 < start + length; at += 2) name.push_back(static_cast<char>(Be16(table, at)));
            return name;
        }
        // A Macintosh name is only a fallback, since a later Unicode or Windows record still wins.
        if (platform == 1 && mac.empty()) mac.assign(table.constData() + start, static_cast<std::size_t>(length));
    }
    return mac;
}

GlyphSources GlyphSources::Of(const FontCache& fonts) {
    GlyphSources sources;
    fonts.ForEachEntry([&](const FontCache::Entry& entry) {
        entry.ForEachGlyph([&](char16_t unit, const FontCache::Glyph& glyph) { sources.Add(unit, glyph.runs); });
    });
    return sources;
}

void GlyphSources::Add(char16_t unit, const QList<QGlyphRun>& runs) {
    qsizetype glyphs = 0;
    for (const QGlyphRun& run : runs) glyphs += run.glyphIndexes().size();
    if (glyphs != 1) return;
    for (const QGlyphRun& run : runs) {
        if (run.glyphIndexes().isEmpty()) continue;
        // Characters come font by font; reading the name table once per font is enough.
        if (!(run.rawFont() == lastFont_)) {
            lastFont_ = run.rawFont();
            lastName_ = NormalisedName(PostscriptName(lastFont_));
        }
        if (lastName_.empty()) return;
        Font& font = fonts_[lastName_];
        if (!font.raw.isValid()) font.raw = run.rawFont();
        char16_t& source = font.units[run.glyphIndexes().front()];
        // A new entry starts at 0, so the first character is taken; with U+2F00 and U+4E00 on one
        // glyph, U+4E00 stays in either order.
        source = std::max(source, unit);
    }
}

std::optional<char16_t> GlyphSources::SourceOf(std::string_view postscriptName, char16_t mapped) const {
    const auto font = fonts_.find(NormalisedName(postscriptName));
    if (font == fonts_.end()) return std::nullopt;
    const QList<quint32> glyph = font->second.raw.glyphIndexesForString(QString(QChar(mapped)));
    // Glyph 0 is the font's missing-glyph shape, shared by all unmapped characters, so it
    // identifies none.
    if (glyph.size() != 1 || glyph.front() == 0) return std::nullopt;
    const auto source = font->second.units.find(glyph.front());
    if (source == font->second.units.end()) return std::nullopt;
    return source->second;
}

}  // namespace tonvela
