// Sounding pitch: the unmarked 1 is the tonic in the reference octave, signs hold to the
// bar line, key changes move the tonic.
#include <gtest/gtest.h>

#include "melody/Pitch.h"

namespace tonvela::melody {
namespace {

Note Degree(int degree, int octave = 0, Accidental accidental = Accidental::None) {
    Note note;
    note.degree = degree;
    note.octave = octave;
    note.accidental = accidental;
    return note;
}

TEST(Pitch, TonicByLetterInTheReferenceOctave) {
    EXPECT_EQ(TonicMidi({'C', 0}, 4), 60);
    EXPECT_EQ(TonicMidi({'B', 0}, 4), 71);
    EXPECT_EQ(TonicMidi({'E', -1}, 4), 63);
    // Counted by letter: C♭4 sounds as B3.
    EXPECT_EQ(TonicMidi({'C', -1}, 4), 59);
    EXPECT_EQ(TonicMidi({'G', 0}, 3), 55);
}

TEST(Pitch, DegreesOctavesAndSignsInOneBar) {
    Melody melody;
    melody.header.key = {'D', 0};
    melody.events = {Degree(1), Degree(3), Degree(7, -1), Degree(1, 2), Degree(4, 0, Accidental::Sharp),
                     Degree(4),            // the sharp holds to the bar line
                     Degree(4, 1),         // but not in another octave
                     Degree(4, 0, Accidental::Natural), Degree(4), Bar{}, Degree(4),
                     Degree(0), [] { Note x; x.unpitched = true; return x; }(), Dash{}};
    const std::vector<int> expected{62, 66, 61, 86, 68, 68, 79, 67, 67, -1, 67, -1, -1, -1};
    EXPECT_EQ(MidiNumbers(melody), expected);
}

TEST(Pitch, KeyChangesMoveTheTonicAndTheReferenceOctaveStays) {
    Melody melody;
    melody.header.key = {'A', 0};
    melody.header.referenceOctave = 3;
    melody.events = {Degree(1), Degree(7, 0, Accidental::Flat), KeyChange{{'F', 0}}, Degree(1), Degree(7)};
    EXPECT_EQ(MidiNumbers(melody), (std::vector<int>{57, 67, -1, 53, 64}));
}

TEST(Pitch, StaysInTheMidiRangeWhateverTheMelodyHolds) {
    Melody melody;
    melody.header.referenceOctave = 1000;
    melody.events = {Degree(7, 3, Accidental::Sharp), Degree(99)};
    melody.header.key = {'Z', 9};
    const std::vector<int> pitches = MidiNumbers(melody);
    EXPECT_EQ(pitches[0], 127);
    EXPECT_EQ(pitches[1], -1);
    // The octave is taken as -1 at the lowest: a malformed letter as C, the sign as a double.
    melody.header.referenceOctave = -1000;
    EXPECT_EQ(MidiNumbers(melody)[0], 2 + 11 + 36 + 1);
}

}  // namespace
}  // namespace tonvela::melody
