// The shorthand says everything the melody holds: text read, written and read again gives
// the same melody, and the writer writes what a person would type.
#include <gtest/gtest.h>

#include <random>

#include "melody/UnicodeText.h"
#include "shorthand/Shorthand.h"
#include "shorthand/ShorthandWriter.h"
#include "shorthand/WholeBarRest.h"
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
        // Whole-bar rests: typed one by one or as runs, in several times, at a change, under an
        // ending; a lone one and a short one stay as typed.
        "4/4 1 2 3 4 | 0 0 0 0 | 0 0 0 0 | 0*3 :| 3/8 0*2 | 0 q0 | q0 q0 q0 | 1 q2 |\n"
        "6/8 0 0 0 | [1. 0*2 :| ] 1=D 0*4 | 0 0 |.",
        // Lyrics with hyphens, skips, several characters on one note, labels.
        "1 2 3 4 | 5 6 7 1' |\nL: Hap- py birth- day _ to \"你们\" all\nL: 2. 一 二 三\n",
        // A skipped note inside a word, punctuation and labels that need quotes.
        "1 2 3 4 | 5 6 7 1' |\nL: \"3.\" gent _-ly “你” 好， row, row\n",
        // Syllables held over the notes after them, one of them inside a word.
        "1 2 3 4 | 5 6 7 1' |\nL: Ah__ _ _ glo__- ri- a \"你们\"__ _\nL: 2. 好__ _\n"));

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
// Runs of two or more whole-bar rests, as the reader holds them, are written "0*N", a bar
// of their own; anything else stays note by note.
TEST(RoundTrip, RunsOfWholeBarRestsAreWrittenAsZeroTimesTheirCount) {
    struct RestWriting {
        const char* text;
        const char* written;
    };
    for (const RestWriting& c : {
             RestWriting{"4/4 0 0 0 0 | 0 0 0 0 | 1 |", "4/4 0*2 | 1 |"},
             RestWriting{"4/4 0 0 0 0 | 1 |", "4/4 0 0 0 0 | 1 |"},
             RestWriting{"4/4 0 0 0 0 || 0 0 0 0 | 0 0 0 0 |.", "4/4 0 0 0 0 || 0*2 |."},
             RestWriting{"4/4 0 0 0 0 | 0 0 0 0 :| 0 0 0 0 |", "4/4 0*2 :| 0 0 0 0 |"},
             RestWriting{"2/4 q0 q0 q0 q0 | 0 0 | 0 0 |", "2/4 q0 q0 q0 q0 | 0*2 |"},
             RestWriting{"3/4 0*2 | 4/4 0*3 |", "3/4 0*2 | 4/4 0*3 |"},
             RestWriting{"4/4 0 0 0 0 | 0 0 0 0", "4/4 0 0 0 0 | 0 0 0 0"},
         }) {
        const std::string written = WriteShorthand(ReadClean(c.text));
        EXPECT_NE(written.find(c.written), std::string::npos) << c.text << "\nwritten as\n" << written;
    }
}

// Songs of whole-bar rests and full bars of notes in random times, bar lines and breaks:
// written (runs of rests as "0*N") and read again, the same melody and the same text.
TEST(RoundTrip, RandomBarsOfRestAndNotesComeBackTheSame) {
    const TimeSignature times[] = {{2, 4}, {3, 4}, {4, 4}, {3, 8}, {6, 8}, {2, 2}, {7, 16}};
    const BarKind kinds[] = {BarKind::Single, BarKind::Single, BarKind::Single, BarKind::Double, BarKind::RepeatEnd};
    std::mt19937 random(27);
    int runs = 0;
    for (int song = 0; song < 200; ++song) {
        Melody melody;
        TimeSignature time = times[random() % std::size(times)];
        melody.header.time = time;
        const int bars = 1 + static_cast<int>(random() % 12);
        for (int bar = 0; bar < bars; ++bar) {
            if (bar > 0 && random() % 6 == 0) {
                time = times[random() % std::size(times)];
                melody.events.push_back(TimeChange{time});
            }
            std::vector<Note> notes = WholeBarRests(time);
            if (random() % 3 == 0)
                for (Note& note : notes) note.degree = 1 + static_cast<int>(random() % 7);
            melody.events.insert(melody.events.end(), notes.begin(), notes.end());
            melody.events.push_back(Bar{kinds[random() % std::size(kinds)]});
            if (random() % 8 == 0) melody.events.push_back(LineBreak{});
        }
        const std::string written = WriteShorthand(melody);
        runs += written.find("0*") != std::string::npos;
        const ShorthandResult again = ReadShorthand(written);
        EXPECT_TRUE(again.diagnostics.empty()) << written << "\n" << Listing(again.diagnostics);
        ASSERT_EQ(again.melody, melody) << written;
        EXPECT_EQ(WriteShorthand(again.melody), written);
    }
    EXPECT_GT(runs, 50);   // the songs hold runs of rests, written as such
}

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
