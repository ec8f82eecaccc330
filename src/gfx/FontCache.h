#pragma once
// Fonts realised from (face, pixel cell height), made once and reused: drawing a glyph
// never creates a font.

#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QRect>
#include <QString>

#include <string>
#include <string_view>
#include <unordered_map>

#include "MuFont.h"

namespace tonvela {

class FontCache {
public:
    // What drawing one character needs, measured once per font and character.
    struct Glyph {
        // The character shaped once, with the fallback font that supplies it where this
        // font lacks it; positions relative to the pen position on the baseline.
        QList<QGlyphRun> runs;
        int advance = 0;  // width of its cell
        QRect ink;        // pixels its strokes cover, relative to the pen position on the baseline
    };

    struct Entry {
        QFont font;
        int ascent = 0;  // pixels from the top of the cell to the baseline
        // The measurements of `unit` in this font.
        const Glyph& GlyphOf(char16_t unit) const;
        // Calls f(unit, glyph) for every character measured (and so drawn) in this font.
        template <class F>
        void ForEachGlyph(F&& f) const {
            for (const auto& [unit, glyph] : glyphs_) f(unit, glyph);
        }

    private:
        mutable std::unordered_map<char16_t, Glyph> glyphs_;  // a cache, filled as characters are drawn
    };

    FontCache() = default;
    FontCache(const FontCache&) = delete;  // entries are handed out by reference
    FontCache& operator=(const FontCache&) = delete;

    // The font whose character cell (ascent + descent) is `cellHeight` pixels. A stand-in for
    // a known face (KnownFaces.h) is sized and placed by the named face's metrics.
    const Entry& Get(const CMuFont& font);
    const Entry& Get(std::u16string_view face, int cellHeight);

    std::size_t Size() const { return entries_.size(); }
    // Calls f(entry) for every font made so far.
    template <class F>
    void ForEachEntry(F&& f) const {
        for (const auto& [key, entry] : entries_) f(entry);
    }

private:
    struct Key {
        std::u16string face;
        int height;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const {
            return std::hash<std::u16string>{}(k.face) ^ (std::hash<int>{}(k.height) * 0x9E3779B97F4A7C15ull);
        }
    };
    std::unordered_map<Key, Entry, KeyHash> entries_;
    // The last font asked for: runs of glyphs in one font are the rule in a score.
    Key lastKey_;
    const Entry* last_ = nullptr;
};

// Maps the faces scores name but this system lacks (the default face "新宋体" among them) to
// installed stand-ins. Files keep the face name they were written with; only its rendering
// is substituted. Call once at start-up.
void InstallFaceSubstitutions();

QString ToQString(std::u16string_view s);
std::u16string FromQString(const QString& s);

}  // namespace tonvela
