#include "files/SongFileIo.h"

#include <QFileInfo>

#include <cmath>
#include <span>

#include "document/GbkText.h"
#include "shorthand/Shorthand.h"
#include "typeset/Typesetter.h"
#include "melody/Utf8Cursor.h"

namespace tonvela {

namespace {

constexpr const char* SONG_SUFFIXES[] = {"jianpu", "txt"};

bool IsUtf8(const QByteArray& bytes) {
    melody::Utf8Cursor cursor(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    for (melody::CodePoint p; cursor.Next(p);)
        if (!p.valid) return false;
    return true;
}

}  // namespace

bool IsSongFileName(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    for (const char* known : SONG_SUFFIXES)
        if (suffix == QLatin1StringView(known)) return true;
    return false;
}

QByteArray SongTextToUtf8(const QByteArray& bytes) {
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
        if (bytes.size() + static_cast<qint64>(n) > MAX_SONG_FILE_BYTES)
            return {{}, QStringLiteral("%1 太大：简谱文本最多 %2 MB。")
                            .arg(QFileInfo(path).fileName(), QString::number(MAX_SONG_FILE_BYTES / (1024 * 1024)))};
        bytes.append(reinterpret_cast<const char*>(buffer), static_cast<qsizetype>(n));
    }
    if (QString readError = source->Error(); !readError.isEmpty()) return {{}, readError};
    return {SongTextToUtf8(bytes), {}};
}

std::int32_t PagesReaching(double bottom) {
    if (!(bottom > 0)) return 1;
    const double pages = std::ceil(bottom / PAGE_ASPECT);
    return pages >= 1e6 ? 1000000 : std::max<std::int32_t>(1, static_cast<std::int32_t>(pages));
}

SongScore SetSongAsScore(const QByteArray& utf8, const typeset::LayoutSettings& settings) {
    const shorthand::ShorthandResult read =
        shorthand::ReadShorthand(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
    SongScore score{nullptr, read.diagnostics};
    if (melody::HasErrors(read.diagnostics)) return score;
    typeset::SetSong song = typeset::SetMelody(read.melody, settings);
    auto document = std::make_unique<CVantoDoc>();
    for (auto& object : song.objects.ReleaseAll()) document->Adopt(std::move(object));
    document->pageCount = PagesReaching(song.bottom);
    document->SetModifiedFlag(false);
    score.document = std::move(document);
    return score;
}

QString DescribeDiagnostics(const std::vector<melody::Diagnostic>& diagnostics) {
    QString text;
    for (const melody::Diagnostic& d : diagnostics) text += QString::fromStdU16String(melody::Describe(d)) + u'\n';
    return text;
}

}  // namespace tonvela
