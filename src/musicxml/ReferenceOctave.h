#pragma once
// The octave that numbered notation prints without dots, one for the whole piece: of the
// octaves counted from the tonic, the one that holds the most pitched notes; on a tie, the
// one whose tonic is fewer diatonic steps from middle C (then the lower one).

#include <vector>

namespace tonvela::musicxml {

// `steps` are the pitched notes as diatonic steps above the tonic of octave 0 (the tonic
// of MusicXML octave 0 is 0, its octave 4 is 28); `tonicStep` is the first key's tonic as
// a step index (C 0 .. B 6). The answer is a MusicXML octave number.
int ReferenceOctave(const std::vector<int>& steps, int tonicStep);

// The octave a note at `step` (as above) is printed in, relative to `reference`.
int OctaveDots(int step, int reference);

}  // namespace tonvela::musicxml
