#include "files/MelodyDocument.h"

#include <QFileInfo>

#include "files/MusicXmlFile.h"
#include "files/SongFileIo.h"
#include "typeset/Typesetter.h"

namespace tonvela {

std::unique_ptr<CVantoDoc> DocumentFromMelody(const melody::Melody& melody, std::u16string title) {
    const typeset::LayoutSettings settings;
    typeset::SetSong song = typeset::SetMelody(melody, settings);
    auto doc = std::make_unique<CVantoDoc>();
    for (std::unique_ptr<CMuObj>& object : song.objects.ReleaseAll()) doc->Adopt(std::move(object));
    doc->pageCount = PagesReaching(song.bottom);
    doc->SetTitle(std::move(title));
    return doc;
}

MelodyScore ScoreFromMusicXml(const QString& path, const musicxml::LoadedScore& loaded, int part) {
    MelodyScore score;
    musicxml::MelodyRead read = musicxml::MelodyOf(loaded, part);
    if (read.error != musicxml::ReadError::None) {
        score.error = MusicXmlMessage(path, musicxml::ReadErrorText(read.error, read.line, read.column));
        return score;
    }
    score.document = DocumentFromMelody(read.melody, QFileInfo(path).completeBaseName().toStdU16String());
    score.melody = std::move(read.melody);
    score.warnings = std::move(read.warnings);
    return score;
}

}  // namespace tonvela
