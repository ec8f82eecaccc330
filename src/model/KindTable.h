#pragma once
// The kind table: one row per kind code, naming the class that the code stands for, its
// default size, its glyph (glyph classes only) and the command that inserts it.

#include <span>

#include "model/ClassRecord.h"

namespace tonvela {

inline constexpr int KIND_COUNT = 29;

struct KindInfo {
    int kind;
    ClassId classId;
    double defaultWidth;
    double defaultHeight;
    char16_t glyph;     // 0 unless the class draws a fixed character
    int insertCommand;  // 0 for plain characters, which the text-entry bar makes
    // Whether the class is CMuChar or derives from it; read off the class records so the
    // two tables cannot disagree.
    bool IsGlyph() const;
};

bool IsValidKind(int kind);
// The row of a valid kind code.
const KindInfo& KindInfoOf(int kind);
std::span<const KindInfo> AllKinds();

}  // namespace tonvela
