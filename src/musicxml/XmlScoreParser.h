#pragma once
// Reads the XML of a MusicXML score (score-partwise or score-timewise) into an XmlScore.
// No DTD is read and nothing is fetched; a document that declares entities is refused, so
// that no entity can expand. The work is bounded by the input: at most ITEM_LIMIT notes,
// measures and marks are kept, and of each part no more than the notes a melody holds
// (melody::MAX_EVENTS): a part is cut there (XmlPart::cut), and one parsed on its own
// (ParsePartXml) is read no further.

#include <QByteArrayView>
#include <QString>

#include "musicxml/ReadError.h"
#include "musicxml/ScoreData.h"

#include "melody/MelodyRules.h"

namespace tonvela::musicxml {

// More notes, measures and marks than a score of a hundred megabytes holds.
inline constexpr int ITEM_LIMIT = 1'000'000;
// The most characters (UTF-16 code units) kept of one syllable.
inline constexpr qsizetype SYLLABLE_LIMIT = qsizetype(melody::MAX_SYLLABLE_TEXT);

struct XmlParseResult {
    ReadError error = ReadError::None;
    qint64 line = 0;     // where a NotXml error was found
    qint64 column = 0;
    QString encoding;    // the encoding an UnknownEncoding error names
};

// Reads the score's header, part list and parts. The parts of a score-partwise document are
// only found and kept as bytes (XmlPart::source), in UTF-8 whatever the document's encoding;
// ParsePartXml parses one when it is needed.
XmlParseResult ParseScoreXml(QByteArrayView xml, XmlScore& score, int itemLimit = ITEM_LIMIT);

// Parses the measures of `part` from its source, which it then clears.
XmlParseResult ParsePartXml(XmlPart& part, int itemLimit = ITEM_LIMIT);

}  // namespace tonvela::musicxml
