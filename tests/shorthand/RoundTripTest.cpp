// The shorthand says everything the melody holds: text read, written and read again gives
// the same melody, and the writer writes what a person would type.
#include <gtest/gtest.h>

#include "melody/UnicodeText.h"
#include "shorthand/Shorthand.h"
#include "shorthand/ShorthandWriter.h"
#include "typeset/SetSupport.h"

namespace tonvela::shorthand {

using namespace melody;
namespace {

using typeset::testing::Listing;
using typeset::testing::ReadClean;

class RoundTrip : public ::testing::TestWithParam<const char*> {};

TEST_P(RoundTrip, TextMelodyTextMelody) {
    const Melody first = ReadClean(GetParam());
    const std::string written = WriteShorthand(first);
    const ShorthandResult again = ReadShorthand(written);
    EXPECT_TRUE(again.diagnostics.empty()) << written << "\n" << Listing(again.diagnostics);
    EXPECT_EQ(again.melody, first) << GetParam() << "\nwritten as\n" << written;
    // Written text is a fixed point: writing the melody read from it gives it again.
    EXPECT_EQ(WriteShorthand(again.melody), written);
}

INSTANTIATE_TEST_SUITE_P(
    Songs, RoundTrip,
    ::testing::Values(
        "title=小河淌水\nsubtitle=云南民歌\ncomposer=尹宜公\nlyricist=佚名\n1=bE 4/4 4=60\n"
        "q5, q6, |: \"C\" 1 q2 q3 5 q6 q5 | 3~ 3 - q2 q3 | 3[ q6 q5 q3 ] 2 1 2 |\n3 - - 0 :| 1 - - 0 |.\n"
        "L: 1. 月 亮 出 来 亮 汪 汪， 亮 汪 汪， 想 起\nL: 2. 清 风 吹 来 凉 悠 悠\n",
        // Endings, with a label that needs quotes, and one left open at the end.
        "1=G 3/4 |: 1 2 3 | [1. 4 5 6 :| ] [\"2, 3\" 7 - - | ] [4. 1' - - |.",
        // Tuplet ratios and nested tuplets.
        "2/4 5:3[ s1 s2 s3 s4 s5 ] 3[ q1 3[ s2 s3 s4 ] q5 ] | 2:3[ q1 q2 ] |",
        // Grace durations, slurs from a grace note, graces after their note.
        "g[c1] 2 g[q3 s4] 5 g[5(] 3) 1 a[23] | 2 a[q7(] 1') 3 - a[s4 s3] |",
        // Nested slurs: a phrase over slurred pairs; a note ending one slur starts another.
        "q1( q2( q3) q4) q5( q6)( q7 q1') |",
        // Chords over dashes and inside a note.
        "\"C\" 1 - \"G7\" - - | \"Am\" \"E\"@1/8 1 \"F\"@3/16 - 0 0 | \"N.C.\" 0 \"B♭maj7/D\" 2 - - |",
        // Short values down to a 1024th, and dots.
        "4/4 1//// 1///// 1////// 1/////// 1//////// q1.. s1... 1. |",
        // Free time, a reference octave, key and time changes, tempo changes.
        "1=A3 free 1 2 3 4 5 6 7 1' 2' | 4/4 1=bB 4=120 1 2 3 4 | free 5 6 | 3/4 4=72 1 - - |",
        "散板 1 2 3 |",
        // A guitar song sheet's settings.
        "title=Song\ndiagrams=guitar\ncapo=3\n1=G \"G\" 1 2 \"Em\" 3 4 |",
        // Jump marks and instructions where they stand.
        "\\segno 1 2 3 4 | 5 - \\tocoda - - \\fine || 6 5 4 3 \\ds | \\coda 1 - - - \\dc |.",
        // Marks, texts, unpitched beats, line breaks and every bar line.
        "x x q0 qx | 1 \\fermata ^\"rit.\" 2 \\breath _\"弱\" 3 4 || \\break 5 6 7 1' |: 2 - - - :|: 3 - - - :| 4 |.",
        // Lyrics with hyphens, skips, several characters on one note, labels.
        "1 2 3 4 | 5 6 7 1' |\nL: Hap- py birth- day _ to \"你们\" all\nL: 2. 一 二 三\n",
        // A skipped note inside a word, punctuation and labels that need quotes.
        "1 2 3 4 | 5 6 7 1' |\nL: \"3.\" gent _-ly “你” 好， row, row\n"));

struct WriterCase {
    Note note;
    const char* music;
};

Note Long(Fraction written, int dots) {
    Note note;
    note.written = written;
    note.dots = dots;
    return note;
}

class LongNotes : public ::testing::TestWithParam<WriterCase> {};

// Notes of a half or longer are written as a quarter with dashes, their dots counted in
// beats; what is left below a beat is a tied note.
TEST_P(LongNotes, AreDashesThatAddUp) {
    Melody melody;
    melody.events = {GetParam().note, Bar{}};
    const std::string text = WriteShorthand(melody);
    EXPECT_NE(text.find(GetParam().music), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(
    Values, LongNotes,
    ::testing::Values(WriterCase{Long({1, 2}, 0), "4/4 1 - |"}, WriterCase{Long({1, 2}, 1), "4/4 1 - - |"},
                      WriterCase{Long({1, 1}, 0), "4/4 1 - - - |"}, WriterCase{Long({1, 1}, 1), "4/4 1 - - - - - |"},
                      WriterCase{Long({1, 2}, 2), "4/4 1~ - - q1 |"}));

// A melody no reader makes (values far beyond any song, overflowing lengths) is still written
// in bounded time and reads back within the melody's limits.
TEST(RoundTrip, TheWriterTakesAnyMelody) {
    Melody melody;
    const std::int64_t big = std::int64_t{1} << 62;
    for (const Fraction written : {Fraction{big, 1}, Fraction{big, 3}, Fraction{1, big}, Fraction{3, 1}, Fraction{-1, 4}}) {
        Note note;
        note.written = written;
        note.dots = 3;
        melody.events.push_back(note);
    }
    const std::string text = WriteShorthand(melody);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    EXPECT_LE(ReadShorthand(text).melody.events.size(), MAX_EVENTS);
}

TEST(RoundTrip, DoubleQuotesInTextsBecomeSingleOnes) {
    Melody melody;
    Note note;
    note.textAbove = u"say \"hi\"";
    melody.events = {note};
    const Melody back = ReadClean(WriteShorthand(melody));
    ASSERT_EQ(back.events.size(), 1u);
    EXPECT_EQ(Utf16ToUtf8(std::get<Note>(back.events[0]).textAbove), "say 'hi'");
}

}  // namespace
}  // namespace tonvela::shorthand
