#include "document/VantoDoc.h"

#include <unordered_set>

namespace tonvela {

namespace {

// Up to this many objects are looked up one scan each; more share one set of the score.
constexpr std::size_t SCAN_LIMIT = 8;

std::unordered_set<const CMuObj*> Members(const CMuList& objects) {
    std::unordered_set<const CMuObj*> members;
    members.reserve(objects.size());
    for (const auto& obj : objects) members.insert(obj.get());
    return members;
}

}  // namespace

bool CVantoDoc::HoldsAll(std::span<CMuObj* const> objs, std::span<const std::uint64_t> serials) const {
    if (objs.size() != serials.size()) return false;
    if (objs.size() <= SCAN_LIMIT) {
        for (std::size_t i = 0; i < objs.size(); ++i)
            if (!objects.Contains(objs[i]) || objs[i]->serial != serials[i]) return false;
        return true;
    }
    const std::unordered_set<const CMuObj*> members = Members(objects);
    for (std::size_t i = 0; i < objs.size(); ++i)
        if (!members.count(objs[i]) || objs[i]->serial != serials[i]) return false;
    return true;
}

void CVantoDoc::KeepHeld(ObjectRefs& refs) const {
    if (refs.empty()) return;
    if (refs.size() <= SCAN_LIMIT) {
        std::erase_if(refs, [this](const CMuObj* obj) { return !objects.Contains(obj); });
        return;
    }
    const std::unordered_set<const CMuObj*> members = Members(objects);
    std::erase_if(refs, [&members](const CMuObj* obj) { return !members.count(obj); });
}

}  // namespace tonvela
