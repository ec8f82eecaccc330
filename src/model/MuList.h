#pragma once
// CMuList: an ordered list that owns what it holds. Destroying it, or DeleteAll, deletes
// the objects; Take hands one object's ownership to the caller. Lists that only refer to
// objects (a view's selection, an undo record's targets) are plain vectors of pointers.

#include <algorithm>
#include <memory>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#include "model/MuObj.h"

namespace tonvela {

template <class T>
class OwningList {
public:
    OwningList() = default;
    OwningList(OwningList&&) noexcept = default;
    OwningList& operator=(OwningList&&) noexcept = default;

    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    T* operator[](std::size_t i) const { return items_[i].get(); }
    T* front() const { return items_.front().get(); }
    T* back() const { return items_.back().get(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

    T* Append(std::unique_ptr<T> item) {
        items_.push_back(std::move(item));
        return items_.back().get();
    }

    // Position of `item` by identity, or -1.
    std::ptrdiff_t IndexOf(const T* item) const {
        const auto it = std::find_if(items_.begin(), items_.end(), [item](const auto& p) { return p.get() == item; });
        return it == items_.end() ? -1 : it - items_.begin();
    }
    bool Contains(const T* item) const { return IndexOf(item) >= 0; }

    // Unlinks the first entry that is `item` and returns its ownership; null when absent.
    std::unique_ptr<T> Take(const T* item) {
        const std::ptrdiff_t i = IndexOf(item);
        return i < 0 ? nullptr : TakeAt(static_cast<std::size_t>(i));
    }
    std::unique_ptr<T> TakeAt(std::size_t i) {
        std::unique_ptr<T> item = std::move(items_[i]);
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
        return item;
    }

    // Unlinks the entries that are `items` and returns their ownership in the order of
    // `items` (null for one not held, or named twice). One pass over the list, however many
    // are taken: undoing the paste of thousands of objects stays linear.
    std::vector<std::unique_ptr<T>> TakeAll(std::span<T* const> items) {
        std::unordered_map<const T*, std::size_t> wanted;
        wanted.reserve(items.size());
        for (std::size_t i = 0; i < items.size(); ++i) wanted.emplace(items[i], i);
        std::vector<std::unique_ptr<T>> taken(items.size());
        std::erase_if(items_, [&](std::unique_ptr<T>& item) {
            const auto it = wanted.find(item.get());
            if (it == wanted.end()) return false;
            taken[it->second] = std::move(item);
            wanted.erase(it);
            return true;
        });
        return taken;
    }

    // Deletes every object in list order, then empties the list; the list stays usable.
    void DeleteAll() {
        for (auto& item : items_) item.reset();
        items_.clear();
    }

    // Hands every object, in order, to the caller and empties the list.
    std::vector<std::unique_ptr<T>> ReleaseAll() { return std::exchange(items_, {}); }

    // The held objects as non-owning pointers, in order.
    std::vector<T*> Refs() const {
        std::vector<T*> refs;
        refs.reserve(items_.size());
        for (const auto& item : items_) refs.push_back(item.get());
        return refs;
    }

private:
    std::vector<std::unique_ptr<T>> items_;
};

using CMuList = OwningList<CMuObj>;
// A list that refers to score objects owned elsewhere.
using ObjectRefs = std::vector<CMuObj*>;

}  // namespace tonvela
