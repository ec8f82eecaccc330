#pragma once
// The command-line tools that run without a window (--convert, --book, --help).

#include <QString>

#include <optional>
#include <vector>

#include "files/InputKinds.h"

namespace tonvela {

// When the arguments ask for a tool, runs it and returns the exit code; otherwise
// returns nothing and the editor starts.
std::optional<int> RunCommandLineTool(int argc, char** argv);

// IN's songs, one after another: the melody of a song or of a MusicXML file's part, or the
// songs read back from a score file's pages, top to bottom; what the reader could not place
// goes to standard error.
std::vector<melody::Melody> InputSongs(const InputDocument& input);

// Whether `out` names a format of the pages (the score's sheets or its file), of the
// music (its songs), or none that --convert writes.
enum class OutputKind { None, Pages, Songs };
OutputKind OutputKindOf(const QString& out);

// Writes to `out` in the format its extension names, exactly as --convert writes it: a
// format of the pages `pages`' document, a format of the music `songs` one after another.
// The message of a failure, empty on success.
QString WriteConversion(InputDocument& pages, const std::vector<melody::Melody>& songs, const QString& out);

}  // namespace tonvela
