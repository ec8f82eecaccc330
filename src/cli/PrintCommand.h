#pragma once
// Printing from the command line, without a window: --print FILE (also -p) on the default
// printer, --print-to PRINTER FILE on the named one. Every page, one per sheet.

#include <optional>

namespace tonvela {

// When the arguments ask to print, prints and returns the exit code; otherwise nothing.
std::optional<int> RunPrintCommand(int argc, char** argv);

}  // namespace tonvela
