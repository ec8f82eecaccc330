#pragma once
// 导出: the active score written in another format, as --convert writes it: its pages for
// the page formats, its song (read back from its pages) for the song formats.

#include <QString>

#include <functional>
#include <vector>

#include "files/InputKinds.h"
#include "melody/Melody.h"

namespace tonvela {

class CVantoView;
class ShellPrompts;

// Writes to `path` in the format its extension names: `pages`' document for a format of the
// pages, `songs` one after another for a format of the music. The message of a failure,
// empty on success. The program's is the command line's own writing.
using Exporter =
    std::function<QString(InputDocument& pages, const std::vector<melody::Melody>& songs, const QString& path)>;

// Asks where and writes `view`'s score there: for a song format, the songs of the selection
// (all the score's songs when nothing is selected). Failures are shown through `prompts`. The
// score, its selection and its history stay as they are.
void ExportScore(CVantoView& view, ShellPrompts& prompts, const Exporter& exporter);

}  // namespace tonvela
