#pragma once
// Faces that scores name but this system may lack. For each: the installed faces that
// stand in for it, and the named face's own vertical metrics, so that a stand-in draws a
// character at the size and height the named face would give it in the same cell.

#include <span>
#include <string_view>

namespace tonvela {

// Vertical metrics in font units: the cell is ascent + descent, the baseline lies ascent
// below its top.
struct FaceMetrics {
    int unitsPerEm;
    int ascent;
    int descent;
};

struct KnownFace {
    std::u16string_view name;
    FaceMetrics metrics;
    std::span<const std::u16string_view> standIns;  // installed faces to try, best first
};

std::span<const KnownFace> KnownFaces();

// The entry for `face` (letters compared without case, as face names are), or null.
const KnownFace* FindKnownFace(std::u16string_view face);

}  // namespace tonvela
