#pragma once
// Verses from the lyrics on notes: every <lyric number> becomes one verse, in number order
// (verse 1 first, printed nearest the notes), with one syllable for each note that takes
// lyrics; a note without a syllable of that verse gets an empty one (it is skipped). A
// syllable is one line of text, as the shorthand says it; at most MAX_VERSES verses are kept.

#include <vector>

#include "melody/Melody.h"
#include "musicxml/ScoreData.h"

namespace tonvela::musicxml {

struct Verses {
    std::vector<melody::Verse> verses;
    int leftOut = 0;     // verses past MAX_VERSES
};

// `notes` holds, for each note that takes lyrics in order, its lyrics (null for none).
Verses VersesOf(const std::vector<const std::vector<XmlLyric>*>& notes);

}  // namespace tonvela::musicxml
