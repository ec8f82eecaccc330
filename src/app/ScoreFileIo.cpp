/*
 * Moves a score document between disk and memory in two steps, whole-file access and byte
 * conversion, so a fault in either comes back as a message. Loading builds a fresh document and
 * hands it over only when both steps succeed. Saving converts everything to bytes before the
 * target file is touched.
 */
#include "app/ScoreFileIo.h"

#include <QFile>
#include <QFileInfo>

#include <new>
#include <stdexcept>
#include <vector>

#include "app/FileAccess.h"

namespace tonvela {

namespace {

// The document remembers where it came from: the absolute path, and as its title the file
// name alone, as window captions show it.
void TakeFileIdentity(CVantoDoc& document, const QString& path) {
    const QFileInfo info(path);
    // The absolute path still names the same file after the working directory changes.
    document.SetPathName(std::filesystem::path(QFile::encodeName(info.absoluteFilePath()).toStdString()));
    document.SetTitle(info.fileName().toStdU16String());
}

}  // namespace

QString ScoreErrorMessage(ScoreError error) {
    const std::string_view text = ScoreErrorText(error);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

LoadResult LoadScoreFile(const QString& path) {
    try {
        std::vector<std::uint8_t> bytes;
        if (QString error = ReadWholeFile(path, bytes); !error.isEmpty()) return {nullptr, error};
        auto document = std::make_unique<CVantoDoc>();
        if (const ScoreError error = ReadScore(bytes, *document); error != ScoreError::None)
            return {nullptr, ScoreErrorMessage(error)};
        TakeFileIdentity(*document, path);
        // Cleared last, so that nothing done while loading counts as an unsaved change.
        document->SetModifiedFlag(false);
        return {std::move(document), {}};
    } catch (const std::bad_alloc&) {
        return {nullptr, ScoreErrorMessage(ScoreError::ReadFailed)};
    } catch (const std::length_error&) {
        return {nullptr, ScoreErrorMessage(ScoreError::ReadFailed)};
    }
}

QString SaveScoreFile(CVantoDoc& document, const QString& path) {
    try {
        std::vector<std::uint8_t> bytes;
        if (const ScoreError error = WriteScore(document, bytes); error != ScoreError::None)
            return ScoreErrorMessage(error);
        if (QString error = WriteWholeFile(path, bytes); !error.isEmpty()) return error;
        // Reached only after the file is written: a failed save returns earlier and leaves the
        // document's path, title and modified flag alone.
        TakeFileIdentity(document, path);
        document.SetModifiedFlag(false);
        return {};
    } catch (const std::bad_alloc&) {
        return ScoreErrorMessage(ScoreError::WriteFailed);
    }
}

}  // namespace tonvela
