#pragma once
// Score objects set up for drawing tests, without a page layout.

#include <memory>

#include "model/Cloning.h"
#include "model/MuChar.h"

namespace tonvela::test {

enum class Path { Paper, Screen };

// An object of `kind` whose device box is `rect`; a glyph object gets the font height its
// layout would give it and, unless `glyph` is 0, that character.
inline std::unique_ptr<CMuObj> Make(int kind, const Rect& rect, char16_t glyph = 0) {
    std::unique_ptr<CMuObj> obj = CreateByKind(kind);
    obj->rect = rect;
    if (auto* g = dynamic_cast<CMuChar*>(obj.get())) {
        g->fontHeight = rect.Height();
        if (glyph != 0) g->glyph = glyph;
    }
    return obj;
}

}  // namespace tonvela::test
