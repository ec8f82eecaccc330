/*
 * Serves page images from a map of entries while a recency list of page numbers decides eviction.
 * Each entry holds its own position in that list, so the two containers must change together.
 * Reset sets the size that later entries are created at.
 */
#include "view/PageImageCache.h"

#include "view/DeviceImage.h"

namespace tonvela {

void PageImageCache::Reset(int width, int height, qreal ratio) {
    images_.clear();
    lru_.clear();
    width_ = width;
    height_ = height;
    ratio_ = ratio;
}

void PageImageCache::MarkAllStale() {
    for (auto& [page, entry] : images_) entry.stale = true;
}

const QImage& PageImageCache::Get(int page, const Renderer& render) {
    auto [it, inserted] = images_.try_emplace(page);
    Entry& entry = it->second;
    if (inserted) {
        lru_.push_front(page);
        entry.lru = lru_.begin();
        entry.image = DeviceImage(QSize(width_, height_), ratio_);
    } else {
        // Splicing relinks the node in place, so the stored iterator stays valid.
        lru_.splice(lru_.begin(), lru_, entry.lru);
    }
    if (entry.stale && !entry.image.isNull()) {
        render(entry.image, page);
        entry.stale = false;
    }
    return entry.image;
}

void PageImageCache::Trim(int keepFirst, int keepLast) {
    for (auto it = lru_.end(); it != lru_.begin() && Bytes() > budget_;) {
        --it;
        const int page = *it;
        if (page >= keepFirst && page <= keepLast) continue;
        images_.erase(page);
        // The returned iterator is one past the gap, so the loop's decrement reaches the next
        // candidate.
        it = lru_.erase(it);
    }
}

std::size_t PageImageCache::Bytes() const {
    std::size_t bytes = 0;
    for (const auto& [page, entry] : images_) bytes += static_cast<std::size_t>(entry.image.sizeInBytes());
    return bytes;
}

}  // namespace tonvela
