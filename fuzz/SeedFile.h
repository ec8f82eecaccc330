#pragma once
// How the seed writers put a seed on disk: the bytes as they are, checked once flushed.
#include <fstream>
#include <string>
#include <string_view>

namespace tonvela::fuzz {

inline bool WriteSeed(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out.flush());
}

}  // namespace tonvela::fuzz
