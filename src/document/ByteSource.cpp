/*
 * Serves bytes in memory piece by piece.
 */
#include "document/ByteSource.h"

#include <algorithm>

namespace tonvela {

std::size_t SpanByteSource::Read(std::span<std::uint8_t> buffer) {
    const std::size_t n = std::min(buffer.size(), bytes_.size());
    std::copy_n(bytes_.begin(), n, buffer.begin());
    // Keeps only the unread rest; once it is empty, reads return 0.
    bytes_ = bytes_.subspan(n);
    return n;
}

}  // namespace tonvela
