/*
 * Reads a MusicXML file into memory within the reader's size limit, parses it, and words its
 * failures and warnings with the file's name. Size is checked twice: from the file's status before
 * opening, and again while reading, since a pipe has no size to ask for beforehand.
 */
#include "files/MusicXmlFile.h"

#include <QFileInfo>

namespace tonvela {

QString MusicXmlMessage(const QString& path, const QString& reason) {
    return QStringLiteral("无法打开 MusicXML 文件“%1”：%2").arg(QFileInfo(path).fileName(), reason);
}

QString MusicXmlWarning(const QString& path, const QString& warning) {
    return QStringLiteral("%1：%2").arg(QFileInfo(path).fileName(), warning);
}

MusicXmlFileLoad LoadMusicXmlFile(const QString& path, FileKind kind) {
    MusicXmlFileLoad load;
    // A file known to be too large is refused without reading it.
    if (const QFileInfo info(path); info.isFile() && info.size() > musicxml::MAX_FILE_BYTES) {
        load.score.error = musicxml::ReadError::TooLarge;
        load.error = MusicXmlMessage(path, load.score.ErrorText());
        return load;
    }
    QString error;
    const std::unique_ptr<FileByteSource> source = OpenForReading(path, kind, error);
    if (!source) {
        load.error = error;
        return load;
    }
    // One byte past the limit is enough to know the file is too large; no more is read.
    QByteArray bytes;
    constexpr qsizetype CHUNK = 1 << 20;
    while (bytes.size() <= musicxml::MAX_FILE_BYTES) {
        const qsizetype at = bytes.size();
        bytes.resize(at + CHUNK);
        const std::size_t got =
            source->Read({reinterpret_cast<std::uint8_t*>(bytes.data() + at), static_cast<std::size_t>(CHUNK)});
        // A read may fill less than the chunk; cutting back to what came lets the next one
        // continue right after it, with no gap of unread bytes.
        bytes.resize(at + qsizetype(got));
        if (got == 0) break;
    }
    // A read of 0 bytes ends the loop at the end of the data and on failure alike, so the source
    // is asked which it was before anything is parsed.
    if (QString readError = source->Error(); !readError.isEmpty()) {
        load.error = readError;
        return load;
    }
    load.score = musicxml::LoadMusicXml(bytes);
    if (load.score.error != musicxml::ReadError::None) load.error = MusicXmlMessage(path, load.score.ErrorText());
    return load;
}

}  // namespace tonvela
