#pragma once
// How the seed writers put a seed on disk: the bytes as they are, checked once flushed.
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

namespace tonvela::fuzz {

inline bool WriteSeed(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out.flush());
}

// The one folder a seed writer is given on its command line; none, after saying how to call
// it, when it is given anything else.
inline std::optional<std::string> SeedFolder(int argc, char** argv) {
    if (argc == 2) return std::string(argv[1]);
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return std::nullopt;
}

}  // namespace tonvela::fuzz
