#pragma once
// Puts right the text a PDF gives for its glyphs. Qt's PDF writer names each glyph's text
// by the lowest code point that its font maps to that glyph; where a font draws a
// character and a radical or compatibility form with one glyph, the text comes out as the
// wrong one (一 as ⼀, 长 as ⻓) and copying or searching the PDF fails. Each font's text
// map is rewritten so that every glyph the score drew names the character the score holds.

#include <QByteArray>
#include <QString>

#include "export/GlyphSources.h"

namespace tonvela {

// Rewrites the text maps of the fonts in `pdf` from `sources`; the pages, their vectors and
// the embedded fonts are kept as they are. Returns an empty string, or the message of a
// failure with `pdf` left as it was.
QString CorrectPdfTextMaps(QByteArray& pdf, const GlyphSources& sources);

}  // namespace tonvela
