// Transposing keeps the digits and moves the key and the chords by one interval spelled in
// the new key; a capo prints the chords as the shapes played with it.
#include <gtest/gtest.h>

#include <string>

#include "melody/Transposition.h"
#include "melody/UnicodeText.h"

namespace tonvela::melody {
namespace {

// Names come out with the signs ♯ and ♭ even where the input was typed with # or b, so expected
// strings must use the Unicode signs.
std::string Name(const ChordSymbol& chord) { return Utf16ToUtf8(ChordText(chord)); }
ChordSymbol Chord(const char* name) { return ParseChordSymbol(Utf8ToUtf16(name)); }

// In a Key the number is the alteration of the letter: -1 flat, 0 natural, 1 sharp.
struct MoveCase {
    Key from;
    Key to;
    const char* chord;
    const char* moved;
};

class ChordsMoveByTheKeys : public ::testing::TestWithParam<MoveCase> {};

TEST_P(ChordsMoveByTheKeys, SpelledInTheNewKey) {
    const MoveCase& c = GetParam();
    // The interval carries letter steps as well as semitones, which is what fixes the spelling and
    // not just the pitch.
    EXPECT_EQ(Name(Transposed(Chord(c.chord), IntervalBetween(c.from, c.to))), c.moved)
        << c.chord << " from " << c.from.letter << " to " << c.to.letter;
}

// G to E♭ is five letters and eight semitones up: D (2) lands on the letter B at 10, one below
// natural B at 11, hence B♭ and not A♯. C to F♯ and C to G♭ are both six semitones, but three and
// four letters apart, so B♭ becomes E in the one and B becomes F in the other. N.C. has no root to
// move and comes through unchanged.
INSTANTIATE_TEST_SUITE_P(
    Keys, ChordsMoveByTheKeys,
    ::testing::Values(MoveCase{{'C', 0}, {'D', 0}, "C", "D"}, MoveCase{{'C', 0}, {'D', 0}, "F", "G"},
                      MoveCase{{'C', 0}, {'D', 0}, "Am", "Bm"}, MoveCase{{'C', 0}, {'D', 0}, "Bb", "C"},
                      MoveCase{{'C', 0}, {'D', 0}, "G7/B", "A7/C♯"},
                      MoveCase{{'G', 0}, {'E', -1}, "D7", "B♭7"}, MoveCase{{'G', 0}, {'E', -1}, "Em", "Cm"},
                      MoveCase{{'D', 0}, {'C', 0}, "F#m7", "Em7"}, MoveCase{{'F', 0}, {'E', 0}, "Bb", "A"},
                      MoveCase{{'E', -1}, {'E', 0}, "Ab", "A"}, MoveCase{{'A', 0}, {'B', -1}, "E7", "F7"},
                      MoveCase{{'C', 0}, {'F', 1}, "Bb", "E"}, MoveCase{{'C', 0}, {'G', -1}, "B", "F"},
                      MoveCase{{'C', 0}, {'D', 0}, "N.C.", "N.C."}));

// The key and chord are the sounding ones; shape is what the hand plays behind the capo.
struct CapoCase {
    Key key;
    int capo;
    const char* chord;
    const char* shape;
    const char* text;
};

class CapoShapes : public ::testing::TestWithParam<CapoCase> {};

TEST_P(CapoShapes, AreTheChordsPlayedWithTheCapo) {
    const CapoCase& c = GetParam();
    // A shape lies capo semitones below the sounding chord: with capo 5 in F, Dm (2) goes down to
    // 9, which is Am.
    EXPECT_EQ(Name(CapoShape(Chord(c.chord), c.key, c.capo)), c.shape) << c.chord << " capo " << c.capo;
    EXPECT_EQ(Utf16ToUtf8(CapoText(c.key, c.capo)), c.text);
}

// The text names the key of the shapes and the fret, so it depends on key and capo alone. Capo 0
// leaves the chord as it is and gives an empty text.
INSTANTIATE_TEST_SUITE_P(
    Capos, CapoShapes,
    ::testing::Values(CapoCase{{'D', 0}, 2, "D", "C", "选C调 变调夹2品"}, CapoCase{{'D', 0}, 2, "Bm", "Am", "选C调 变调夹2品"},
                      CapoCase{{'D', 0}, 2, "A7", "G7", "选C调 变调夹2品"}, CapoCase{{'D', 0}, 2, "F#m/C#", "Em/B", "选C调 变调夹2品"},
                      CapoCase{{'E', 0}, 4, "B7", "G7", "选C调 变调夹4品"}, CapoCase{{'B', -1}, 3, "Eb", "C", "选G调 变调夹3品"},
                      CapoCase{{'E', -1}, 1, "Cm", "Bm", "选D调 变调夹1品"}, CapoCase{{'A', 0}, 2, "E", "D", "选G调 变调夹2品"},
                      CapoCase{{'F', 0}, 5, "Dm", "Am", "选C调 变调夹5品"}, CapoCase{{'G', 0}, 0, "G", "G", ""}));

TEST(TransposedMelody, MovesKeyKeyChangesAndChordsAndKeepsTheDigits) {
    Melody melody;
    melody.header.key = {'C', 0};
    Note note;
    note.degree = 3;
    note.octave = 1;
    note.chords = {{Chord("Am"), {0, 1}}, {Chord("F"), {1, 8}}};
    Dash dash;
    dash.chords = {{Chord("Bb"), {0, 1}}};
    // The positions matter: the std::get calls below throw if the event at an index is of another
    // type.
    melody.events = {note, dash, Bar{}, KeyChange{{'G', 0}}, note};
    const Melody moved = TransposedMelody(melody, Key{'D', 0});
    EXPECT_EQ(moved.header.key, (Key{'D', 0}));
    EXPECT_EQ(moved.header.referenceOctave, 4);
    const Note& first = std::get<Note>(moved.events[0]);
    EXPECT_EQ(first.degree, 3);
    EXPECT_EQ(first.octave, 1);
    EXPECT_EQ(Name(first.chords[0].symbol), "Bm");
    EXPECT_EQ(Name(first.chords[1].symbol), "G");
    EXPECT_EQ(first.chords[1].offset, (Fraction{1, 8}));
    EXPECT_EQ(Name(std::get<Dash>(moved.events[1]).chords[0].symbol), "C");
    // The key change moves by the same interval as the header, one letter and two semitones, so G
    // becomes A.
    EXPECT_EQ(std::get<KeyChange>(moved.events[3]).key, (Key{'A', 0}));
    // Everything else stands as it was.
    Melody back = moved;
    // Put back just what transposing may change, so that the comparison catches a difference in
    // any other part of the events. The header goes back whole; its key and octave are checked
    // above.
    back.header = melody.header;
    std::get<Note>(back.events[0]).chords = note.chords;
    std::get<Note>(back.events[4]).chords = note.chords;
    std::get<Dash>(back.events[1]).chords = dash.chords;
    std::get<KeyChange>(back.events[3]).key = {'G', 0};
    EXPECT_EQ(back, melody);
}

TEST(TransposedMelody, TakesTheNearestOctaveAndSpellsImpossibleKeysAsUsual) {
    Melody melody;
    melody.header.key = {'C', 0};
    // Up a seventh is a move down a second: the tonic stays near.
    EXPECT_EQ(TransposedMelody(melody, Key{'B', 0}).header.referenceOctave, 3);
    // G lies seven semitones above C but five below the next one, so the tonic goes down from C4
    // (60) to G3 (55). F is five up and stays in octave 4.
    EXPECT_EQ(TransposedMelody(melody, Key{'G', 0}).header.referenceOctave, 3);
    EXPECT_EQ(TransposedMelody(melody, Key{'F', 0}).header.referenceOctave, 4);
    // The octave number changes at C, so the single semitone up from B3 (59) to C4 (60) raises it.
    melody.header.key = {'B', 0};
    melody.header.referenceOctave = 3;
    EXPECT_EQ(TransposedMelody(melody, Key{'C', 0}).header.referenceOctave, 4);
    // B♯ moved up a whole tone would be C double sharp: it reads as D.
    EXPECT_EQ(TransposedKey(Key{'B', 1}, Interval{1, 2}), (Key{'D', 0}));
    // One sign is still a spelling a Key keeps: F♯ (6) up two is 8, a G raised by one, and it is
    // not turned into A♭.
    EXPECT_EQ(TransposedKey(Key{'F', 1}, Interval{1, 2}), (Key{'G', 1}));
}

}  // namespace
}  // namespace tonvela::melody
