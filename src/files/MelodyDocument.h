#pragma once
// A melody set as ordinary score objects in a new untitled document, as opening a MusicXML
// file makes it: one page more whenever the song runs past a page.

#include <QString>
#include <QStringList>

#include <memory>
#include <string>

#include "document/VantoDoc.h"
#include "melody/Melody.h"
#include "musicxml/MusicXmlReader.h"

namespace tonvela {

std::unique_ptr<CVantoDoc> DocumentFromMelody(const melody::Melody& melody, std::u16string title);

struct MelodyScore {
    std::unique_ptr<CVantoDoc> document;   // null on failure
    melody::Melody melody;
    QStringList warnings;                  // what the melody leaves out
    QString error;                         // the message to show; empty on success
};

// Part `part` (-1: the first with notes) of the MusicXML file at `path`, loaded already,
// set as a new untitled score titled after the file.
MelodyScore ScoreFromMusicXml(const QString& path, const musicxml::LoadedScore& loaded, int part = -1);

}  // namespace tonvela
