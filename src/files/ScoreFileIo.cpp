#include "files/ScoreFileIo.h"

#include <QFile>
#include <QFileInfo>

#include <new>
#include <stdexcept>
#include <vector>

#include "files/FileAccess.h"

namespace tonvela {

namespace {

// The document remembers where it came from: the absolute path, and as its title the file
// name alone, as window captions show it.
void TakePathAndTitle(CVantoDoc& document, const QString& path) {
    const QFileInfo info(path);
    document.SetPathName(std::filesystem::path(QFile::encodeName(info.absoluteFilePath()).toStdString()));
    document.SetTitle(info.fileName().toStdU16String());
}

}  // namespace

QString DocumentPath(const CVantoDoc& doc) {
    return QFile::decodeName(QByteArray::fromStdString(doc.GetPathName().native()));
}

QString DocumentTitle(const CVantoDoc& doc) {
    const std::u16string& title = doc.GetTitle();
    return QString::fromUtf16(title.data(), static_cast<qsizetype>(title.size()));
}

QString ScoreErrorMessage(ScoreError error) {
    const std::string_view text = ScoreErrorText(error);
    // The length is passed because a string_view need not end in a null character.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

LoadResult LoadScoreFile(const QString& path, FileKind kind) {
    try {
        QString error;
        FileIdentity file = IdentityOf(path);
        const std::unique_ptr<FileByteSource> source = OpenForReading(path, kind, error);
        if (!source) return {nullptr, error};
        auto document = std::make_unique<CVantoDoc>();
        const ScoreError scoreError = ReadScore(*source, *document);
        // A read that failed ends the data early; its cause is what the user needs to know.
        if (QString readError = source->Error(); !readError.isEmpty()) return {nullptr, readError};
        if (scoreError != ScoreError::None) return {nullptr, ScoreErrorMessage(scoreError)};
        TakePathAndTitle(*document, path);
        document->SetModifiedFlag(false);
        return {std::move(document), {}, std::move(file)};
    } catch (const std::bad_alloc&) {
        return {nullptr, ScoreErrorMessage(ScoreError::ReadFailed)};
    } catch (const std::length_error&) {
        return {nullptr, ScoreErrorMessage(ScoreError::ReadFailed)};
    }
}

QString SaveScoreFile(CVantoDoc& document, const QString& path) {
    return TrySaveScoreFile(document, path, nullptr).error;
}

SaveResult TrySaveScoreFile(CVantoDoc& document, const QString& path, const FileIdentity* known) {
    try {
        std::vector<std::uint8_t> bytes;
        if (const ScoreError error = WriteScore(document, bytes); error != ScoreError::None)
            return {ScoreErrorMessage(error)};
        // Looked at last thing before the write, to leave the least time for another writer.
        if (known != nullptr && ChangeSince(path, *known) == FileChange::Changed) return {.changed = true};
        const WriteResult written = WriteFileSafely(path, bytes);
        if (!written.error.isEmpty()) return {written.error, written.temporaryRefused};
        TakePathAndTitle(document, path);
        document.SetModifiedFlag(false);
        return {.file = IdentityOf(path)};
    } catch (const std::bad_alloc&) {
        return {ScoreErrorMessage(ScoreError::WriteFailed)};
    }
}

}  // namespace tonvela
