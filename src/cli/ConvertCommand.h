#pragma once
// The command-line tools that run without a window (--convert, --help).

#include <QString>

#include <optional>

#include "files/InputKinds.h"

namespace tonvela {

// When the arguments ask for a tool, runs it and returns the exit code; otherwise
// returns nothing and the editor starts.
std::optional<int> RunCommandLineTool(int argc, char** argv);

// Writes what was read (or made) to `out` in the format its extension names, exactly as
// --convert writes it; the message of a failure, empty on success. The formats of the song
// need `input`'s melody.
QString WriteConversion(InputDocument& input, const QString& out);

}  // namespace tonvela
