/*
 * Turns a melody into a titled score document, either directly or from one part of a loaded
 * MusicXML score. Both ways run SetSongMelody and then TitledScore; the MusicXML way also gathers
 * warnings from reading and from setting.
 */
#include "files/MelodyDocument.h"

#include <QFileInfo>

#include "files/MusicXmlFile.h"
#include "files/SongSetting.h"

namespace tonvela {

namespace {

std::unique_ptr<CVantoDoc> TitledScore(typeset::SetSong song, std::u16string title) {
    std::unique_ptr<CVantoDoc> doc = ScoreOfSong(std::move(song));
    doc->SetTitle(std::move(title));
    return doc;
}

}  // namespace

std::unique_ptr<CVantoDoc> DocumentFromMelody(const melody::Melody& melody, std::u16string title) {
    return TitledScore(SetSongMelody(melody).song, std::move(title));
}

MelodyScore ScoreFromMusicXml(const QString& path, const musicxml::LoadedScore& loaded, int part) {
    MelodyScore score;
    musicxml::MelodyRead read = musicxml::MelodyOf(loaded, part);
    if (read.error != musicxml::ReadError::None) {
        score.error = MusicXmlMessage(path, musicxml::ReadErrorText(read.error, read.line, read.column));
        return score;
    }
    // The melody is moved in here and comes back as `setting.melody`, which is the one to return.
    SongSetting setting = SetSongMelody(std::move(read.melody));
    score.warnings = std::move(read.warnings);
    // Copied before the next line moves `setting.song` away.
    for (const typeset::SetWarning& warning : setting.song.warnings) score.warnings << QString::fromStdU16String(warning.message);
    score.document = TitledScore(std::move(setting.song), QFileInfo(path).completeBaseName().toStdU16String());
    score.melody = std::move(setting.melody);
    return score;
}

}  // namespace tonvela
