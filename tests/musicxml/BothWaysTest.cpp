// A song written both ways, as shorthand and as MusicXML, is the same melody and sets as
// the very same score objects: one case per feature of the mapping.
#include <gtest/gtest.h>

#include "MusicXmlBuilders.h"
#include "ShorthandCheck.h"
#include "document/ScoreFile.h"
#include "files/MelodyDocument.h"
#include "shorthand/Shorthand.h"
#include "shorthand/ShorthandWriter.h"
#include "musicxml/MusicXmlReader.h"

namespace tonvela::musicxml {
namespace {

using namespace test;

// Negative `fifths` counts flats, so Key(-2) belongs to the 1=bB3 case and Key(1) to 1=G3. Passed
// to Score, the element sets the opening key; passed to Measure, as in "key change", it takes
// effect from that bar.
std::string Key(int fifths) { return "<key><fifths>" + std::to_string(fifths) + "</fifths></key>"; }
std::string Time(int beats, int beatType) {
    return "<time><beats>" + std::to_string(beats) + "</beats><beat-type>" + std::to_string(beatType) + "</beat-type></time>";
}
std::string Notations(const std::string& inner) { return "<notations>" + inner + "</notations>"; }
// `number` ties a syllable to its verse: in the "lyrics" case number 1 matches the first L: line
// and number 2 the second. `syllabic` carries the hyphen, so Hap-py is "begin" then "end". The
// text goes into the XML unescaped, so it must not hold & or <.
std::string Lyric(const char* text, const char* syllabic = "single", int number = 1) {
    return "<lyric number=\"" + std::to_string(number) + "\"><syllabic>" + syllabic + "</syllabic><text>" + text + "</text></lyric>";
}
// One eighth of a 3:2 triplet. `tuplet` is "start" or "stop" on the outer notes and an empty
// string, not null, on the middle one, which then gets no tuplet mark.
std::string Triplet(const char* pitch, const char* tuplet) {
    std::string note = Note(pitch, "8", "<time-modification><actual-notes>3</actual-notes><normal-notes>2</normal-notes></time-modification>" +
                                            (tuplet[0] ? Notations("<tuplet type=\"" + std::string(tuplet) + "\"/>") : ""));
    // The builder writes a plain eighth as 12 units, and three in the time of two last 12 * 2 / 3
    // = 8 each, so the three fill one quarter of 24. The second 12 is the length of the text being
    // replaced. Should the builder's units change, find() would return npos and replace() would
    // throw.
    note.replace(note.find("<duration>12"), 12, "<duration>8");
    return note;
}

struct Case {
    // Serves as failure text and, with its punctuation replaced, as the test's name, so two
    // features must still differ after that replacement.
    const char* feature;
    std::string shorthand;
    std::string xml;
    // GoogleTest finds this by argument-dependent lookup and prints the feature alone instead of a
    // dump of the struct.
    friend void PrintTo(const Case& c, std::ostream* os) { *os << c.feature; }
};

class BothWays : public ::testing::TestWithParam<Case> {};

TEST_P(BothWays, SameMelodySameObjects) {
    const Case& c = GetParam();
    const shorthand::ShorthandResult typed = shorthand::ReadShorthand(c.shorthand);
    // The message is built only when the assertion fails, so front() is not called on an empty
    // list of diagnostics.
    ASSERT_FALSE(melody::HasErrors(typed.diagnostics)) << c.feature << ": " << Utf8(melody::Describe(typed.diagnostics.front()));
    // The view owns nothing and is given its length in bytes, not characters, which matters for
    // the Chinese lyrics and titles.
    const MusicXmlRead read = ReadMusicXml(QByteArrayView(c.xml.data(), qsizetype(c.xml.size())));
    ASSERT_EQ(read.error, ReadError::None) << read.errorText.toStdString();
    // The header, events and verses are compared as text first, so a mismatch shows readable
    // notation; the whole-melody comparison after them catches whatever those texts leave out.
    // These are EXPECTs, so one failure does not hide the others.
    EXPECT_EQ(Header(read.melody.header), Header(typed.melody.header));
    EXPECT_EQ(Events(read.melody), Events(typed.melody));
    EXPECT_EQ(Verses(read.melody), Verses(typed.melody));
    EXPECT_EQ(read.melody, typed.melody);
    EXPECT_EQ(ScoreBytes(read.melody), ScoreBytes(typed.melody));
    // The panel's text of the MusicXML file reads back to the same melody.
    const shorthand::ShorthandResult again = shorthand::ReadShorthand(shorthand::WriteShorthand(read.melody));
    EXPECT_EQ(Events(again.melody), Events(read.melody));
    // Melodies are compared here, not texts, so the writer may spell a song differently from the
    // case's shorthand.
    EXPECT_EQ(again.melody, read.melody);
}

// These four strings must stay above CASES: objects in one source file are initialised from top to
// bottom, and the table copies their contents while it is being built.
const std::string SLUR_START = Notations("<slur type=\"start\"/>");
const std::string SLUR_STOP = Notations("<slur type=\"stop\"/>");
// A tie is a direct child of the note, unlike a slur, so it is not wrapped in notations.
const std::string TIE_START = "<tie type=\"start\"/>";
const std::string TIE_STOP = "<tie type=\"stop\"/>";

// Both sides must give the same sounding notes. With 1=G3, 1' is G4, 7 is F#4 and b7 is F4. An
// accidental lasts to the end of its bar, hence n4 in "natural on return" and a plain 4 in the
// next bar. In "lyrics", rests and the second note of a tie take no syllable and _ skips a note,
// so 界 lands on the second 5. A :|: becomes two elements, a backward repeat ending one bar and a
// forward one opening the next. Cases without attributes rely on Score's default matching 1=C 4/4.
const Case CASES[] = {
    {"key and letters", "1=G3 4/4\n1' 7 b7 6 |\n", Score({Measure(Note("G4", "4") + Note("F#4", "4") + Note("F4", "4") + Note("E4", "4"))}, Key(1) + Time(4, 4))},
    {"flat key", "1=bB3 3/4\n1' #4 5 |\n", Score({Measure(Note("Bb4", "4") + Note("E4", "4") + Note("F4", "4"))}, Key(-2) + Time(3, 4))},
    {"natural on return", "1=C 4/4\n#4 n4 4 5 | 4 5 6 7 |\n",
     Score({Measure(Note("F#4", "4") + Note("F4", "4") + Note("F4", "4") + Note("G4", "4")),
            Measure(Note("F4", "4") + Note("G4", "4") + Note("A4", "4") + Note("B4", "4"))})},
    {"reference octave", "1=C5 4/4\n1 2 3 7, | 1'' 1,, 1 1 |\n",
     Score({Measure(Note("C5", "4") + Note("D5", "4") + Note("E5", "4") + Note("B4", "4")),
            Measure(Note("C7", "4") + Note("C3", "4") + Note("C5", "4") + Note("C5", "4"))})},
    {"long notes", "1=C 4/4\n1 - - - | 1 - - 1 | 1 - 2 - |\n",
     Score({Measure(Note("C4", "1")), Measure(Note("C4", "2.") + Note("C4", "4")), Measure(Note("C4", "2") + Note("D4", "2"))})},
    {"short notes", "1=C 2/4\nq1. s2 q3 q4 | s5 s6 d7 d7 s1' q2' |\n",
     Score({Measure(Note("C4", "8.") + Note("D4", "16") + Note("E4", "8") + Note("F4", "8")),
            Measure(Note("G4", "16") + Note("A4", "16") + Note("B4", "32") + Note("B4", "32") + Note("C5", "16") + Note("D5", "8"))},
           Key(0) + Time(2, 4))},
    {"rests by beats", "1=C 6/8\n0. 0. | 1 q0 0. |\n",
     Score({Measure("<note><rest measure=\"yes\"/><duration>72</duration><voice>1</voice></note>"),
            Measure(Note("C4", "4") + Note("r", "8") + Note("r", "4."))}, Key(0) + Time(6, 8))},
    {"half-bar rests", "1=C 2/2\n1 - 0 0 |\n", Score({Measure(Note("C4", "2") + Note("r", "2"))}, Key(0) + Time(2, 2))},
    {"triplet", "1=C 4/4\n3[ q1 q2 q3 ] 1 - - |\n", Score({Measure(Triplet("C4", "start") + Triplet("D4", "") + Triplet("E4", "stop") + Note("C4", "2."))})},
    {"grace notes", "1=C 4/4\ng[s3] 2 - g[q5s4] 3 - |\n",
     Score({Measure(Note("E4", "16", "<grace/>") + Note("D4", "2") + Note("G4", "8", "<grace/>") + Note("F4", "16", "<grace/>") + Note("E4", "2"))})},
    {"ties and slurs", "1=C 4/4\n1 - 3( 5~ | 5 4) 3 2 |\n",
     Score({Measure(Note("C4", "2") + Note("E4", "4", SLUR_START) + Note("G4", "4", TIE_START)),
            Measure(Note("G4", "4", TIE_STOP) + Note("F4", "4", SLUR_STOP) + Note("E4", "4") + Note("D4", "4"))})},
    {"fermata and breath", "1=C 4/4\n1 \\fermata 2 \\breath 3 - |\n",
     Score({Measure(Note("C4", "4", Notations("<fermata/>")) + Note("D4", "4", Notations("<articulations><breath-mark/></articulations>")) + Note("E4", "2"))})},
    {"tempo", "1=C 4/4 4=96\n1 - - - | 4=120 1 - - - |\n",
     Score({Measure("<direction><sound tempo=\"96\"/></direction>" + Note("C4", "1")), Measure("<direction><sound tempo=\"120\"/></direction>" + Note("C4", "1"))})},
    {"time change", "1=C 4/4\n1 - - - | 3/4 1 - - | 6/8 1. 1. |\n",
     Score({Measure(Note("C4", "1")), Measure(Note("C4", "2."), Time(3, 4)), Measure(Note("C4", "4.") + Note("C4", "4."), Time(6, 8))})},
    {"key change", "1=C 4/4\n1 - 3 - | 1=G 1 - 7, - |\n",
     Score({Measure(Note("C4", "2") + Note("E4", "2")), Measure(Note("G4", "2") + Note("F#4", "2"), Key(1))})},
    {"bar lines", "1=C 4/4\n|: 1 - - - :|: 2 - - - :| 3 - - - || 5 - - - |.\n",
     Score({Measure("<barline location=\"left\"><repeat direction=\"forward\"/></barline>" + Note("C4", "1") +
                    "<barline location=\"right\"><repeat direction=\"backward\"/></barline>"),
            Measure("<barline location=\"left\"><repeat direction=\"forward\"/></barline>" + Note("D4", "1") +
                    "<barline location=\"right\"><bar-style>light-heavy</bar-style><repeat direction=\"backward\"/></barline>"),
            Measure(Note("E4", "1") + "<barline location=\"right\"><bar-style>light-light</bar-style></barline>"),
            Measure(Note("G4", "1") + "<barline location=\"right\"><bar-style>light-heavy</bar-style></barline>")})},
    {"lyrics", "1=C 4/4\n1 2 0 3~ | 3 5 5 5 |\nL: 你 好 世 _ 界\nL: Hap-py day\n",
     Score({Measure(Note("C4", "4", Lyric("你") + Lyric("Hap", "begin", 2)) + Note("D4", "4", Lyric("好") + Lyric("py", "end", 2)) +
                    Note("r", "4") + Note("E4", "4", TIE_START + Lyric("世") + Lyric("day", "single", 2))),
            Measure(Note("E4", "4", TIE_STOP) + Note("G4", "4") + Note("G4", "4", Lyric("界")) + Note("G4", "4"))})},
    {"chord names", "1=C3 4/4\n\"C\" 1' - \"G7/B\" 7 - | \"Am\" 6 - - - |\n",
     Score({Measure("<harmony><root><root-step>C</root-step></root><kind>major</kind></harmony>" + Note("C4", "2") +
                    "<harmony><root><root-step>G</root-step></root><kind>dominant</kind><bass><bass-step>B</bass-step></bass></harmony>" + Note("B3", "2")),
            Measure("<harmony><root><root-step>A</root-step></root><kind>minor</kind></harmony>" + Note("A3", "1"))})},
    {"header", "title=小河\ncomposer=作曲\nlyricist=作词\n1=C 4/4\n1 - - - |\n",
     Score({Measure(Note("C4", "1"))}, Key(0) + Time(4, 4),
           "<work><work-title>小河</work-title></work><identification><creator type=\"composer\">作曲</creator>"
           "<creator type=\"lyricist\">作词</creator></identification>")},
};

// GoogleTest accepts only letters, digits and underscores in a parameter name and requires each to
// be unique, so "key and letters" runs as key_and_letters.
INSTANTIATE_TEST_SUITE_P(Features, BothWays, ::testing::ValuesIn(CASES), [](const ::testing::TestParamInfo<Case>& info) {
    std::string name = info.param.feature;
    // The cast matters because std::isalnum is undefined for negative values, which a plain char
    // can hold for bytes beyond ASCII.
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
});

}  // namespace
}  // namespace tonvela::musicxml
