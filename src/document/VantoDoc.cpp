#include "document/VantoDoc.h"

#include <algorithm>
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

CMuObj* CVantoDoc::Adopt(std::unique_ptr<CMuObj> obj) {
    if (obj->serial == 0) obj->serial = nextSerial_++;
    // Objects put in the list behind the document's back leave the index behind for good.
    const bool current = IndexCurrent();
    CMuObj* adopted = objects.Append(std::move(obj));
    if (current)
        index_.Add(adopted);
    else
        indexStale_ = true;
    return adopted;
}

std::unique_ptr<CMuObj> CVantoDoc::Remove(const CMuObj* obj) {
    const bool current = IndexCurrent();
    std::unique_ptr<CMuObj> taken = objects.Take(obj);
    if (taken && current) index_.Remove(obj);
    if (!current) indexStale_ = true;
    return taken;
}

std::vector<std::unique_ptr<CMuObj>> CVantoDoc::RemoveAll(std::span<CMuObj* const> objs) {
    std::vector<std::unique_ptr<CMuObj>> taken = objects.TakeAll(objs);
    // Rebuilt when next asked: one object at a time, the index would shift its lists once
    // per object.
    indexStale_ = true;
    return taken;
}

std::vector<CVantoDoc::Placed> CVantoDoc::RemoveKeepingPlaces(std::span<CMuObj* const> objs) {
    const std::unordered_set<const CMuObj*> wanted(objs.begin(), objs.end());
    std::vector<Placed> taken;
    std::vector<std::unique_ptr<CMuObj>> all = objects.ReleaseAll();
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (wanted.count(all[i].get()))
            taken.push_back({i, std::move(all[i])});
        else
            objects.Append(std::move(all[i]));
    }
    indexStale_ = true;
    return taken;
}

void CVantoDoc::PutBack(std::vector<Placed> placed) {
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.place < b.place; });
    std::vector<std::unique_ptr<CMuObj>> rest = objects.ReleaseAll();
    auto next = rest.begin();
    for (Placed& p : placed) {
        // Places beyond the end (the score lost objects meanwhile) go last, still in order.
        while (objects.size() < p.place && next != rest.end()) objects.Append(std::move(*next++));
        if (p.object->serial == 0) p.object->serial = nextSerial_++;
        objects.Append(std::move(p.object));
    }
    while (next != rest.end()) objects.Append(std::move(*next++));
    indexStale_ = true;
}

void CVantoDoc::LayoutAll(int pageWidth) {
    for (const auto& obj : objects) obj->Layout(pageWidth);
    layoutWidth = pageWidth;
    indexStale_ = true;
}

void CVantoDoc::Reindex(std::span<CMuObj* const> objs) {
    if (!IndexCurrent()) {
        indexStale_ = true;
        return;
    }
    for (CMuObj* obj : objs) index_.Update(obj);
}

const PageIndex& CVantoDoc::Index() const {
    if (!IndexCurrent()) {
        // Stripes one page tall: a page's band meets one or two of them.
        index_.Rebuild(objects, ToPixel(layoutWidth * PAGE_ASPECT));
        indexStale_ = false;
    }
    return index_;
}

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
