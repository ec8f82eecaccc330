#include "model/MuChar.h"

#include "model/KindTable.h"

namespace tonvela {

CMuChar::CMuChar() { kind = 0; }

const ClassRecord& CMuChar::GetRuntimeClass() const { return ClassRecordOf(ClassId::Char); }

void CMuChar::Serialize(MuArchive& ar) {
    CMuObj::Serialize(ar);
    ar.Reserved();
    std::uint16_t unit = glyph;
    ar.Word(unit);
    glyph = unit;
    ar.String(faceName);
}

// Screen and paper differ only in the text background, which the caller has chosen:
// transparent on screen, an opaque white cell on paper.
void CMuChar::Draw(DrawContext& dc, bool) const { DrawGlyph(dc); }

// The character's cell starts at the top-left of the box and is clipped to it, so a glyph
// wider than its box loses its right part.
void CMuChar::DrawGlyph(DrawContext& dc) const { dc.DrawGlyph(glyph, rect, CMuFont{fontHeight, faceName}); }

void CMuChar::Layout(int pageWidth) {
    fontHeight = ToPixel(pageWidth * cy);
    if (fontHeight < 1) fontHeight = 1;
    CMuObj::Layout(pageWidth);
}

void CMuChar::CopyFromChar(const CMuChar& other) {
    if (&other == this) return;
    CMuObj::CopyFrom(other);
    glyph = other.glyph;
    faceName = other.faceName;
    fontHeight = other.fontHeight;
}

bool CMuChar::IsEqualChar(const CMuChar& other) const {
    if (&other == this) return true;
    return IsEqual(other) && glyph == other.glyph && fontHeight == other.fontHeight && faceName == other.faceName;
}

void CMuChar::ApplyGlyphDefaults(int kindCode) {
    ApplyKindDefaults(kindCode);
    glyph = KindInfoOf(kindCode).glyph;
}

}  // namespace tonvela
