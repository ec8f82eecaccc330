#pragma once
// Which character of the score drew each glyph, font by font. A PDF writer that names a
// glyph's text by the lowest code point sharing it in the font's character map (so that
// 一 comes out as the Kangxi radical ⼀, 长 as the radical ⻓) can be corrected from this:
// the glyph of that code point in that font was drawn for the character recorded here.

#include <QGlyphRun>
#include <QList>
#include <QRawFont>

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "gfx/FontCache.h"

namespace tonvela {

class GlyphSources {
public:
    // Every character the fonts of `fonts` have shaped, which is every character drawn
    // through them.
    static GlyphSources Of(const FontCache& fonts);

    // Records that `unit` was drawn as `runs`. A character drawn as several glyphs names
    // none of them. A glyph drawn for several characters (a radical and the ideograph that
    // looks the same) is credited to the higher code point: a text map can name only one.
    void Add(char16_t unit, const QList<QGlyphRun>& runs);

    // The character drawn with the glyph that the font named `postscriptName` maps
    // `mapped` to; nothing when no drawn glyph of that font is that one. A subset tag
    // ("ABCDEF+") before the name is ignored, and spaces match underscores, as PDF font
    // names write them.
    std::optional<char16_t> SourceOf(std::string_view postscriptName, char16_t mapped) const;

private:
    struct Font {
        QRawFont raw;
        std::map<quint32, char16_t> units;  // glyph index -> the character drawn with it
    };
    std::map<std::string, Font, std::less<>> fonts_;  // by normalised PostScript name
    QRawFont lastFont_;  // the font of the last glyph added, and its name
    std::string lastName_;
};

// The PostScript name of `font` (name record 6), empty when it has none.
std::string PostscriptName(const QRawFont& font);

}  // namespace tonvela
