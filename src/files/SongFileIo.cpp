/*
 * Reads shorthand text from disk as UTF-8 and sets it as a score. ReadSongFile collects the bytes
 * up to a size limit and passes them through SongTextToUtf8; SetSongAsScore takes the resulting
 * text and gives a document only if it has no errors.
 */
#include "files/SongFileIo.h"

#include <QFileInfo>

#include <span>

#include "document/GbkText.h"
#include "files/SongSetting.h"
#include "melody/Utf8Cursor.h"

namespace tonvela {

namespace {

bool IsUtf8(const QByteArray& bytes) {
    melody::Utf8Cursor cursor(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    for (melody::CodePoint p; cursor.Next(p);)
        if (!p.valid) return false;
    return true;
}

}  // namespace

QByteArray SongTextToUtf8(const QByteArray& bytes) {
    // UTF-8 is tried first because much of it would also decode as GBK, into the wrong characters.
    // Plain ASCII and empty input pass here unchanged.
    if (IsUtf8(bytes)) return bytes;
    GbkDecoder gbk;
    const std::u16string text = gbk.Decode(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())));
    // Bytes that are not GBK either: the reader shows where they stand.
    if (text.find(u'\uFFFD') != std::u16string::npos) return bytes;
    return QString::fromStdU16String(text).toUtf8();
}

SongFileText ReadSongFile(const QString& path, FileKind kind) {
    QString error;
    const std::unique_ptr<FileByteSource> source = OpenForReading(path, kind, error);
    if (!source) return {{}, error};
    QByteArray bytes;
    std::uint8_t buffer[65536];
    for (;;) {
        const std::size_t n = source->Read(buffer);
        if (n == 0) break;
        // Tested before appending, so `bytes` never grows past the limit: a file of exactly 16 MB
        // is accepted, one byte more is refused.
        if (bytes.size() + static_cast<qint64>(n) > MAX_SONG_FILE_BYTES)
            return {{}, QStringLiteral("%1 太大：简谱文本最多 %2 MB。")
                            .arg(QFileInfo(path).fileName(), QString::number(MAX_SONG_FILE_BYTES / (1024 * 1024)))};
        bytes.append(reinterpret_cast<const char*>(buffer), static_cast<qsizetype>(n));
    }
    // The loop also ends when a read fails; without this check a song cut short would pass for a
    // whole one.
    if (QString readError = source->Error(); !readError.isEmpty()) return {{}, readError};
    return {SongTextToUtf8(bytes), {}};
}

SongScore SetSongAsScore(const QByteArray& utf8, const typeset::LayoutSettings& settings) {
    SongSetting setting =
        SetSongText(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())), settings);
    SongScore score;
    // Only the song is moved out; the diagnostics and melody are handed over even when the
    // document stays null, so that the caller can show what is wrong.
    if (!setting.HasErrors()) score.document = ScoreOfSong(std::move(setting.song));
    score.diagnostics = std::move(setting.diagnostics);
    score.melody = std::move(setting.melody);
    return score;
}

QString DescribeDiagnostics(const std::vector<melody::Diagnostic>& diagnostics) {
    QString text;
    for (const melody::Diagnostic& d : diagnostics) text += QString::fromStdU16String(melody::Describe(d)) + u'\n';
    return text;
}

}  // namespace tonvela
