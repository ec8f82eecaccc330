/*
 * Picks by a path's suffix the function that turns a file into an InputDocument, and refuses to
 * save scores under names that belong to another kind. Both rest on one constant table:
 * InputKindOf finds the entry, and its `read` pointer leads to the reader for that kind. The
 * readers share a signature and hand the file access and parsing to the file modules. The song and
 * MusicXML readers then mark their new score as modified and keep the melody and its text beside
 * it.
 */
#include "files/InputKinds.h"

#include <QFileInfo>

#include <algorithm>
#include <array>

#include "files/MelodyDocument.h"
#include "files/MusicXmlFile.h"
#include "files/ScoreFileIo.h"
#include "files/SongFileIo.h"
#include "shorthand/ShorthandWriter.h"

namespace tonvela {

namespace {

InputDocument ReadScoreFileInput(const QString& path, const InputOptions& options) {
    LoadResult loaded = LoadScoreFile(path, options.fileKind);
    InputDocument read;
    read.document = std::move(loaded.document);
    read.error = std::move(loaded.error);
    read.file = std::move(loaded.file);
    // A null document with an empty error means that the user cancelled, so a failure without a
    // message gets one here.
    if (!read.document && read.error.isEmpty()) read.error = ScoreErrorMessage(ScoreError::ReadFailed);
    return read;
}

// Set but never saved: closing it asks whether to keep it.
void MarkSetSong(CVantoDoc& document) { document.SetModifiedFlag(!document.objects.empty()); }

InputDocument ReadSongInput(const QString& path, const InputOptions& options) {
    InputDocument read;
    const SongFileText file = ReadSongFile(path, options.fileKind);
    if (!file.error.isEmpty()) {
        read.error = file.error;
        return read;
    }
    SongScore song = SetSongAsScore(file.utf8);
    // With errors, an empty score: the text and its errors are there to be put right.
    read.document = song.document ? std::move(song.document) : std::make_unique<CVantoDoc>();
    // Must follow the choice above: the empty score that stands in for a song with errors holds no
    // objects and so stays unmodified.
    MarkSetSong(*read.document);
    read.melody = std::move(song.melody);
    read.songText = QString::fromUtf8(file.utf8);
    read.diagnostics = std::move(song.diagnostics);
    return read;
}

InputDocument ReadMusicXmlInput(const QString& path, const InputOptions& options) {
    InputDocument read;
    const MusicXmlFileLoad file = LoadMusicXmlFile(path, options.fileKind);
    if (!file.error.isEmpty()) {
        read.error = file.error;
        return read;
    }
    // -1 leaves the choice to ScoreFromMusicXml, which takes the first part with notes; it stays
    // so when there is nothing to choose between or nobody to ask.
    int part = -1;
    const std::vector<int> withNotes = file.score.PartsWithNotes();
    if (withNotes.size() > 1 && options.choosePart) {
        const std::vector<musicxml::PartSummary> parts = file.score.Parts();
        QStringList names;
        for (const int index : withNotes) names << parts[std::size_t(index)].name;
        const int chosen = options.choosePart(QFileInfo(path).fileName(), names);
        // Leaves both document and error empty, which callers read as a cancel; an index past the
        // list counts as one too.
        if (chosen < 0 || chosen >= names.size()) return read;
        // The answer counts only the parts offered, so it is mapped back to the file's numbering:
        // with notes in parts 1 and 3, answer 1 means part 3.
        part = withNotes[std::size_t(chosen)];
    }
    MelodyScore score = ScoreFromMusicXml(path, file.score, part);
    if (!score.document) {
        read.error = score.error;
        return read;
    }
    read.document = std::move(score.document);
    MarkSetSong(*read.document);
    // Written before the next line moves the melody away.
    read.songText = QString::fromStdString(shorthand::WriteShorthand(score.melody));
    read.melody = std::move(score.melody);
    for (const QString& warning : score.warnings) read.warnings << MusicXmlWarning(path, warning);
    return read;
}

constexpr std::string_view SCORE_SUFFIXES[] = {"qr604"};
constexpr std::string_view SONG_SUFFIXES[] = {"jianpu", "txt"};
constexpr std::string_view MUSICXML_SUFFIXES[] = {"musicxml", "xml", "mxl"};

// The score entry must stay first, because InputKindOf falls back on the front of the table.
constexpr std::array<InputKindEntry, 3> KINDS{{
    {InputKind::Score, SCORE_SUFFIXES, u"曲谱文件", true, &ReadScoreFileInput},
    {InputKind::Song, SONG_SUFFIXES, u"简谱文本文件", false, &ReadSongInput},
    {InputKind::MusicXml, MUSICXML_SUFFIXES, u" MusicXML 文件", false, &ReadMusicXmlInput},
}};

}  // namespace

std::span<const InputKindEntry> InputKinds() { return KINDS; }

const InputKindEntry& InputKindOf(const QString& path) {
    // Only what follows the last dot counts, and the table is in lower case: "Song.v2.TXT" gives
    // "txt" and is a song.
    const QString suffix = QFileInfo(path).suffix().toLower();
    for (const InputKindEntry& entry : KINDS) {
        const bool named = std::any_of(entry.suffixes.begin(), entry.suffixes.end(), [&](std::string_view known) {
            return suffix == QLatin1StringView(known.data(), static_cast<qsizetype>(known.size()));
        });
        if (named) return entry;
    }
    return KINDS.front();
}

QString SaveNameRefusal(const QString& path) {
    const InputKindEntry& kind = InputKindOf(path);
    if (kind.scoreFile) return {};
    // Both values go into one arg() call, so a file name that itself contains "%2" is not filled
    // in again.
    return QStringLiteral("“%1”是%2，不能用作曲谱文件名。请另选一个名称。")
        .arg(QFileInfo(path).fileName(), QString::fromUtf16(kind.name.data(), static_cast<qsizetype>(kind.name.size())));
}

}  // namespace tonvela
