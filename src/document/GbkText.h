#pragma once
// Single-byte strings in score files were written in the Chinese (GBK, code page 936)
// multibyte encoding; this turns them into UTF-16.

#include <cstdint>
#include <span>
#include <string>

namespace tonvela {

class GbkDecoder {
public:
    GbkDecoder() = default;
    ~GbkDecoder();
    GbkDecoder(const GbkDecoder&) = delete;
    GbkDecoder& operator=(const GbkDecoder&) = delete;

    // Every byte sequence that is not GBK becomes one U+FFFD per undecodable byte, so a
    // damaged name still reads as a visible string of the same shape.
    std::u16string Decode(std::span<const std::uint8_t> bytes);

private:
    void* converter_ = nullptr;  // the iconv descriptor, opened on first non-ASCII use
    bool unavailable_ = false;   // the C library has no GBK converter
};

}  // namespace tonvela
