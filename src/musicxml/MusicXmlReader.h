#pragma once
// Reading a MusicXML file (.musicxml, .xml or compressed .mxl, told apart by their bytes)
// into the jianpu melody model. Loading parses the whole score once; a part is then
// mapped to a melody, so that the editor can ask which part when several have notes.
// Nothing is fetched: no DTD, no external entity.

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <vector>

#include "melody/Melody.h"
#include "musicxml/ReadError.h"
#include "musicxml/ScoreData.h"

namespace tonvela::musicxml {

struct PartSummary {
    QString id;
    QString name;        // <part-name>, else the id
    bool hasNotes = false;
};

struct LoadedScore {
    ReadError error = ReadError::None;
    qint64 line = 0;     // where a NotXml error was found
    qint64 column = 0;
    QString encoding;    // the encoding an UnknownEncoding error names
    XmlScore score;

    QString ErrorText() const { return ReadErrorText(error, line, column, encoding); }
    std::vector<PartSummary> Parts() const;
    // The parts that have notes, by index into Parts(); the first is taken by default.
    std::vector<int> PartsWithNotes() const;
};

LoadedScore LoadMusicXml(QByteArrayView bytes);

struct MelodyRead {
    ReadError error = ReadError::None;
    qint64 line = 0;     // where a NotXml error was found in the part
    qint64 column = 0;
    melody::Melody melody;
    QStringList warnings;
};

// The melody of part `partIndex`, or of the first part with notes when it is -1.
MelodyRead MelodyOf(const LoadedScore& loaded, int partIndex = -1);

// Loading and mapping in one step, the first part with notes: what --convert does.
struct MusicXmlRead {
    ReadError error = ReadError::None;
    QString errorText;
    melody::Melody melody;
    QStringList warnings;
};
MusicXmlRead ReadMusicXml(QByteArrayView bytes);

}  // namespace tonvela::musicxml
