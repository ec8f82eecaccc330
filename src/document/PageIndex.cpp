#include "document/PageIndex.h"

namespace tonvela {

namespace {

// An object reaching over more stripes than this is kept in the list of tall objects.
constexpr long long TALL = 8;
// Stripes are never thinner than this, so that objects of a score laid out at no width
// yet (or at a tiny one) still fall into few stripes.
constexpr int MIN_STRIPE_HEIGHT = 64;

long long FloorDiv(long long a, long long b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

bool ByOrder(const auto& a, const auto& b) { return a.order < b.order; }

}  // namespace

void PageIndex::Rebuild(const CMuList& objects, int stripeHeight) {
    stripeHeight_ = std::max(MIN_STRIPE_HEIGHT, stripeHeight);
    stripes_.clear();
    tall_.clear();
    slots_.clear();
    slots_.reserve(objects.size());
    nextOrder_ = 0;
    for (const auto& obj : objects) Add(obj.get());
}

PageIndex::Slot PageIndex::Place(const CMuObj& obj, std::uint64_t order) const {
    const Rect& r = obj.rect;
    const long long overhang = DrawingOverhang(r);
    const long long first = FloorDiv(r.top - overhang, stripeHeight_);
    const long long last = FloorDiv(r.bottom + overhang - 1, stripeHeight_);
    if (last < first || last - first >= TALL) return {order, 1, 0};
    return {order, static_cast<int>(first), static_cast<int>(last)};
}

void PageIndex::InsertSorted(std::vector<Entry>& list, Entry entry) {
    if (list.empty() || list.back().order < entry.order) {
        list.push_back(entry);
        return;
    }
    list.insert(std::lower_bound(list.begin(), list.end(), entry, ByOrder<Entry, Entry>), entry);
}

void PageIndex::EraseSorted(std::vector<Entry>& list, std::uint64_t order) {
    const auto it = std::lower_bound(list.begin(), list.end(), Entry{order, nullptr}, ByOrder<Entry, Entry>);
    if (it != list.end() && it->order == order) list.erase(it);
}

void PageIndex::Insert(CMuObj* obj, const Slot& slot) {
    if (slot.first > slot.last) {
        InsertSorted(tall_, {slot.order, obj});
        return;
    }
    for (int s = slot.first; s <= slot.last; ++s) InsertSorted(stripes_[s], {slot.order, obj});
}

void PageIndex::Erase(const Slot& slot) {
    if (slot.first > slot.last) {
        EraseSorted(tall_, slot.order);
        return;
    }
    for (int s = slot.first; s <= slot.last; ++s) {
        const auto it = stripes_.find(s);
        if (it == stripes_.end()) continue;
        EraseSorted(it->second, slot.order);
        if (it->second.empty()) stripes_.erase(it);
    }
}

void PageIndex::Add(CMuObj* obj) {
    if (slots_.contains(obj)) {
        Update(obj);
        return;
    }
    const Slot slot = Place(*obj, nextOrder_++);
    slots_.emplace(obj, slot);
    Insert(obj, slot);
}

void PageIndex::Remove(const CMuObj* obj) {
    const auto it = slots_.find(obj);
    if (it == slots_.end()) return;
    Erase(it->second);
    slots_.erase(it);
}

void PageIndex::Update(CMuObj* obj) {
    const auto it = slots_.find(obj);
    if (it == slots_.end()) return;
    const Slot slot = Place(*obj, it->second.order);
    if (slot.first == it->second.first && slot.last == it->second.last) return;
    Erase(it->second);
    Insert(obj, slot);
    it->second = slot;
}

ObjectRefs PageIndex::Reaching(int top, int bottom) const {
    ObjectRefs found;
    if (top >= bottom) return found;
    std::vector<Entry> entries;
    int sources = 0;
    const auto take = [&](const std::vector<Entry>& list) {
        bool any = false;
        for (const Entry& e : list)
            if (Reaches(e.obj->rect, top, bottom)) {
                entries.push_back(e);
                any = true;
            }
        sources += any ? 1 : 0;
    };
    const long long first = FloorDiv(top, stripeHeight_);
    const long long last = FloorDiv(static_cast<long long>(bottom) - 1, stripeHeight_);
    for (auto it = stripes_.lower_bound(static_cast<int>(first)); it != stripes_.end() && it->first <= last; ++it)
        take(it->second);
    take(tall_);
    // An object listed in several stripes is found once per stripe; each list is in order.
    if (sources > 1) {
        std::sort(entries.begin(), entries.end(), ByOrder<Entry, Entry>);
        entries.erase(std::unique(entries.begin(), entries.end(),
                                  [](const Entry& a, const Entry& b) { return a.order == b.order; }),
                      entries.end());
    }
    found.reserve(entries.size());
    for (const Entry& e : entries) found.push_back(e.obj);
    return found;
}

int PageIndex::LowestBottom() const {
    int lowest = 0;
    for (const Entry& e : tall_) lowest = std::max(lowest, e.obj->rect.bottom);
    // From the lowest stripe up: an object listed only in stripes above stripe s ends above
    // its top row, so once a bottom edge at or below that row is known, none above is lower.
    for (auto it = stripes_.rbegin(); it != stripes_.rend(); ++it) {
        for (const Entry& e : it->second) lowest = std::max(lowest, e.obj->rect.bottom);
        if (lowest >= static_cast<long long>(it->first) * stripeHeight_) break;
    }
    return lowest;
}

}  // namespace tonvela
