#pragma once
// Verses from the lyrics on notes: every <lyric number> becomes one verse, in number order
// (verse 1 first, printed nearest the notes), with one syllable for each note that takes
// lyrics; a note without a syllable of that verse gets an empty one (it is skipped).

#include <vector>

#include "melody/Melody.h"
#include "musicxml/ScoreData.h"

namespace tonvela::musicxml {

// `notes` holds, for each note that takes lyrics in order, its lyrics (null for none).
std::vector<melody::Verse> VersesOf(const std::vector<const std::vector<XmlLyric>*>& notes);

}  // namespace tonvela::musicxml
