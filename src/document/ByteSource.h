#pragma once
// Where a score file's bytes come from while it is read: the reader pulls them as it
// parses, so a file is read only as far as its score goes, and nothing is held for bytes
// that are not there (a huge file, a device, an endless pipe).

#include <cstddef>
#include <cstdint>
#include <span>

namespace tonvela {

class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Fills the front of `buffer` with the next bytes and returns how many; 0 at the end of
    // the data. A source that fails reports the end and keeps the cause for its owner.
    virtual std::size_t Read(std::span<std::uint8_t> buffer) = 0;
};

// Bytes already in memory.
class SpanByteSource final : public ByteSource {
public:
    explicit SpanByteSource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::size_t Read(std::span<std::uint8_t> buffer) override;

private:
    std::span<const std::uint8_t> bytes_;
};

}  // namespace tonvela
