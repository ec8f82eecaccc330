#pragma once
// Moving a song to another key, and the capo. Jianpu digits are movable do: transposing
// changes the key and the chord names, never the digits. A capo leaves the key as it
// sounds and prints the chords as the shapes played with it ("1=D 选C调 变调夹2品").

#include <string>

#include "melody/ChordSymbol.h"
#include "melody/Melody.h"

namespace tonvela::melody {

inline constexpr int MAX_CAPO = 11;

// The key a guitarist names for a tonic pitch class (0 C .. 11 B): C, D♭, D, E♭, E, F, F♯,
// G, A♭, A, B♭, B.
Key UsualKey(int pitchClass);

// The key moved by `interval`, spelled by letter; a key that would need a double sign is
// spelled as the usual key of its pitch.
Key TransposedKey(const Key& key, Interval interval);

// The key whose shapes are played with the capo at `capo` for a song sounding in `key`:
// 1=D with the capo at the 2nd fret plays C shapes.
Key CapoShapeKey(const Key& key, int capo);

// A chord as it sounds in `key`, printed as the shape played with the capo (D as C).
ChordSymbol CapoShape(const ChordSymbol& chord, const Key& key, int capo);

// The song as a guitarist reads it: with a capo, every chord as the shape played in the
// key that stands where it does; without one, the song itself.
Melody WithCapoShapes(const Melody& melody);

// The other way: a song whose chords are printed as the shapes played with its capo (as a
// page shows it), with its chords as they sound again.
Melody FromCapoShapes(const Melody& shaped);

// "选C调 变调夹2品", empty without a capo.
std::u16string CapoText(const Key& key, int capo);

// The song in `key`: its key and key changes moved by one interval, every chord spelled in
// the new key (C to D: C→D, F→G, Am→Bm, B♭→C), the reference octave the nearest one to the
// old tonic, the digits as they stand.
Melody TransposedMelody(const Melody& melody, const Key& key);

}  // namespace tonvela::melody
