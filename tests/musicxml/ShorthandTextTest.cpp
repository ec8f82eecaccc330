// The shorthand text an opened MusicXML file puts in the jianpu panel: the melody read from
// the file, written as a user would type it.
#include <gtest/gtest.h>

#include "MusicXmlBuilders.h"
#include "ShorthandCheck.h"
#include "shorthand/ShorthandWriter.h"
#include "musicxml/MusicXmlReader.h"

namespace tonvela::musicxml {
namespace {

using namespace test;

// Reads the document, checks that its melody survives the trip through shorthand, and gives the
// text itself, so a test comparing the text gets the round trip checked too. The whole XML goes
// along as the failure message.
std::string TextOf(const std::string& xml) {
    const MusicXmlRead read = ReadMusicXml(QByteArrayView(xml.data(), qsizetype(xml.size())));
    EXPECT_EQ(read.error, ReadError::None) << read.errorText.toStdString();
    ExpectSameFromShorthand(read.melody, xml);
    return shorthand::WriteShorthand(read.melody);
}

// One verse's syllable for a note: `number` picks the verse, and "begin" and "end" mark the parts
// of a divided word, which the shorthand joins with a hyphen, as in "Hel-lo".
std::string Lyric(const char* text, const char* syllabic = "single", int number = 1) {
    return "<lyric number=\"" + std::to_string(number) + "\"><syllabic>" + syllabic + "</syllabic><text>" + text + "</text></lyric>";
}

TEST(MusicXmlShorthand, SongWithEverythingTheShorthandSays) {
    const std::string head = "<work><work-title>小河</work-title></work><identification><creator type=\"composer\">A B</creator>"
                             "<creator type=\"lyricist\">词</creator></identification>";
    const std::string tm = "<time-modification><actual-notes>3</actual-notes><normal-notes>2</normal-notes></time-modification>";
    const auto triplet = [&](const char* pitch, const char* tuplet) {
        std::string n = Note(pitch, "8", tm + "<notations><tuplet type=\"" + std::string(tuplet) + "\"/></notations>");
        // Note writes a plain eighth as 12 of the 24 divisions in a quarter. Three triplet eighths
        // share one quarter, so each lasts 24 / 3 = 8. The replaced text "<duration>12" is itself
        // 12 characters long, hence the second 12.
        n.replace(n.find("<duration>12"), 12, "<duration>8");
        return n;
    };
    // The bars fill 4/4: the first has 0.5 + 0.5 + 1.5 + 0.5 + 1 = 4 quarters, its grace note
    // taking no time, and the second a triplet of one quarter, a quarter and a half note.
    const std::string xml = Score(
        {Measure("<harmony><root><root-step>B</root-step><root-alter>-1</root-alter></root><kind>dominant</kind></harmony>" +
                 Note("Bb3", "8", Lyric("Hel", "begin")) + Note("C4", "8", Lyric("lo", "end")) + Note("D4", "4.", Lyric("小河")) +
                 Note("E4", "16", "<grace/>") + Note("Eb4", "8", Lyric("水")) + Note("r", "4")),
         Measure(triplet("F4", "start") + triplet("G4", "continue") + triplet("A4", "stop") +
                 Note("Bb4", "4", "<tie type=\"start\"/><notations><slur type=\"start\"/></notations>") + Note("Bb4", "2", "<tie type=\"stop\"/><notations><slur type=\"stop\"/><fermata/></notations>") +
                 "<barline location=\"right\"><bar-style>light-heavy</bar-style><repeat direction=\"backward\"/></barline>"),
         Measure("<barline location=\"left\"><ending number=\"1\" type=\"start\"/></barline>" + Note("C5", "1") +
                 "<barline location=\"right\"><ending number=\"1\" type=\"stop\"/></barline>", "<key><fifths>1</fifths></key>"),
         Measure(Note("B4", "2.", "<notations><articulations><breath-mark/></articulations></notations>") + Note("x4", "4"),
                 "<time><beats>4</beats><beat-type>4</beat-type></time>"),
         Measure(Note("A4", "1") + "<barline location=\"right\"><bar-style>light-heavy</bar-style></barline>")},
        "<key><fifths>-2</fifths></key><time><beats>4</beats><beat-type>4</beat-type></time>", head);
    // The half note B flat becomes 1' and a dash, with the fermata between them. After the change
    // to G the same octave signs count from the new key, so C5 is 4' and B4 is 3'.
    EXPECT_EQ(TextOf(xml),
              "title=小河\n"
              "composer=A B\n"
              "lyricist=词\n"
              // Most notes lie from B flat 3 up: that octave has no dots. The grace E is sharp
              // against the signature's E flat, so the E flat after it takes a natural.
              "1=bB3 4/4 \"B♭7\" q1 q2 3. g[#s4] nq4 0 | 3[ q5 q6 q7 ] 1'(~ 1') \\fermata - :| [1. 1=G 4' - - - | ] 3' \\breath - - x |\n"
              "2' - - - |.\n"
              "L: Hel-lo \"小河\" 水\n");
}

}  // namespace
}  // namespace tonvela::musicxml
