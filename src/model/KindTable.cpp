/*
 * Maps each kind code to its class, default size, glyph and insert command through a constant
 * table indexed by the code itself. The compiler proves that index rule, and the lookups depend on
 * it. Unchecked codes must pass IsValidKind before KindInfoOf, and IsGlyph follows the row's class
 * into the class records.
 */
#include "model/KindTable.h"

#include <array>
#include <cassert>

namespace tonvela {

namespace {

// clang-format off
constexpr std::array<KindInfo, KIND_COUNT> KINDS = {{
    // kind class              cx          cy          glyph    insert
    { 0, ClassId::Char,     0.025,      0.025,      0,       0},
    { 1, ClassId::Bar,      0.00625,    0.03,       0,       32782},
    { 2, ClassId::Line,     0.05,       0.00625,    0,       32783},
    { 3, ClassId::Fadein,   0.025,      0.0125,     0,       32797},
    { 4, ClassId::Fadeout,  0.025,      0.0125,     0,       32798},
    { 5, ClassId::Legato,   0.05,       0.0125,     0,       32784},
    { 6, ClassId::LLegato,  0.05,       0.0125,     0,       32785},
    { 7, ClassId::RLegato,  0.05,       0.0125,     0,       32786},
    { 8, ClassId::Nature,   0.0125,     0.0125,     0,       32790},
    { 9, ClassId::Hold,     0.0125,     0.0125,     0,       32791},
    {10, ClassId::Accent,   0.0125,     0.0125,     u'\u25BC', 32792},
    {11, ClassId::Gliss,    1.0 / 60,   1.0 / 60,   u'\u2198', 32794},
    {12, ClassId::Glissu,   1.0 / 60,   1.0 / 60,   u'\u2197', 32795},
    {13, ClassId::Mordent,  0.0125,     1.0 / 120,  0,       32796},
    {14, ClassId::Beyond,   0.025,      0.025,      u'\u2295', 32799},
    {15, ClassId::Repeat,   0.0125,     0.025,      u'S',    32800},
    {16, ClassId::Breath,   0.0125,     0.0125,     u'\u2228', 32793},
    {17, ClassId::Lloop,    0.025,      0.03,       0,       32787},
    {18, ClassId::Rloop,    0.025,      0.03,       0,       32788},
    {19, ClassId::Bracket,  0.025,      0.125,      0,       32801},
    {20, ClassId::End,      0.025,      0.03,       0,       32789},
    {21, ClassId::Dot,      0.0125,     0.0125,     0,       32780},
    {22, ClassId::Cornell,  0.025 / 1.7, 0.025 / 1.7, u'\u2570', 32802},
    {23, ClassId::Cornelr,  0.025 / 1.7, 0.025 / 1.7, u'\u256F', 32803},
    {24, ClassId::Note,     0.025,      0.025,      u'\u266A', 32804},
    {25, ClassId::Holdline, 0.0125,     1.0 / 120,  0,       32781},
    {26, ClassId::Para,     0.05,       0.0125,     0,       32816},
    {27, ClassId::Paral,    0.05,       0.0125,     0,       32817},
    {28, ClassId::Parar,    0.05,       0.0125,     0,       32818},
}};
// clang-format on

constexpr bool RowsInKindOrder() {
    for (int i = 0; i < KIND_COUNT; ++i)
        if (KINDS[static_cast<std::size_t>(i)].kind != i) return false;
    return true;
}
// Swapping two rows stops the build, and so does leaving out the last one: its slot would be
// zero-filled, and kind 0 differs from index 28.
static_assert(RowsInKindOrder());

}  // namespace

bool IsValidKind(int kind) { return kind >= 0 && kind < KIND_COUNT; }

// The assert vanishes when NDEBUG is defined, so the range is the caller's duty: -1 would become a
// huge index.
const KindInfo& KindInfoOf(int kind) {
    assert(IsValidKind(kind));
    return KINDS[static_cast<std::size_t>(kind)];
}

std::span<const KindInfo> AllKinds() { return KINDS; }

// Testing the glyph column for 0 would not do: kind 0 is CMuChar itself, whose column holds 0, yet
// it counts as a glyph kind. Kind 15 reaches CMuChar as the base of CMuRepeat and gives true; kind
// 17 goes from CMuLloop to CMuObj and gives false.
bool KindInfo::IsGlyph() const {
    return IsDerivedFrom(ClassRecordOf(classId), ClassRecordOf(ClassId::Char));
}

}  // namespace tonvela
