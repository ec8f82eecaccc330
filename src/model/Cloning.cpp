/*
 * Copies score objects by way of their kind code: the code picks a table row, the row a class, and
 * the class record a factory, after which the copy rule fills the new object. Snapshots are clones
 * paired with the live object, and restoring writes into that same object, so pointers to it stay
 * valid.
 */
#include "model/Cloning.h"

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <vector>

#include "model/KindTable.h"
#include "model/MuChar.h"

namespace tonvela {

namespace {

const CMuChar* AsGlyph(const CMuObj& obj) {
    return IsDerivedFrom(obj.GetRuntimeClass(), ClassRecordOf(ClassId::Char)) ? static_cast<const CMuChar*>(&obj)
                                                                              : nullptr;
}

}  // namespace

std::unique_ptr<CMuObj> CreateByKind(int kind) {
    // KindInfoOf only asserts its range, so a bad code has to be stopped here.
    if (!IsValidKind(kind)) return nullptr;
    return ClassRecordOf(KindInfoOf(kind).classId).create();
}

void CopyByKind(CMuObj& target, const CMuObj& source, int kind) {
    if (!IsValidKind(kind)) return;
    const CMuChar* glyphSource = AsGlyph(source);
    // The kind code alone does not prove the class, so both objects are checked before the
    // downcast.
    if (KindInfoOf(kind).IsGlyph() && glyphSource && AsGlyph(target)) {
        static_cast<CMuChar&>(target).CopyFromChar(*glyphSource);
        return;
    }
    target.CopyFrom(source);
}

std::unique_ptr<CMuObj> Clone(const CMuObj& source) {
    std::unique_ptr<CMuObj> clone = CreateByKind(source.kind);
    if (clone) CopyByKind(*clone, source, source.kind);
    return clone;
}

void CloneObjects(CMuList& target, std::span<CMuObj* const> source) {
    for (const CMuObj* obj : source)
        if (obj)
            if (auto clone = Clone(*obj)) target.Append(std::move(clone));
}

void CloneObjects(CMuList& target, const CMuList& source) { CloneObjects(target, source.Refs()); }

// Pairs are appended, and a null object still gets one, without a snapshot.
void MakeSnapshots(SnapshotList& pairs, std::span<CMuObj* const> objects) {
    for (CMuObj* obj : objects) pairs.push_back(CMuCopy{obj, obj ? Clone(*obj) : nullptr});
}

void RestoreSnapshots(const SnapshotList& pairs, std::span<CMuObj* const> objects) {
    // Looked up in order, so that an edit of every object of a large score stays n log n.
    std::vector<const CMuObj*> sorted(objects.begin(), objects.end());
    // std::less orders unrelated pointers, which a bare < need not; the search below must use the
    // same order.
    std::sort(sorted.begin(), sorted.end(), std::less<>());
    for (const CMuCopy& pair : pairs) {
        // The pointer is only compared until it is found, so an unlisted target is refused before
        // it is dereferenced. Pairs ahead of it are already restored by then.
        if (!std::binary_search(sorted.begin(), sorted.end(), pair.target, std::less<>()))
            throw std::invalid_argument("snapshot target is not among the edited objects");
        if (pair.snapshot) CopyByKind(*pair.target, *pair.snapshot, pair.target->kind);
    }
}

}  // namespace tonvela
