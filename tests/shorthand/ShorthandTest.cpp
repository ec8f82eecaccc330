// The shorthand reader: what each token becomes in the melody, header lines, and the
// states that join tokens (ties, slurs, tuplets, grace groups, chord names, line breaks).
#include <gtest/gtest.h>

#include <functional>

#include "typeset/SetSupport.h"
#include "shorthand/Shorthand.h"

namespace tonvela::shorthand {

using namespace melody;
using namespace typeset;
namespace {

using typeset::testing::Listing;
using typeset::testing::ReadClean;

// Builds an expected note from the defaults of Note, which make it a plain quarter; degree 0 is a
// rest. The tweak sets just the fields in which the note differs, so a case shows only what its
// token adds.
Note N(int degree, std::function<void(Note&)> tweak = {}) {
    Note note;
    note.degree = degree;
    // Most notes pass no tweak, and calling an empty std::function would throw
    // std::bad_function_call.
    if (tweak) tweak(note);
    return note;
}

// The events are listed in the order in which the reader must give them. What goes to the header
// is not among them.
struct TokenCase {
    const char* text;
    std::vector<Event> events;
};

class TokenTable : public ::testing::TestWithParam<TokenCase> {};

TEST_P(TokenTable, ReadsToTheseEvents) {
    const TokenCase& c = GetParam();
    // Whole lists are compared, so an event that is missing, added or out of order fails the case
    // as well as a wrong note does.
    EXPECT_EQ(ReadClean(c.text).events, c.events) << c.text;
}

// Lengths are fractions of a whole note. Each slash halves the quarter, so "1/" is 1/8, "1//" 1/16
// and "1///" 1/32, the same as q, s and d. At namespace scope the lambdas below can use them
// without a capture.
const Fraction EIGHTH{1, 8}, SIXTEENTH{1, 16}, THIRTY_SECOND{1, 32};

// Dots are kept apart from the written length: "q3." stays 1/8 with dots = 1 and does not become
// 3/16. Octave marks add up with their sign, so "1,," is -2. An "x" reads as degree 1 with the
// unpitched flag set, which is why its expected note is not a rest.
INSTANTIATE_TEST_SUITE_P(
    Notes, TokenTable,
    ::testing::Values(
        TokenCase{"1 0 7", {N(1), N(0), N(7)}},
        TokenCase{"x", {N(1, [](Note& n) { n.unpitched = true; })}},
        TokenCase{"1' 1'' 1, 1,,",
                  {N(1, [](Note& n) { n.octave = 1; }), N(1, [](Note& n) { n.octave = 2; }),
                   N(1, [](Note& n) { n.octave = -1; }), N(1, [](Note& n) { n.octave = -2; })}},
        TokenCase{"#4 b7 n4",
                  {N(4, [](Note& n) { n.accidental = Accidental::Sharp; }),
                   N(7, [](Note& n) { n.accidental = Accidental::Flat; }),
                   N(4, [](Note& n) { n.accidental = Accidental::Natural; })}},
        // Prefix letters and suffix slashes name the same durations.
        TokenCase{"q1 s1 d1 1/ 1// 1///",
                  {N(1, [](Note& n) { n.written = EIGHTH; }), N(1, [](Note& n) { n.written = SIXTEENTH; }),
                   N(1, [](Note& n) { n.written = THIRTY_SECOND; }), N(1, [](Note& n) { n.written = EIGHTH; }),
                   N(1, [](Note& n) { n.written = SIXTEENTH; }), N(1, [](Note& n) { n.written = THIRTY_SECOND; })}},
        TokenCase{"1. q3. 5..",
                  {N(1, [](Note& n) { n.dots = 1; }), N(3, [](Note& n) { n.written = EIGHTH, n.dots = 1; }),
                   N(5, [](Note& n) { n.dots = 2; })}},
        // Accidental and duration prefixes in either order, with every suffix at once.
        TokenCase{"q#4'. #q4'.",
                  {N(4, [](Note& n) { n.accidental = Accidental::Sharp, n.written = EIGHTH, n.octave = 1, n.dots = 1; }),
                   N(4, [](Note& n) { n.accidental = Accidental::Sharp, n.written = EIGHTH, n.octave = 1, n.dots = 1; })}},
        // Full-width digits, bar and brackets, and the music signs, read as ASCII.
        TokenCase{"１ ｜ ♯２（ ３）",
                  {N(1), Bar{}, N(2, [](Note& n) { n.accidental = Accidental::Sharp, n.slurStart = true; }),
                   N(3, [](Note& n) { n.slurEnd = true; })}}));

// A mark standing apart works like a glued one: "1 ~ 1" and "1~ 1" give the same events. Ties,
// slur ends, fermatas, breaths and quoted texts settle on the note before them, while a chord name
// waits for the next note. A tuplet given by one number gets its second from the reader: 3 goes in
// the time of 2, 5 of 4 and 2 of 3. In the packed "g[1#2']" the sharp belongs to the digit after
// it and the octave mark to the digit before.
INSTANTIATE_TEST_SUITE_P(
    Joins, TokenTable,
    ::testing::Values(
        TokenCase{"1 - -", {N(1), Dash{}, Dash{}}},
        TokenCase{"1~ 1", {N(1, [](Note& n) { n.tieToNext = true; }), N(1)}},
        TokenCase{"1 ~ 1", {N(1, [](Note& n) { n.tieToNext = true; }), N(1)}},
        TokenCase{"1( 2 3)", {N(1, [](Note& n) { n.slurStart = true; }), N(2), N(3, [](Note& n) { n.slurEnd = true; })}},
        TokenCase{"1 ( 2 3 )", {N(1, [](Note& n) { n.slurStart = true; }), N(2), N(3, [](Note& n) { n.slurEnd = true; })}},
        // A note that ends one slur and begins the next.
        TokenCase{"1( 2)( 3)",
                  {N(1, [](Note& n) { n.slurStart = true; }), N(2, [](Note& n) { n.slurEnd = n.slurStart = true; }),
                   N(3, [](Note& n) { n.slurEnd = true; })}},
        TokenCase{"3[ q1 q2 q3 ]",
                  {TupletStart{3, 2}, N(1, [](Note& n) { n.written = EIGHTH; }), N(2, [](Note& n) { n.written = EIGHTH; }),
                   N(3, [](Note& n) { n.written = EIGHTH; }), TupletEnd{}}},
        TokenCase{"3[q1 q2 q3]",
                  {TupletStart{3, 2}, N(1, [](Note& n) { n.written = EIGHTH; }), N(2, [](Note& n) { n.written = EIGHTH; }),
                   N(3, [](Note& n) { n.written = EIGHTH; }), TupletEnd{}}},
        TokenCase{"5[ s1 s2 s3 s4 s5 ] 2[ q1 q2 ]",
                  {TupletStart{5, 4}, N(1, [](Note& n) { n.written = SIXTEENTH; }), N(2, [](Note& n) { n.written = SIXTEENTH; }),
                   N(3, [](Note& n) { n.written = SIXTEENTH; }), N(4, [](Note& n) { n.written = SIXTEENTH; }),
                   N(5, [](Note& n) { n.written = SIXTEENTH; }), TupletEnd{}, TupletStart{2, 3},
                   N(1, [](Note& n) { n.written = EIGHTH; }), N(2, [](Note& n) { n.written = EIGHTH; }), TupletEnd{}}},
        // Grace notes are 16ths unless marked; packed, spaced, or glued to their note.
        TokenCase{"g[1#2'] 3",
                  {N(1, [](Note& n) { n.grace = true, n.written = SIXTEENTH; }),
                   N(2, [](Note& n) { n.grace = true, n.written = SIXTEENTH, n.accidental = Accidental::Sharp, n.octave = 1; }),
                   N(3)}},
        TokenCase{"g[ q1 2 ]3",
                  {N(1, [](Note& n) { n.grace = true, n.written = EIGHTH; }),
                   N(2, [](Note& n) { n.grace = true, n.written = SIXTEENTH; }), N(3)}},
        TokenCase{"1 \\fermata 2 \\breath",
                  {N(1, [](Note& n) { n.fermata = true; }), N(2, [](Note& n) { n.breathAfter = true; })}},
        TokenCase{"\"G7\" 1 2 \"C/E\"3",
                  {N(1, [](Note& n) { n.chords = {{ParseChordSymbol(u"G7")}}; }), N(2),
                   N(3, [](Note& n) { n.chords = {{ParseChordSymbol(u"C/E")}}; })}},
        TokenCase{"1 ^\"rit. poco\" _\"弱\"",
                  {N(1, [](Note& n) { n.textAbove = u"rit. poco", n.textBelow = u"弱"; })}}));

// "|." and "|]" are two spellings of the final bar. In "1 \break 2 | 3" the break is held back
// until the bar line, so its event comes after the Bar and not between the two notes. A key takes
// its accidental on either side of the letter and the letter in either case, so "1=#c" is C sharp.
// The leading "1/4" goes to the header and is missing from the events; it makes each bar of a
// single quarter a full one.
INSTANTIATE_TEST_SUITE_P(
    BarsAndChanges, TokenTable,
    ::testing::Values(
        TokenCase{"| || |. |] |: :| :|:",
                  {Bar{BarKind::Single}, Bar{BarKind::Double}, Bar{BarKind::Final}, Bar{BarKind::Final},
                   Bar{BarKind::RepeatStart}, Bar{BarKind::RepeatEnd}, Bar{BarKind::RepeatBoth}}},
        // A break takes effect at the bar line that ends its bar.
        TokenCase{"1 | \\break 2", {N(1), Bar{}, LineBreak{}, N(2)}},
        TokenCase{"1 \\break 2 | 3", {N(1), N(2), Bar{}, LineBreak{}, N(3)}},
        // Key, time and tempo after the first note are changes.
        TokenCase{"1 1=D 3/4 4=120 2",
                  {N(1), KeyChange{{'D', 0}}, TimeChange{{3, 4}}, TempoChange{120}, N(2)}},
        TokenCase{"\\segno 1 | \\coda 2 \\tocoda \\ds \\dc \\fine",
                  {Jump{JumpKind::Segno}, N(1), Bar{}, Jump{JumpKind::Coda}, N(2), Jump{JumpKind::ToCoda},
                   Jump{JumpKind::DalSegno}, Jump{JumpKind::DaCapo}, Jump{JumpKind::Fine}}},
        TokenCase{"1/4 1 | 1=bB 2 | 1=F# 3 | 1=#c 4",
                  {N(1), Bar{}, KeyChange{{'B', -1}}, N(2), Bar{}, KeyChange{{'F', 1}}, N(3), Bar{},
                   KeyChange{{'C', 1}}, N(4)}}));

// "0*N": N bars of rest, each as a whole-bar rest is typed (a 0 per quarter, the rest of the
// bar in the fewest shorter rests), plain bar lines between them and the written one after.
INSTANTIATE_TEST_SUITE_P(
    RestBars, TokenTable,
    ::testing::Values(
        TokenCase{"0*2 |", {N(0), N(0), N(0), N(0), Bar{}, N(0), N(0), N(0), N(0), Bar{}}},
        TokenCase{"3/4 1 2 3 | 0*1 :|", {N(1), N(2), N(3), Bar{}, N(0), N(0), N(0), Bar{BarKind::RepeatEnd}}},
        TokenCase{"3/8 0*2 ||",
                  {N(0), N(0, [](Note& n) { n.written = EIGHTH; }), Bar{}, N(0), N(0, [](Note& n) { n.written = EIGHTH; }),
                   Bar{BarKind::Double}}},
        TokenCase{"7/16 0*1 |",
                  {N(0), N(0, [](Note& n) { n.written = EIGHTH; }), N(0, [](Note& n) { n.written = SIXTEENTH; }), Bar{}}},
        TokenCase{"2/2 1 - - - | 1=D 0*2 |",
                  {N(1), Dash{}, Dash{}, Dash{}, Bar{}, KeyChange{{'D', 0}}, N(0), N(0), N(0), N(0), Bar{}, N(0), N(0),
                   N(0), N(0), Bar{}}}));

// Signs count as the header's only while no note has come before them; the same signs later on
// become change events, as the table above shows.
TEST(ShorthandHeader, LinesAndLeadingSignsFillTheHeader) {
    // The text mixes English and Chinese header names and puts spaces around the names and values,
    // which must be trimmed. The "1z" in the comment line would be an error if that line were read
    // as music.
    const Melody melody = ReadClean(
        "title=小河淌水\n  subtitle = 云南民歌 \n作曲=尹宜公\nlyricist=Somebody\n% a comment 1z\n1=bE 6/8 4=72 |: 1");
    EXPECT_EQ(melody.header.title, u"小河淌水");
    EXPECT_EQ(melody.header.subtitle, u"云南民歌");
    EXPECT_EQ(melody.header.composer, u"尹宜公");
    EXPECT_EQ(melody.header.lyricist, u"Somebody");
    // The second member of the key counts the accidental, -1 for a flat, so "1=bE" is E with -1.
    EXPECT_EQ(melody.header.key, (Key{'E', -1}));
    EXPECT_EQ(melody.header.time, (TimeSignature{6, 8}));
    EXPECT_EQ(melody.header.tempo, 72);
    // Key, time and tempo leave no events once they are in the header. The repeat sign stands on
    // the same line but is music, so it stays.
    EXPECT_EQ(melody.events, (std::vector<Event>{Bar{BarKind::RepeatStart}, N(1)}));
}

TEST(ShorthandHeader, SettingLinesAskForDiagramsAndACapo) {
    struct Case {
        const char* text;
        bool diagrams;
        int capo;
    };
    // 11 is the highest fret accepted. The last case has no setting lines and must give the same
    // result as "diagrams=none" with "capo=0", which fixes the defaults.
    for (const Case& c : {Case{"diagrams=guitar\ncapo=2\n1", true, 2}, Case{"和弦图 = 吉他\n变调夹=11\n1", true, 11},
                          Case{"diagrams=none\ncapo=0\n1", false, 0}, Case{"1", false, 0}}) {
        const Melody melody = ReadClean(c.text);
        EXPECT_EQ(melody.header.chordDiagrams, c.diagrams) << c.text;
        EXPECT_EQ(melody.header.capo, c.capo) << c.text;
    }
    struct BadCase {
        const char* text;
        const char16_t* message;
    };
    // The capo values lie just outside the range on both sides, 12 and -1, and one is left empty,
    // which is an error and not a 0. Each message quotes the value as it was typed, so the empty
    // one shows an empty pair of quotes.
    for (const BadCase& c : {BadCase{"capo=12\n1", u"变调夹应在 0 到 11 品之间：「12」"},
                             BadCase{"capo=-1\n1", u"变调夹应在 0 到 11 品之间：「-1」"},
                             BadCase{"capo=\n1", u"变调夹应在 0 到 11 品之间：「」"},
                             BadCase{"diagrams=ukulele\n1", u"无法识别的和弦图「ukulele」（例如 diagrams=guitar 或 和弦图=吉他）"}}) {
        const ShorthandResult result = ReadShorthand(c.text);
        // One bad setting gives one error, and the note on the next line is read without
        // complaint. A failed ASSERT leaves the whole test, cases still to come included, so the
        // text is printed to tell which case it was.
        ASSERT_EQ(result.diagnostics.size(), 1u) << c.text << Listing(result.diagnostics);
        EXPECT_EQ(result.diagnostics[0].message, c.message) << c.text;
    }
}

// A misspelt header name must not be dropped in silence. The line is read as music instead, and
// the whole word with its "=" is reported as one unknown token.
TEST(ShorthandHeader, AWordBeforeAnEqualsSignThatIsNoHeaderIsMusic) {
    const ShorthandResult result = ReadShorthand("tittle=x");
    ASSERT_EQ(result.diagnostics.size(), 1u) << Listing(result.diagnostics);
    EXPECT_EQ(result.diagnostics[0].message, u"无法识别的记号「tittle=x」");
}

TEST(ShorthandPositions, EveryEventKeepsWhereItWasWritten) {
    const ShorthandResult result = ReadShorthand("1 2\n  | 3~\r\n3");
    // The two lists run in parallel: position i belongs to event i. Code that adds an event has to
    // add its position too, or every later event points to the wrong place.
    ASSERT_EQ(result.eventPositions.size(), result.melody.events.size());
    EXPECT_EQ(result.eventPositions,
              (std::vector<SourcePosition>{{1, 1}, {1, 3}, {2, 3}, {2, 5}, {3, 1}}));
}

TEST(ShorthandPositions, ColumnsCountCharactersNotBytes) {
    // Three full-width characters before the bad token: three columns, nine bytes.
    const ShorthandResult result = ReadShorthand("１ ２ ３ 1z");
    ASSERT_EQ(result.diagnostics.size(), 1u);
    // Three digits and three spaces come before the token, so it starts at column 7. Counted in
    // UTF-8 bytes, with three for each full-width digit, it would be 13.
    EXPECT_EQ(result.diagnostics[0].column, 7);
}

TEST(ShorthandPositions, OldMacLineEndsAndAByteOrderMarkAreHandled) {
    // The literal is split after the byte order mark because a hex escape takes in every hex digit
    // that follows, so "\xBF1" would be read as one number. The mark itself must not be reported
    // as an unknown token.
    const ShorthandResult result = ReadShorthand("\xEF\xBB\xBF" "1\r2\r1z");
    ASSERT_EQ(result.diagnostics.size(), 1u);
    EXPECT_EQ(result.diagnostics[0].line, 3);
    EXPECT_EQ(result.diagnostics[0].column, 1);
}

}  // namespace
}  // namespace tonvela::shorthand
