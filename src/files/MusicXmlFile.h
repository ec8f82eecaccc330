#pragma once
// MusicXML files on disk (.musicxml, .xml, compressed .mxl): read whole, at most the
// reader's size limit, and loaded for the melody of one of their parts. A file that does
// not read or load gives the message to show.

#include <QString>

#include "files/FileAccess.h"
#include "musicxml/MusicXmlReader.h"

namespace tonvela {

struct MusicXmlFileLoad {
    musicxml::LoadedScore score;   // error None when the file loaded
    QString error;                 // the message to show; empty on success
};

MusicXmlFileLoad LoadMusicXmlFile(const QString& path, FileKind kind = FileKind::Regular);

// The message for a melody that could not be read from the loaded file.
QString MusicXmlMessage(const QString& path, const QString& reason);
// A warning about what the melody of the file leaves out.
QString MusicXmlWarning(const QString& path, const QString& warning);

}  // namespace tonvela
