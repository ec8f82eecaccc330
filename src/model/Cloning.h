#pragma once
// Making objects by kind code: the factory, the copy chosen by kind, clones, and the
// snapshots that undo keeps of edited objects. A kind code outside 0..28 yields no object,
// no copy and no list entry.

#include <memory>
#include <span>
#include <vector>

#include "model/MuList.h"

namespace tonvela {

// A fresh object of the class the kind table names for `kind`, or null.
std::unique_ptr<CMuObj> CreateByKind(int kind);

// Copies `source` into `target` by the rule of `kind`: the glyph copy for glyph kinds when
// both objects are glyph objects, the base copy otherwise, nothing for an unknown kind.
void CopyByKind(CMuObj& target, const CMuObj& source, int kind);

// An object of the class named by the source's kind code carrying all its fields, or null.
std::unique_ptr<CMuObj> Clone(const CMuObj& source);

// Appends a clone of every source object that has one, in order; the target is not emptied.
void CloneObjects(CMuList& target, std::span<CMuObj* const> source);
void CloneObjects(CMuList& target, const CMuList& source);

// One edited object and how it was when the pair was made.
struct CMuCopy {
    CMuObj* target = nullptr;            // owned by the document
    std::unique_ptr<CMuObj> snapshot;    // owned; null when the target has no clone
};
using SnapshotList = std::vector<CMuCopy>;

void MakeSnapshots(SnapshotList& pairs, std::span<CMuObj* const> objects);
// Copies every snapshot back into its target. Throws std::invalid_argument when a target
// is missing from `objects`.
void RestoreSnapshots(const SnapshotList& pairs, std::span<CMuObj* const> objects);

}  // namespace tonvela
