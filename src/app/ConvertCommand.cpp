/*
 * Answers nothing for every command line, so no tool command runs.
 */
#include "app/ConvertCommand.h"

namespace tonvela {

std::optional<int> RunCommandLineTool(int, char**) { return std::nullopt; }

}  // namespace tonvela
