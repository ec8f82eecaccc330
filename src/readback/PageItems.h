#pragma once
// Score objects as the reader sees them: what kind of mark each one is and its box, with
// boxes turned the right way round. Objects whose boxes are not finite are left out.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "model/MuObj.h"

namespace tonvela::readback {

enum class ItemKind : std::uint8_t {
    Char, Dot, Line, Dash, Bar, Final, RepeatStart, RepeatEnd, Arc, ArcLeft, ArcRight, Hold, Breath, Natural,
    Volta,        // an ending's start with its label
    VoltaWhole,   // an ending with both ticks
    VoltaTail,    // an ending's end
    Other
};

struct Item {
    ItemKind kind = ItemKind::Other;
    char16_t glyph = 0;          // a Char's
    double x = 0, y = 0, cx = 0, cy = 0;
    std::size_t index = 0;       // into the objects read
    double Right() const { return x + cx; }
    double Bottom() const { return y + cy; }
    double Mx() const { return x + cx / 2; }
    double My() const { return y + cy / 2; }
};

// The items of `objects`, in their order; `index` names each one's object.
std::vector<Item> ClassifyObjects(std::span<const CMuObj* const> objects);

bool IsBarKind(ItemKind kind);
bool IsArcKind(ItemKind kind);
// A digit of the note row or a grace note: 0..7 or the unpitched X.
bool IsNoteGlyph(char16_t glyph);
// ♯ and ♭ as the typesetter prints them.
bool IsSignGlyph(char16_t glyph);

}  // namespace tonvela::readback
