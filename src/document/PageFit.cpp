#include "document/PageFit.h"

#include <algorithm>
#include <cstdint>

namespace tonvela {

bool FitPageCount(CVantoDoc& document, int pageHeight) {
    const std::int32_t old = document.pageCount;
    const std::int64_t h = std::max(1, pageHeight);
    const std::int64_t lowest = document.LowestBottom();
    // In closed form and 64 bits: a stored page count in the billions must not turn
    // page-by-page steps into a hang, nor their products into an overflow. At least the
    // fewest pages whose bottom is at or below the lowest edge, and no last page whose top
    // lies below it.
    const std::int64_t count = std::clamp<std::int64_t>(std::max(1, old), (lowest + h - 1) / h, lowest / h + 1);
    document.pageCount = static_cast<std::int32_t>(std::clamp<std::int64_t>(count, 1, INT32_MAX));
    return document.pageCount != old;
}

}  // namespace tonvela
