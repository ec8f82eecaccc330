#pragma once
// Where a character stands in its box, as DrawGlyph draws it: its cell starts at the box's
// top-left corner, its baseline lies the font's ascent below, and both cell and strokes are
// cut by the box.

#include <QPoint>
#include <QRect>

#include <algorithm>

#include "FontCache.h"
#include "Geometry.h"

namespace tonvela {

inline Rect ToRect(const QRect& r) { return Rect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

struct GlyphPlacement {
    QRect box;
    QPoint origin;  // the pen position on the baseline
    QRect cell;     // the character cell within the box: what an opaque background fills
    QRect ink;      // the pixels its strokes may cover, with one for anti-aliased edges; not cut

    static GlyphPlacement Of(const FontCache::Entry& entry, const FontCache::Glyph& glyph, const Rect& b, int fontHeight) {
        GlyphPlacement p;
        p.box = QRect(b.left, b.top, b.Width(), b.Height());
        p.origin = QPoint(b.left, b.top + entry.ascent);
        p.cell = QRect(b.left, b.top, glyph.advance, std::max(fontHeight, 1)) & p.box;
        p.ink = glyph.ink.translated(p.origin).adjusted(-1, -1, 1, 1);
        return p;
    }
    // Whether the strokes need cutting: most characters lie well inside their box.
    bool Cut() const { return !box.contains(ink); }
};

}  // namespace tonvela
