#pragma once
// Score files on disk: reading and writing through the file layer, with failures
// turned into the program's messages. Shared by the document manager and the command line.

#include <QString>

#include <memory>

#include "files/FileAccess.h"
#include "files/FileIdentity.h"
#include "document/ScoreFile.h"
#include "document/VantoDoc.h"

namespace tonvela {

struct LoadResult {
    std::unique_ptr<CVantoDoc> document;  // null on failure
    QString error;                        // the message to show; empty on success
    FileIdentity file{};                  // of the file as it was read
};

// The message shown for `error`; empty for ScoreError::None.
QString ScoreErrorMessage(ScoreError error);

// Reads the score file at `path`, only as far as its last record. On success the document
// has the file's path and title and is not modified; on failure nothing of what was read
// is kept. Windows open regular files only; the command line reads whatever it is given.
// The file's identity is taken before it is read, so that a change while it is read shows
// as a change later.
LoadResult LoadScoreFile(const QString& path, FileKind kind = FileKind::Regular);

// Writes `document` to `path`: everything is written, then the target is replaced. On
// success the document takes the path and title and is no longer modified; on failure the
// old file is untouched, the document stays modified, and the message is returned.
QString SaveScoreFile(CVantoDoc& document, const QString& path);

// How a save of a score ended.
struct SaveResult {
    QString error{};                // the message; empty on success and when `changed`
    bool temporaryRefused = false;  // see WriteResult
    bool changed = false;           // nothing written: the file changed on disk since `known`
    FileIdentity file{};            // on success, of the file as written
};
// The same, for the score's own file: `known` is its identity as the program last read or
// wrote it. A file that changed since is left as it is (`changed`); one that is gone is
// written again. Without `known`, whatever is at `path` is replaced.
SaveResult TrySaveScoreFile(CVantoDoc& document, const QString& path, const FileIdentity* known);

// The document's file path as a QString (decoded as the file system spells it); empty for
// a score that was never saved.
QString DocumentPath(const CVantoDoc& doc);
// The document's title.
QString DocumentTitle(const CVantoDoc& doc);

}  // namespace tonvela
