#pragma once
// Score files on disk: reading and writing through the file layer, with failures
// turned into the program's messages. Shared by the document manager and the command line.

#include <QString>

#include <memory>

#include "files/FileAccess.h"
#include "document/ScoreFile.h"
#include "document/VantoDoc.h"

namespace tonvela {

struct LoadResult {
    std::unique_ptr<CVantoDoc> document;  // null on failure
    QString error;                        // the message to show; empty on success
};

// The message shown for `error`; empty for ScoreError::None.
QString ScoreErrorMessage(ScoreError error);

// Reads the score file at `path`, only as far as its last record. On success the document
// has the file's path and title and is not modified; on failure nothing of what was read
// is kept. Windows open regular files only; the command line reads whatever it is given.
LoadResult LoadScoreFile(const QString& path, FileKind kind = FileKind::Regular);

// Writes `document` to `path`: everything is written, then the target is replaced. On
// success the document takes the path and title and is no longer modified; on failure the
// old file is untouched, the document stays modified, and the message is returned.
QString SaveScoreFile(CVantoDoc& document, const QString& path);

// The document's file path as a QString (decoded as the file system spells it); empty for
// a score that was never saved.
QString DocumentPath(const CVantoDoc& doc);
// The document's title.
QString DocumentTitle(const CVantoDoc& doc);

}  // namespace tonvela
