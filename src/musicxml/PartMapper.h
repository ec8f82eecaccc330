#pragma once
// One part of a MusicXML score as a jianpu melody: its lowest voice, the top note of each
// chord, degrees and signs relative to the key, octave dots from one reference octave,
// written lengths as quarters with dashes and rests as beat-rests, bar lines at every
// measure boundary, verses, chord names and the header.

#include <QStringList>

#include "melody/Melody.h"
#include "musicxml/ScoreData.h"

namespace tonvela::musicxml {

struct MappedPart {
    melody::Melody melody;
    QStringList warnings;   // the key read off the notes, what was left out: one sentence each
};

MappedPart MapPart(const XmlScore& score, const XmlPart& part);

}  // namespace tonvela::musicxml
