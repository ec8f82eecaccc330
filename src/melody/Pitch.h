#pragma once
// Sounding pitch. A jianpu page prints degrees relative to the key, but a song sounds: its
// unmarked 1 is the key's tonic in the song's reference octave (a MusicXML octave number,
// 4 holding middle C; counted by letter, so 1=♭C in octave 4 is C♭4), degrees follow the
// major scale, dots move whole octaves and signs a semitone. A sign holds for the same
// degree and octave until the bar line, as on the staff; a natural takes it back.

#include <vector>

#include "melody/Melody.h"

namespace tonvela::melody {

// The MIDI number of the unmarked 1 of `key` in octave `referenceOctave`.
int TonicMidi(const Key& key, int referenceOctave);

// One MIDI number per event of the melody: the pitch each note sounds, -1 for rests,
// unpitched beats and every other event. Numbers are kept within 0..127.
std::vector<int> MidiNumbers(const Melody& melody);

}  // namespace tonvela::melody
