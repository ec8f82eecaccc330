#pragma once
// The command-line tools that run without a window (--convert, --help).

#include <QString>

#include <optional>
#include <vector>

#include "files/InputKinds.h"

namespace tonvela {

// When the arguments ask for a tool, runs it and returns the exit code; otherwise
// returns nothing and the editor starts.
std::optional<int> RunCommandLineTool(int argc, char** argv);

// Writes to `out` in the format its extension names, exactly as --convert writes it: a
// format of the pages `pages`' document, a format of the music `songs` one after another.
// The message of a failure, empty on success.
QString WriteConversion(InputDocument& pages, const std::vector<melody::Melody>& songs, const QString& out);

}  // namespace tonvela
