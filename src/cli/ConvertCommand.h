#pragma once
// The command-line tools that run without a window (--convert, --help).

#include <optional>

namespace tonvela {

// When the arguments ask for a tool, runs it and returns the exit code; otherwise
// returns nothing and the editor starts.
std::optional<int> RunCommandLineTool(int argc, char** argv);

}  // namespace tonvela
