#pragma once
// Writing a melody as MusicXML 4.0 (score-partwise, one part), for the staff-notation
// editors: the sounding pitches spelled by the key, written values with dots and tuplets,
// ties, slurs, grace notes, lyrics by verse, chord symbols, bar lines with repeats and
// endings, key, time and tempo with their changes, jumps, texts and the header. The reader
// beside it (MusicXmlReader.h) reads what this writes back to the same melody.

#include <QByteArray>

#include "melody/Melody.h"

namespace tonvela::musicxml {

// The whole document, UTF-8.
QByteArray WriteMusicXml(const melody::Melody& melody);

}  // namespace tonvela::musicxml
