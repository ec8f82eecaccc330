#pragma once
// The objects of a score by the rows their drawing reaches: the score is cut into horizontal
// stripes, and each stripe lists, in drawing order, the objects that reach into it. Painting
// a page or printing a sheet asks for the objects of a band of rows and gets them in
// drawing order without walking the whole score; a change of one object updates only the
// stripes it leaves and enters.
//
// An object reaches the rows of its rect grown by DrawingOverhang: a few classes draw a
// little beyond their box. Objects that reach over many stripes (absurd boxes from a
// damaged file) are kept in one list of their own, so that no box makes the index large.

#include <algorithm>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

#include "model/MuList.h"

namespace tonvela {

// How far beyond its rect an object's drawing may reach (segno dots, bracket hooks, the
// bars of narrow repeat signs, mordent peaks).
inline long long DrawingOverhang(const Rect& r) {
    const long long w = static_cast<long long>(r.right) - r.left;
    const long long h = static_cast<long long>(r.bottom) - r.top;
    return std::max(w, h) / 2 + 4;
}

// Whether the drawing of an object with rect `r` may reach rows [top, bottom).
inline bool Reaches(const Rect& r, int top, int bottom) {
    const long long overhang = DrawingOverhang(r);
    return r.top - overhang < bottom && r.bottom + overhang > top;
}

class PageIndex {
public:
    // Indexes `objects` in list order, in stripes `stripeHeight` rows tall.
    void Rebuild(const CMuList& objects, int stripeHeight);
    // `obj` was appended at the end of the drawing order.
    void Add(CMuObj* obj);
    // `obj` left the score.
    void Remove(const CMuObj* obj);
    // `obj`'s rect changed; it keeps its place in the drawing order.
    void Update(CMuObj* obj);

    // The objects whose drawing reaches rows [top, bottom), in drawing order.
    ObjectRefs Reaching(int top, int bottom) const;
    // The lowest bottom edge of any rect, at least 0.
    int LowestBottom() const;

    std::size_t Size() const { return slots_.size(); }
    int StripeHeight() const { return stripeHeight_; }

private:
    struct Entry {
        std::uint64_t order;  // increases along the drawing order
        CMuObj* obj;
    };
    struct Slot {
        std::uint64_t order;
        int first;  // the stripes the object is listed in, or first > last for the tall list
        int last;
    };

    Slot Place(const CMuObj& obj, std::uint64_t order) const;
    void Insert(CMuObj* obj, const Slot& slot);
    void Erase(const Slot& slot);
    static void InsertSorted(std::vector<Entry>& list, Entry entry);
    static void EraseSorted(std::vector<Entry>& list, std::uint64_t order);

    int stripeHeight_ = 1;
    std::uint64_t nextOrder_ = 0;
    std::map<int, std::vector<Entry>> stripes_;  // by stripe number; no empty stripe is kept
    std::vector<Entry> tall_;                    // objects that reach over more than TALL stripes
    std::unordered_map<const CMuObj*, Slot> slots_;
};

}  // namespace tonvela
