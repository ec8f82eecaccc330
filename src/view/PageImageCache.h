#pragma once
// The page image of a view, held one image per page: a page is rendered when it first
// becomes visible, re-rendered when stale, and dropped when far from view once the
// images exceed their memory budget, so memory stays bounded whatever the page count
// and zoom. Images are held at the screen's device pixel ratio, so that they are sharp on
// high-density screens, while their logical size stays the page size.

#include <QImage>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <unordered_map>

namespace tonvela {

class PageImageCache {
public:
    using Renderer = std::function<void(QImage& image, int page)>;

    explicit PageImageCache(std::size_t budgetBytes = DEFAULT_BUDGET) : budget_(budgetBytes) {}

    // Drops every image; the next request renders at `width` x `height` logical pixels,
    // `ratio` device pixels to one.
    void Reset(int width, int height, qreal ratio = 1.0);
    // Marks every image stale; they are re-rendered, into the same memory, when next needed.
    void MarkAllStale();
    // The up-to-date image of `page`, rendered now if needed.
    const QImage& Get(int page, const Renderer& render);
    // Drops least recently used images, except those of the pages in [keepFirst, keepLast],
    // until the images fit the budget.
    void Trim(int keepFirst, int keepLast);

    std::size_t Bytes() const;
    std::size_t ImageCount() const { return images_.size(); }
    qreal DevicePixelRatio() const { return ratio_; }

    static constexpr std::size_t DEFAULT_BUDGET = std::size_t{160} << 20;

private:
    struct Entry {
        QImage image;
        bool stale = true;
        std::list<int>::iterator lru;
    };

    std::size_t budget_;
    int width_ = 0;
    int height_ = 0;
    qreal ratio_ = 1.0;
    std::unordered_map<int, Entry> images_;
    std::list<int> lru_;  // most recently used first
};

}  // namespace tonvela
