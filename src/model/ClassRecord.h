#pragma once
// Run-time class records of the score classes: the class name stored in score files, the
// schema, the creation function, the base class, and what the class allows the editor to do.

#include <memory>
#include <span>
#include <string_view>

namespace tonvela {

class CMuObj;

struct ClassTraits {
    bool canSizeWidth = true;
    bool canSizeHeight = true;
    bool keepsAspect = false;
    double minWidth = 0.01;
    double minHeight = 0.01;
};

struct ClassRecord {
    std::string_view name;
    int schema = 0;
    std::unique_ptr<CMuObj> (*create)() = nullptr;
    const ClassRecord* base = nullptr;
    ClassTraits traits;
};

// Indexes of the class records, in their declaration order.
enum class ClassId {
    Obj, Char, Accent, Breath, Beyond, Gliss, Glissu, Cornell, Cornelr, Note, Repeat,
    Bar, Line, Lloop, Rloop, End, Bracket, Legato, LLegato, RLegato, Fadein, Fadeout,
    Dot, Holdline, Hold, Nature, Mordent, Para, Paral, Parar,
    Count
};

const ClassRecord& ClassRecordOf(ClassId id);
// All 30 records in declaration order.
std::span<const ClassRecord> AllClassRecords();
// The record whose name is exactly `name` (case-sensitive), or null.
const ClassRecord* FindClassRecord(std::string_view name);
// Whether `record` is `ancestor` or derives from it.
bool IsDerivedFrom(const ClassRecord& record, const ClassRecord& ancestor);

}  // namespace tonvela
