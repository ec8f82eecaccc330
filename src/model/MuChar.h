#pragma once
// A glyph object: one UTF-16 code unit drawn in a font whose cell height is the box height.

#include <string>

#include "model/MuObj.h"

namespace tonvela {

class CMuChar : public CMuObj {
public:
    CMuChar();
    const ClassRecord& GetRuntimeClass() const override;
    void Serialize(MuArchive& ar) override;
    void Draw(DrawContext& dc, bool printing) const override;
    void Layout(int pageWidth) override;
    // Copies every field, the face and the font height included.
    virtual void CopyFromChar(const CMuChar& other);
    virtual bool IsEqualChar(const CMuChar& other) const;

    char16_t glyph = 0;
    std::u16string faceName = DEFAULT_FACE;
    int fontHeight = 0;  // never stored; valid for the page width of the last Layout

protected:
    // The glyph drawing every glyph class shares.
    void DrawGlyph(DrawContext& dc) const;
    // Sets the kind code, default size and fixed character of a glyph class.
    void ApplyGlyphDefaults(int kindCode);
};

}  // namespace tonvela
