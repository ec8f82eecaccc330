#pragma once
// Pitches as numbered notation reads them: the key signature's major tonic is 1, degrees
// count letters (not semitones) from the tonic, and a sign shows how a note departs from
// the key signature.

#include "melody/Melody.h"

namespace tonvela::musicxml {

// Index of a step letter: C 0, D 1, ... B 6; -1 for anything else.
int StepIndex(char step);
// The major key of a signature of `fifths` (-7..7, clamped): -2 is "1=♭B", 3 "1=A".
// A minor key has the same signature, so it is shown as its relative major.
melody::Key MajorKeyOfFifths(int fifths);
// The alteration the signature of `fifths` gives to `step`: +1, -1 or 0.
int SignatureAlter(int fifths, char step);
// The degree (1..7) of a note on `step` in a key whose tonic is `tonic`.
int DegreeOf(char step, melody::Key tonic);

}  // namespace tonvela::musicxml
