#pragma once
// 导出: the active score written in another format, as --convert writes it: its pages for
// the page formats, its song (read back from its pages) for the song formats.

#include <QString>

#include <functional>

#include "files/InputKinds.h"

namespace tonvela {

class CVantoView;
class ShellPrompts;

// Writes `input` to `path` in the format its extension names; the message of a failure,
// empty on success. The program's is the command line's own writing.
using Exporter = std::function<QString(InputDocument& input, const QString& path)>;

// Asks where and writes `view`'s score there: for a song format, the song of the selection
// (the score's one song when nothing is selected). Failures are shown through `prompts`. The
// score, its selection and its history stay as they are.
void ExportScore(CVantoView& view, ShellPrompts& prompts, const Exporter& exporter);

}  // namespace tonvela
