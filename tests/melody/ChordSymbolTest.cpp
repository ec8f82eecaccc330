// Chord symbols: read from typed names, printed one way, moved to another key by spelling.
#include <gtest/gtest.h>

#include "melody/ChordSymbol.h"
#include "melody/Melody.h"
#include "melody/UnicodeText.h"

namespace tonvela::melody {
namespace {

struct ParseCase {
    std::u16string_view name;
    char root;
    int rootAlter;
    std::u16string_view quality;
    char bass;
    int bassAlter;
    std::u16string_view printed;
};

class ParseTable : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseTable, ReadsAndPrints) {
    const ParseCase& c = GetParam();
    const ChordSymbol chord = ParseChordSymbol(c.name);
    const std::string shown = Utf16ToUtf8(c.name);
    EXPECT_EQ(chord.root, c.root) << shown;
    EXPECT_EQ(chord.rootAlter, c.rootAlter) << shown;
    EXPECT_EQ(Utf16ToUtf8(chord.quality), Utf16ToUtf8(c.quality)) << shown;
    EXPECT_EQ(chord.bass, c.bass) << shown;
    EXPECT_EQ(chord.bassAlter, c.bassAlter) << shown;
    EXPECT_EQ(Utf16ToUtf8(ChordText(chord)), Utf16ToUtf8(c.printed)) << shown;
    // What is printed reads back as the same symbol.
    EXPECT_EQ(ParseChordSymbol(ChordText(chord)), chord) << shown;
}

INSTANTIATE_TEST_SUITE_P(
    Names, ParseTable,
    ::testing::Values(
        ParseCase{u"C", 'C', 0, u"", 0, 0, u"C"},
        ParseCase{u"Bb7", 'B', -1, u"7", 0, 0, u"B♭7"},
        ParseCase{u"B♭7", 'B', -1, u"7", 0, 0, u"B♭7"},
        ParseCase{u"F#m7", 'F', 1, u"m7", 0, 0, u"F♯m7"},
        ParseCase{u"Ebm7b5", 'E', -1, u"m7♭5", 0, 0, u"E♭m7♭5"},
        ParseCase{u"Ab7(addb9)", 'A', -1, u"7(add♭9)", 0, 0, u"A♭7(add♭9)"},
        ParseCase{u"C7#11", 'C', 0, u"7♯11", 0, 0, u"C7♯11"},
        ParseCase{u"C/E", 'C', 0, u"", 'E', 0, u"C/E"},
        ParseCase{u"Dm7/Gb", 'D', 0, u"m7", 'G', -1, u"Dm7/G♭"},
        ParseCase{u"Cbb", 'C', -2, u"", 0, 0, u"C♭♭"},
        // A slash that is not a bass note stays in the quality.
        ParseCase{u"C6/9", 'C', 0, u"6/9", 0, 0, u"C6/9"},
        ParseCase{u"Bbsus4", 'B', -1, u"sus4", 0, 0, u"B♭sus4"},
        // No root letter: kept as text, printed as it stands.
        ParseCase{u"N.C.", 0, 0, u"", 0, 0, u"N.C."},
        ParseCase{u"IV7", 0, 0, u"", 0, 0, u"IV7"},
        ParseCase{u"am", 0, 0, u"", 0, 0, u"am"}));

struct TransposeCase {
    Key from;
    Key to;
    std::u16string_view chord;
    std::u16string_view moved;
};

class TransposeTable : public ::testing::TestWithParam<TransposeCase> {};

TEST_P(TransposeTable, SpellsInTheNewKey) {
    const TransposeCase& c = GetParam();
    const ChordSymbol moved = Transposed(ParseChordSymbol(c.chord), IntervalBetween(c.from, c.to));
    EXPECT_EQ(Utf16ToUtf8(ChordText(moved)), Utf16ToUtf8(c.moved)) << Utf16ToUtf8(c.chord);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, TransposeTable,
    ::testing::Values(
        // C to D: every chord a whole tone up, spelled in D.
        TransposeCase{{'C', 0}, {'D', 0}, u"C", u"D"}, TransposeCase{{'C', 0}, {'D', 0}, u"F", u"G"},
        TransposeCase{{'C', 0}, {'D', 0}, u"Am", u"Bm"}, TransposeCase{{'C', 0}, {'D', 0}, u"Bb", u"C"},
        TransposeCase{{'C', 0}, {'D', 0}, u"G7/B", u"A7/C♯"}, TransposeCase{{'C', 0}, {'D', 0}, u"F#m7b5", u"G♯m7♭5"},
        // D down to C (a capo at the second fret): D as C, Bm as Am.
        TransposeCase{{'D', 0}, {'C', 0}, u"D", u"C"}, TransposeCase{{'D', 0}, {'C', 0}, u"Bm", u"Am"},
        TransposeCase{{'D', 0}, {'C', 0}, u"F#m", u"Em"},
        // Into flat keys the letters keep their steps: C to E♭ moves E to G, B to D.
        TransposeCase{{'C', 0}, {'E', -1}, u"E7", u"G7"}, TransposeCase{{'C', 0}, {'E', -1}, u"Bdim", u"Ddim"},
        TransposeCase{{'C', 0}, {'E', -1}, u"F#", u"A"}, TransposeCase{{'G', 0}, {'B', -1}, u"C", u"E♭"},
        // A sign beyond a double one goes to the next letter.
        TransposeCase{{'C', 0}, {'C', 1}, u"B#", u"B♯♯"}, TransposeCase{{'C', 0}, {'C', 1}, u"A##", u"B♯"},
        TransposeCase{{'A', 0}, {'A', 0}, u"N.C.", u"N.C."}));

TEST(Interval, CountsLettersAndSemitonesUpward) {
    EXPECT_EQ(IntervalBetween({'C', 0}, {'D', 0}), (Interval{1, 2}));
    EXPECT_EQ(IntervalBetween({'D', 0}, {'C', 0}), (Interval{6, 10}));
    EXPECT_EQ(IntervalBetween({'C', 0}, {'E', -1}), (Interval{2, 3}));
    EXPECT_EQ(IntervalBetween({'B', -1}, {'B', -1}), (Interval{0, 0}));
    EXPECT_EQ(IntervalBetween({'F', 1}, {'G', -1}), (Interval{1, 0}));
}

}  // namespace
}  // namespace tonvela::melody
