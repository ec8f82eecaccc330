#pragma once
// The data of one open score: its objects in drawing order and its page count.
// Views change them through undo records and read them for painting.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "document/PageIndex.h"
#include "model/MuList.h"

namespace tonvela {

// A score page is this many page widths tall.
inline constexpr double PAGE_ASPECT = 1.4315126;

class CVantoDoc {
public:
    CVantoDoc() = default;
    CVantoDoc(const CVantoDoc&) = delete;
    CVantoDoc& operator=(const CVantoDoc&) = delete;

    void SetModifiedFlag(bool modified = true) { modified_ = modified; }
    bool IsModified() const { return modified_; }

    const std::filesystem::path& GetPathName() const { return path_; }
    void SetPathName(std::filesystem::path path) { path_ = std::move(path); }
    const std::u16string& GetTitle() const { return title_; }
    void SetTitle(std::u16string title) { title_ = std::move(title); }

    // Objects enter the score through Adopt and leave it through Remove; whoever changes the
    // rects of objects in the score either lays everything out through LayoutAll or tells
    // the document through Reindex. The page index relies on it.

    // Appends an object at the end of the drawing order, stamping it on its first entry.
    CMuObj* Adopt(std::unique_ptr<CMuObj> obj);
    // Takes `obj` out of the score and hands it over; null when the score does not hold it.
    std::unique_ptr<CMuObj> Remove(const CMuObj* obj);
    // Takes `objs` out of the score in one pass and hands them over in the order of `objs`,
    // null for one the score does not hold.
    std::vector<std::unique_ptr<CMuObj>> RemoveAll(std::span<CMuObj* const> objs);
    // An object taken out of the drawing order, with the place it had there.
    struct Placed {
        std::size_t place;
        std::unique_ptr<CMuObj> object;
    };
    // Like RemoveAll, but each object comes with its place; those the score does not hold
    // are left out. In drawing order.
    std::vector<Placed> RemoveKeepingPlaces(std::span<CMuObj* const> objs);
    // Puts objects back at the places RemoveKeepingPlaces gave them, in one pass: the
    // drawing order is again what it was before they left.
    void PutBack(std::vector<Placed> placed);
    // Lays every object out at page width `pageWidth` and records that width.
    void LayoutAll(int pageWidth);
    // The rects of `objs` changed (each laid out again at the layout width).
    void Reindex(std::span<CMuObj* const> objs);

    // The objects whose drawing reaches rows [top, bottom) of the score as laid out now,
    // in drawing order: the objects a page or a sheet of those rows has to draw.
    ObjectRefs ObjectsReaching(int top, int bottom) const { return Index().Reaching(top, bottom); }
    // The lowest bottom edge of the objects' rects as laid out now, at least 0.
    int LowestBottom() const { return Index().LowestBottom(); }
    // Whether every object is in the document and still the object that carried its
    // serial. Pointers are matched before any object is read, so a freed one is never
    // touched; large lists are matched through a set, not one scan of the score each.
    bool HoldsAll(std::span<CMuObj* const> objs, std::span<const std::uint64_t> serials) const;
    // Removes from `refs` every object the document does not hold.
    void KeepHeld(ObjectRefs& refs) const;

    // Views of the document hear of every change that one of them makes.
    using Listener = std::function<void()>;
    void AddListener(const void* key, Listener listener) { listeners_.push_back({key, std::move(listener)}); }
    void RemoveListener(const void* key) {
        std::erase_if(listeners_, [key](const auto& entry) { return entry.first == key; });
    }
    // Tells every listener but `source` that the objects or the page count changed. Runs
    // over a copy, since a listener may add or remove listeners while it runs.
    void NotifyChanged(const void* source) const {
        for (const auto& [key, listener] : std::vector(listeners_))
            if (key != source) listener();
    }

    CMuList objects;       // every score object, in drawing and file order; owned here
    std::int32_t pageCount = 1;
    // The page width the objects' rects were last laid out at: views showing the document at
    // other widths lay everything out again before they use a rect. Set by LayoutAll.
    int layoutWidth = 0;

private:
    // The index of the objects by rows, brought up to date first if it fell behind.
    const PageIndex& Index() const;
    // Whether the index holds exactly the objects of the score with their current rects.
    bool IndexCurrent() const { return !indexStale_ && index_.Size() == objects.size(); }

    mutable PageIndex index_;  // a cache of the objects' rects: rebuilt when it falls behind
    mutable bool indexStale_ = true;
    std::uint64_t nextSerial_ = 1;
    std::vector<std::pair<const void*, Listener>> listeners_;
    bool modified_ = false;
    std::filesystem::path path_;
    std::u16string title_;
};

}  // namespace tonvela
