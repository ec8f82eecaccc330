/*
 * Turns a list of score objects into plain items: a kind looked up by the object's class, a box
 * and, for characters, a glyph. Null objects and those with unusable boxes are skipped, so an
 * item's place in the result can differ from its object's place in the input, and the stored index
 * is the link back. Boxes leave here with width and height not negative. The small tests at the
 * end look at a kind or glyph alone.
 */
#include "readback/PageItems.h"

#include <array>
#include <cmath>
#include <utility>

#include "model/ClassRecord.h"
#include "model/MuChar.h"

namespace tonvela::readback {

namespace {

// The reader's kind of each score class; the ones not named are marks no song holds.
constexpr std::array<std::pair<ClassId, ItemKind>, 17> KINDS{{
    {ClassId::Char, ItemKind::Char},        {ClassId::Breath, ItemKind::Breath},
    {ClassId::Bar, ItemKind::Bar},          {ClassId::Line, ItemKind::Line},
    {ClassId::Lloop, ItemKind::RepeatStart}, {ClassId::Rloop, ItemKind::RepeatEnd},
    {ClassId::End, ItemKind::Final},        {ClassId::Legato, ItemKind::Arc},
    {ClassId::LLegato, ItemKind::ArcLeft},  {ClassId::RLegato, ItemKind::ArcRight},
    {ClassId::Dot, ItemKind::Dot},          {ClassId::Holdline, ItemKind::Dash},
    {ClassId::Hold, ItemKind::Hold},        {ClassId::Nature, ItemKind::Natural},
    {ClassId::Paral, ItemKind::Volta},      {ClassId::Para, ItemKind::VoltaWhole},
    {ClassId::Parar, ItemKind::VoltaTail},
}};

ItemKind KindOf(const CMuObj& object) {
    // Records are compared by address, so the match is exact: an object whose own record is not in
    // the table becomes Other, even if a base class of it is listed.
    const ClassRecord* record = &object.GetRuntimeClass();
    for (const auto& [id, kind] : KINDS)
        if (&ClassRecordOf(id) == record) return kind;
    return ItemKind::Other;
}

}  // namespace

std::vector<Item> ClassifyObjects(std::span<const CMuObj* const> objects) {
    std::vector<Item> items;
    items.reserve(objects.size());
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const CMuObj* object = objects[i];
        if (object == nullptr) continue;
        Item item;
        item.kind = KindOf(*object);
        // The kind must be known before the cast. Other kinds keep glyph 0, which neither glyph
        // test below accepts.
        if (item.kind == ItemKind::Char) item.glyph = static_cast<const CMuChar*>(object)->glyph;
        item.x = object->x;
        item.y = object->y;
        item.cx = object->cx;
        item.cy = object->cy;
        // This comes before the limit test because a NaN compares false with everything and would
        // pass it.
        if (!std::isfinite(item.x) || !std::isfinite(item.y) || !std::isfinite(item.cx) || !std::isfinite(item.cy))
            continue;
        // Far beyond any page: such a box would only overflow the sums below.
        constexpr double LIMIT = 1e12;
        if (std::abs(item.x) > LIMIT || std::abs(item.y) > LIMIT || std::abs(item.cx) > LIMIT ||
            std::abs(item.cy) > LIMIT)
            continue;
        // Moves the corner and keeps the edges: x 50 with cx -20 becomes x 30 with cx 20, still
        // spanning 30 to 50.
        if (item.cx < 0) {
            item.x += item.cx;
            item.cx = -item.cx;
        }
        if (item.cy < 0) {
            item.y += item.cy;
            item.cy = -item.cy;
        }
        // Counts the skipped objects too, so it indexes the caller's list and not the items.
        item.index = i;
        items.push_back(item);
    }
    return items;
}

bool IsBarKind(ItemKind kind) {
    return kind == ItemKind::Bar || kind == ItemKind::Final || kind == ItemKind::RepeatStart ||
           kind == ItemKind::RepeatEnd;
}
bool IsArcKind(ItemKind kind) { return kind == ItemKind::Arc || kind == ItemKind::ArcLeft || kind == ItemKind::ArcRight; }
// The digits 8 and 9 are refused.
bool IsNoteGlyph(char16_t glyph) { return (glyph >= u'0' && glyph <= u'7') || glyph == u'X'; }
bool IsSignGlyph(char16_t glyph) { return glyph == u'\u266F' || glyph == u'\u266D'; }

}  // namespace tonvela::readback
