#pragma once
// The key of a part written without a key signature, read off its notes: a part in F
// written with a flat before every B is set in 1=F, not in 1=C with ♭7 throughout. A
// major scale is the key when nearly all the part's pitched notes lie in it and enough of
// them are altered against C that the signature was plainly left out, not merely unneeded.

#include <optional>
#include <vector>

#include "musicxml/ScoreData.h"

namespace tonvela::musicxml {

// A pitched note as written: its step letter and alteration in semitones.
struct WrittenPitch {
    char step = 'C';
    int alter = 0;
};

struct KeyFromNotes {
    int fifths = 0;       // the scale's signature: -1 for F, 1 for G
    int percentIn = 0;    // of the notes in the scale, rounded down
};

// The major scale (other than C) holding at least 95% of `notes`, when at least 10% of them
// are altered against C; of several, the one of fewest accidentals. nullopt otherwise.
std::optional<KeyFromNotes> ScaleOfNotes(const std::vector<WrittenPitch>& notes);

// For a part whose key signatures, if any, all have no sharps or flats: the scale of the
// pitched notes of `voice`. nullopt for a part with a signature of its own.
std::optional<KeyFromNotes> KeyOfUnsignedPart(const XmlPart& part, int voice);

}  // namespace tonvela::musicxml
