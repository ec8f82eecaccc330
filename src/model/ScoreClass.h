#pragma once
// Boilerplate shared by the concrete score classes: each names its class record and
// appends its own reserved word to the record its base class writes.

#include "model/KindTable.h"

// In a class body: the members every concrete score class overrides.
#define TONVELA_SCORE_CLASS                                \
public:                                                    \
    const ::tonvela::ClassRecord& GetRuntimeClass() const override; \
    void Serialize(::tonvela::MuArchive& ar) override;

// In a source file: the class record, the record part (one reserved word after the base's
// parts) and a constructor that applies the kind table's defaults through `Apply`.
#define TONVELA_IMPLEMENT_SCORE_CLASS(Name, Base, Id, Kind, Apply)                           \
    Name::Name() { Apply(Kind); }                                                       \
    const ClassRecord& Name::GetRuntimeClass() const { return ClassRecordOf(ClassId::Id); } \
    void Name::Serialize(MuArchive& ar) {                                               \
        Base::Serialize(ar);                                                            \
        ar.Reserved();                                                                  \
    }
