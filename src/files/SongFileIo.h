#pragma once
// Songs typed in the jianpu shorthand, on disk: reading their text
// (UTF-8, or the GBK that Chinese text editors also save), and setting a song as a new
// score (through SongSetting, as every song is set). Shared by the editor's Open and the
// command line.

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

#include "document/VantoDoc.h"
#include "files/FileAccess.h"
#include "melody/Diagnostic.h"
#include "melody/Melody.h"
#include "typeset/LayoutSettings.h"

namespace tonvela {

// Larger files are refused: a song is a few kilobytes, the reader's own limits are far
// below this, and no more than this is read from a pipe.
inline constexpr qint64 MAX_SONG_FILE_BYTES = 16 * 1024 * 1024;

struct SongFileText {
    QByteArray utf8;   // the text, as UTF-8 (text saved as GBK is converted)
    QString error;     // the message when the file could not be read; empty on success
};

// Reads the text of a song file. Text that is not UTF-8 but reads as GBK is converted;
// otherwise the bytes are kept as they are and the shorthand reader reports the bad ones.
SongFileText ReadSongFile(const QString& path, FileKind kind = FileKind::Regular);
// The same conversion for bytes already read.
QByteArray SongTextToUtf8(const QByteArray& bytes);

struct SongScore {
    std::unique_ptr<CVantoDoc> document;        // null when the song has errors
    std::vector<melody::Diagnostic> diagnostics;
    melody::Melody melody;                      // as far as it read
};

// Reads the song and sets it on the pages of a new score: every page it reaches, its
// objects in reading order. The document has no path and is not marked modified.
SongScore SetSongAsScore(const QByteArray& utf8, const typeset::LayoutSettings& settings = {});

// The diagnostics as the program prints them, one per line.
QString DescribeDiagnostics(const std::vector<melody::Diagnostic>& diagnostics);

}  // namespace tonvela
