#include "document/PageFit.h"

#include <algorithm>
#include <cstdint>

namespace tonvela {

bool FitPageCount(CVantoDoc& document, int pageHeight) {
    const std::int32_t old = document.pageCount;
    const std::int64_t h = std::max(1, pageHeight);
    // Computed in closed form and 64 bits: a stored page count in the billions must not
    // turn the page-by-page steps into a hang, nor their products into an overflow.
    std::int64_t count = std::max<std::int64_t>(1, old);
    std::int64_t lowest = 0;
    for (const auto& obj : document.objects) {
        const std::int64_t b = obj->rect.bottom;
        lowest = std::max(lowest, b);
        if (b > count * h) count = (b + h - 1) / h;  // the fewest pages whose bottom is at or below b
    }
    // Drop the last page while its top edge lies below the lowest bottom edge.
    count = std::min(count, lowest / h + 1);
    document.pageCount = static_cast<std::int32_t>(std::clamp<std::int64_t>(count, 1, INT32_MAX));
    return document.pageCount != old;
}

}  // namespace tonvela
