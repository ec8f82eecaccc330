#include "musicxml/MxlContainer.h"

#include <QString>
#include <QXmlStreamReader>

#include <zip.h>

#include "musicxml/AttributeCount.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>

namespace tonvela::musicxml {

namespace {

constexpr char CONTAINER_PATH[] = "META-INF/container.xml";
// Media types a container gives its score file; a root file of another type (a PDF of the
// printed score) is passed over.
constexpr std::array<const char16_t*, 2> SCORE_MEDIA_TYPES{u"application/vnd.recordare.musicxml+xml",
                                                           u"application/vnd.recordare.musicxml"};

struct ZipCloser {
    // Discarding closes the archive without writing anything back, which suits one that is opened
    // only for reading.
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct FileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

constexpr QByteArrayView LOCAL_HEADER("PK\x03\x04", 4);
constexpr QByteArrayView CENTRAL_HEADER("PK\x01\x02", 4);
constexpr QByteArrayView END_RECORD("PK\x05\x06", 4);
constexpr qsizetype END_RECORD_SIZE = 22;
constexpr qsizetype LONGEST_COMMENT = 0xFFFF;
constexpr std::uint32_t ZIP64_MARK = 0xFFFFFFFF;

std::uint32_t LittleEndian(QByteArrayView bytes, qsizetype at, int size) {
    std::uint32_t value = 0;
    for (int i = size; i-- > 0;) value = value << 8 | std::uint8_t(bytes[at + i]);
    return value;
}

// Where the archive's own bytes begin, by its end record: bytes put before a zip shift every
// offset in it, and unzip and Python's zipfile read it from there, as libzip cannot be told
// to. 0 when nothing comes before the archive or the end record does not say (a ZIP64 one);
// bytes inserted within the archive cannot be undone by one shift and are left for libzip to
// refuse.
qsizetype ArchiveStart(QByteArrayView zip) {
    const qsizetype lowest = std::max<qsizetype>(0, zip.size() - END_RECORD_SIZE - LONGEST_COMMENT);
    // The end record stands within its longest comment of the end: only that tail is searched.
    const qsizetype found =
        zip.size() < END_RECORD_SIZE ? -1 : zip.sliced(lowest).lastIndexOf(END_RECORD, zip.size() - END_RECORD_SIZE - lowest);
    const qsizetype at = found < 0 ? -1 : lowest + found;
    if (at < lowest || at + END_RECORD_SIZE + qsizetype(LittleEndian(zip, at + 20, 2)) > zip.size()) return 0;
    const std::uint32_t directorySize = LittleEndian(zip, at + 12, 4);
    const std::uint32_t directoryOffset = LittleEndian(zip, at + 16, 4);
    if (directorySize == ZIP64_MARK || directoryOffset == ZIP64_MARK) return 0;
    const qsizetype directory = at - qsizetype(directorySize);
    const qsizetype start = directory - qsizetype(directoryOffset);
    if (start <= 0) return 0;
    const bool empty = directorySize == 0;
    if (!empty && !(zip.sliced(directory).startsWith(CENTRAL_HEADER) && zip.sliced(start).startsWith(LOCAL_HEADER))) return 0;
    return start;
}

// Reads the archive's entries within one inflate budget shared by all of them.
class Archive {
public:
    explicit Archive(QByteArrayView zip)
        : budget_(std::min<qint64>(MAX_FILE_BYTES, MAX_INFLATE_RATIO * std::max<qint64>(zip.size(), 1))) {
        zip = zip.sliced(ArchiveStart(zip));
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t* source = zip_source_buffer_create(zip.data(), zip_uint64_t(zip.size()), 0, &error);
        if (source != nullptr) {
            archive_.reset(zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error));
            if (!archive_) zip_source_free(source);
        }
        zip_error_fini(&error);
    }

    bool IsOpen() const { return archive_ != nullptr; }
    zip_t* Get() const { return archive_.get(); }

    // The entry's inflated bytes; a missing entry is NoScoreInZip.
    ReadError Read(const QByteArray& name, QByteArray& bytes) {
        const zip_int64_t index = zip_name_locate(archive_.get(), name.constData(), 0);
        if (index < 0) return ReadError::NoScoreInZip;
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive_.get(), zip_uint64_t(index), 0, &stat) != 0) return ReadError::DamagedZip;
        // A claimed size is checked before anything is inflated; the real one as it comes.
        if ((stat.valid & ZIP_STAT_SIZE) != 0 && stat.size > zip_uint64_t(budget_)) return ReadError::InflateTooLarge;
        const std::unique_ptr<zip_file_t, FileCloser> file(zip_fopen_index(archive_.get(), zip_uint64_t(index), 0));
        if (!file) return ReadError::DamagedZip;
        bytes.clear();
        // A claimed size within the budget is room made once, not grown into.
        if ((stat.valid & ZIP_STAT_SIZE) != 0) bytes.reserve(qsizetype(stat.size));
        std::array<char, 64 * 1024> chunk;
        for (;;) {
            const zip_int64_t got = zip_fread(file.get(), chunk.data(), chunk.size());
            if (got < 0) return ReadError::DamagedZip;
            if (got == 0) break;
            if (got > budget_) return ReadError::InflateTooLarge;
            budget_ -= got;
            bytes.append(chunk.data(), qsizetype(got));
        }
        return ReadError::None;
    }

private:
    std::unique_ptr<zip_t, ZipCloser> archive_;
    qint64 budget_;
};

// The score's path from the container file; empty when it names none.
ReadError RootFilePath(const QByteArray& container, QByteArray& path) {
    if (!AttributesWithin(container)) return ReadError::TooManyAttributes;
    QXmlStreamReader reader(container);
    reader.setEntityExpansionLimit(0);
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::DTD && (!reader.entityDeclarations().isEmpty() ||
                                               reader.text().contains(u"<!ENTITY")))
            return ReadError::EntityDeclared;
        if (token != QXmlStreamReader::StartElement || reader.name() != u"rootfile") continue;
        const QStringView type = reader.attributes().value(QLatin1String("media-type"));
        const bool score = type.isEmpty() || std::any_of(SCORE_MEDIA_TYPES.begin(), SCORE_MEDIA_TYPES.end(),
                                                         [&](const char16_t* t) { return type == QStringView(t); });
        const QStringView fullPath = reader.attributes().value(QLatin1String("full-path"));
        if (score && !fullPath.isEmpty()) {
            path = fullPath.toUtf8();
            return ReadError::None;
        }
    }
    return ReadError::NoScoreInZip;
}

}  // namespace

bool LooksLikeZip(QByteArrayView bytes) {
    return bytes.startsWith(LOCAL_HEADER) || bytes.startsWith(END_RECORD) || ArchiveStart(bytes) > 0;
}

MxlScore ExtractMxlScore(QByteArrayView zip) {
    MxlScore result;
    Archive archive(zip);
    if (!archive.IsOpen()) {
        result.error = ReadError::DamagedZip;
        return result;
    }
    QByteArray container;
    result.error = archive.Read(CONTAINER_PATH, container);
    QByteArray path;
    // Each step runs only if the one before succeeded, so the first error is the one returned.
    if (result.error == ReadError::None) result.error = RootFilePath(container, path);
    if (result.error == ReadError::None) result.error = archive.Read(path, result.xml);
    // A read that fails midway leaves the chunks it already appended, so they are cleared here.
    if (result.error != ReadError::None) result.xml.clear();
    return result;
}

}  // namespace tonvela::musicxml
