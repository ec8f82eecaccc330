/*
 * Gives each score class one constant record with its name, factory, base link and editing traits,
 * which together serve as a small run-time type system. An id is turned straight into a row index,
 * so the rows must stand in the order of the ClassId enumerators. A name is found by scanning, and
 * ancestry by following the base pointers, which lead to other rows of the same table.
 */
#include <array>

#include "model/ClassRecord.h"
#include "model/CurveObjects.h"
#include "model/GlyphObjects.h"
#include "model/LineObjects.h"

namespace tonvela {

namespace {

// Wraps construction in a plain function of one signature, so that its address can sit in a table
// row; T needs a default constructor and must derive from CMuObj.
template <class T>
std::unique_ptr<CMuObj> Create() {
    return std::make_unique<T>();
}

// What the editor may do with each class: resize handles, proportional sizing and the
// smallest size a drag may produce.
constexpr ClassTraits FREE{true, true, false, 0.01, 0.01};
constexpr ClassTraits PROPORTIONAL{true, true, true, 0.01, 0.01};
constexpr ClassTraits HEIGHT_ONLY{false, true, false, 0.01, 0.00625};
constexpr ClassTraits WIDTH_ONLY{true, false, false, 0.01, 0.00625};

// With this size a row too many does not compile, while a row too few leaves an empty record at
// the end.
constexpr std::size_t N = static_cast<std::size_t>(ClassId::Count);
// Declared ahead of its definition because the rows hold addresses of other rows, taken through
// Rec while the table is still being initialised.
extern const std::array<ClassRecord, N> RECORDS;

constexpr const ClassRecord* Rec(ClassId id) { return &RECORDS[static_cast<std::size_t>(id)]; }

// clang-format off
constexpr std::array<ClassRecord, N> RECORDS = {{
    {"CMuObj",      0, &Create<CMuObj>,      nullptr,                  FREE},
    {"CMuChar",     0, &Create<CMuChar>,     Rec(ClassId::Obj),        PROPORTIONAL},
    {"CMuAccent",   0, &Create<CMuAccent>,   Rec(ClassId::Char),       PROPORTIONAL},
    {"CMuBreath",   0, &Create<CMuBreath>,   Rec(ClassId::Char),       PROPORTIONAL},
    {"CMuBeyond",   0, &Create<CMuBeyond>,   Rec(ClassId::Char),       PROPORTIONAL},
    {"CMuGliss",    0, &Create<CMuGliss>,    Rec(ClassId::Char),       PROPORTIONAL},
    {"CMuGlissu",   0, &Create<CMuGlissu>,   Rec(ClassId::Char),       PROPORTIONAL},
    {"CMuCornell",  0, &Create<CMuCornell>,  Rec(ClassId::Char),       PROPORTIONAL},
    {"CMuCornelr",  0, &Create<CMuCornelr>,  Rec(ClassId::Char),       PROPORTIONAL},
    {"CMuNote",     0, &Create<CMuNote>,     Rec(ClassId::Char),       PROPORTIONAL},
    {"CMuRepeat",   0, &Create<CMuRepeat>,   Rec(ClassId::Char),       PROPORTIONAL},
    {"CMuBar",      0, &Create<CMuBar>,      Rec(ClassId::Obj),        HEIGHT_ONLY},
    {"CMuLine",     0, &Create<CMuLine>,     Rec(ClassId::Obj),        WIDTH_ONLY},
    {"CMuLloop",    0, &Create<CMuLloop>,    Rec(ClassId::Obj),        FREE},
    {"CMuRloop",    0, &Create<CMuRloop>,    Rec(ClassId::Lloop),      FREE},
    {"CMuEnd",      0, &Create<CMuEnd>,      Rec(ClassId::Lloop),      FREE},
    {"CMuBracket",  0, &Create<CMuBracket>,  Rec(ClassId::Lloop),      FREE},
    {"CMuLegato",   0, &Create<CMuLegato>,   Rec(ClassId::Obj),        FREE},
    {"CMuLLegato",  0, &Create<CMuLLegato>,  Rec(ClassId::Legato),     FREE},
    {"CMuRLegato",  0, &Create<CMuRLegato>,  Rec(ClassId::Legato),     FREE},
    {"CMuFadein",   0, &Create<CMuFadein>,   Rec(ClassId::Obj),        FREE},
    {"CMuFadeout",  0, &Create<CMuFadeout>,  Rec(ClassId::Fadein),     FREE},
    {"CMuDot",      0, &Create<CMuDot>,      Rec(ClassId::Obj),        PROPORTIONAL},
    {"CMuHoldline", 0, &Create<CMuHoldline>, Rec(ClassId::Obj),        PROPORTIONAL},
    {"CMuHold",     0, &Create<CMuHold>,     Rec(ClassId::Obj),        PROPORTIONAL},
    {"CMuNature",   0, &Create<CMuNature>,   Rec(ClassId::Obj),        PROPORTIONAL},
    {"CMuMordent",  0, &Create<CMuMordent>,  Rec(ClassId::Obj),        FREE},
    {"CMuPara",     0, &Create<CMuPara>,     Rec(ClassId::Obj),        FREE},
    {"CMuParal",    0, &Create<CMuParal>,    Rec(ClassId::Para),       FREE},
    {"CMuParar",    0, &Create<CMuParar>,    Rec(ClassId::Para),       FREE},
}};
// clang-format on

}  // namespace

// No range check: id must be below Count. The same id yields the same address on each call, which
// IsDerivedFrom relies on.
const ClassRecord& ClassRecordOf(ClassId id) { return RECORDS[static_cast<std::size_t>(id)]; }

std::span<const ClassRecord> AllClassRecords() { return RECORDS; }

const ClassRecord* FindClassRecord(std::string_view name) {
    for (const ClassRecord& record : RECORDS)
        if (record.name == name) return &record;
    return nullptr;
}

// Compares addresses, not names, so the ancestor must be the table's own record; a copy would
// never match. A class counts as derived from itself. CMuRloop leads to CMuLloop, then CMuObj,
// then null: asked about CMuLloop the answer is true at the second step, asked about CMuChar it is
// false.
bool IsDerivedFrom(const ClassRecord& record, const ClassRecord& ancestor) {
    for (const ClassRecord* r = &record; r; r = r->base)
        if (r == &ancestor) return true;
    return false;
}

}  // namespace tonvela
