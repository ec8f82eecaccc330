// The reader's mapping from MusicXML to the melody model, one feature at a time, on small
// hand-written documents.
#include <gtest/gtest.h>

#include "MusicXmlBuilders.h"
#include "ShorthandCheck.h"
#include "musicxml/MusicXmlReader.h"
#include "typeset/Timeline.h"

namespace tonvela::musicxml {
namespace {

using namespace test;

MusicXmlRead ReadXml(const std::string& xml) {
    MusicXmlRead read = ReadMusicXml(QByteArrayView(xml.data(), qsizetype(xml.size())));
    EXPECT_EQ(read.error, ReadError::None) << read.errorText.toStdString();
    ExpectSameFromShorthand(read.melody, xml);
    return read;
}

std::string EventsOf(const std::string& xml) { return Events(ReadXml(xml).melody); }

std::string Key(int fifths, const char* mode = "major") {
    return "<key><fifths>" + std::to_string(fifths) + "</fifths><mode>" + mode + "</mode></key>";
}
std::string Time(int beats, int beatType) {
    return "<time><beats>" + std::to_string(beats) + "</beats><beat-type>" + std::to_string(beatType) + "</beat-type></time>";
}

// ---- Key, degrees, accidentals ------------------------------------------------------------

TEST(MusicXmlKey, SignatureGivesTheMajorTonicAndMinorShowsItsRelativeMajor) {
    const struct {
        int fifths;
        const char* mode;
        const char* header;
    } cases[] = {
        {0, "major", "1=C 4/4"},  {1, "major", "1=G 4/4"},  {-1, "major", "1=F 4/4"}, {-2, "major", "1=bB 4/4"},
        {6, "major", "1=#F 4/4"}, {7, "major", "1=#C 4/4"}, {-7, "major", "1=bC 4/4"}, {-3, "minor", "1=bE 4/4"},
        {0, "minor", "1=C 4/4"},  {3, "minor", "1=A 4/4"},  {9, "major", "1=#C 4/4"},
    };
    for (const auto& c : cases) {
        const auto read = ReadXml(Score({Measure(Note("C4", "1"))}, Key(c.fifths, c.mode) + Time(4, 4)));
        EXPECT_EQ(Header(read.melody.header), c.header) << c.fifths << " " << c.mode;
    }
}

TEST(MusicXmlKey, DegreesCountLettersAndSignsAreRelativeToTheKey) {
    const struct {
        int fifths;
        std::vector<const char*> pitches;
        const char* events;
    } cases[] = {
        // F sharp in C is sharp four, never flat five; each altered note carries its sign.
        {0, {"C4", "F#4", "F#4", "Gb4"}, "1 #4 #4 b5 |"},
        // In G, F sharp is plain seven and F natural flat seven (most notes lie below G4).
        {1, {"G4", "F#4", "F4", "E4"}, "1' 7 b7 6 |"},
        // In F, B flat is four and B natural sharp four.
        {-1, {"F4", "Bb4", "B4", "C5"}, "1 4 #4 5 |"},
        // In E flat minor (six flats), C flat is four... of G flat major.
        {-6, {"Gb4", "Cb5", "C5", "Eb5"}, "1 4 #4 6 |"},
        // Double sharps show one sign.
        {0, {"C4", "F##4", "E4", "D4"}, "1 #4 3 2 |"},
    };
    for (const auto& c : cases) {
        std::string content;
        for (const char* pitch : c.pitches) content += Note(pitch, "4");
        EXPECT_EQ(EventsOf(Score({Measure(content)}, Key(c.fifths) + Time(4, 4))), c.events) << c.fifths;
    }
}

TEST(MusicXmlKey, NaturalOnlyWhereANoteReturnsToTheKeyInTheSameBarAndOctave) {
    // C major: F sharp, then F (natural), F again (nothing), F sharp an octave up does not
    // make the lower F natural; the next bar starts clean.
    const std::string bar1 = Note("F#4", "8") + Note("F4", "8") + Note("F4", "8") + Note("F#5", "8") +
                             Note("F4", "8") + Note("F5", "8") + Note("G4", "4");
    const std::string bar2 = Note("F4", "4") + Note("Bb4", "4") + Note("B4", "4") + Note("Bb4", "4");
    EXPECT_EQ(EventsOf(Score({Measure(bar1), Measure(bar2)})),
              "#4/ n4/ 4/ #4'/ 4/ n4'/ 5 | 4 b7 n7 b7 |");
    // G major: F natural is flat seven; F sharp after it is plain seven with a natural sign.
    EXPECT_EQ(EventsOf(Score({Measure(Note("F4", "4") + Note("F#4", "4") + Note("F#4", "4") + Note("G4", "4"))},
                             Key(1) + Time(4, 4))),
              "b7 n7 7 1' |");
}

TEST(MusicXmlKey, KeyChangesPrintTheNewKeyAndSpellByIt) {
    const std::string xml = Score({Measure(Note("C4", "2") + Note("F#4", "2")),
                                   Measure(Note("G4", "2") + Note("F#4", "2"), Key(1)),
                                   Measure(Note("G4", "1"), Key(1))});
    // The reference octave stays that of the tonic: C4 is 1 in C, G4 is 1 in G, and F sharp
    // 4 below it has a dot; a repeated signature prints nothing.
    EXPECT_EQ(EventsOf(xml), "1 - #4 - | 1=G 1 - 7, - | 1 - - - |");
}

// ---- Octaves --------------------------------------------------------------------------------

TEST(MusicXmlOctave, ReferenceOctaveLeavesMostNotesWithoutDots) {
    const struct {
        int fifths;
        std::vector<const char*> pitches;
        const char* events;
    } cases[] = {
        // Most notes in the octave from C5: that octave has no dots.
        {0, {"C5", "D5", "E5", "B4"}, "1 2 3 7, |"},
        // A tune low in the staff.
        {0, {"G3", "A3", "B3", "C4"}, "5 6 7 1' |"},
        // In G, the octave runs from G: F sharp 5 is below G5.
        {1, {"G4", "B4", "D5", "F#5"}, "1 3 5 7 |"},
        // Two octaves with two notes each: the tonic nearer middle C wins (C4, not C5).
        {0, {"C4", "D4", "C5", "D5"}, "1 2 1' 2' |"},
        // G3 is 3 steps below middle C, G4 4 above: G3 wins the tie.
        {1, {"G3", "A3", "G4", "A4"}, "1 2 1' 2' |"},
        // Far notes keep their dots up to three.
        {0, {"C4", "C4", "C1", "C8"}, "1 1 1,,, 1''' |"},
    };
    for (const auto& c : cases) {
        std::string content;
        for (const char* pitch : c.pitches) content += Note(pitch, "4");
        EXPECT_EQ(EventsOf(Score({Measure(content)}, Key(c.fifths) + Time(4, 4))), c.events) << c.pitches[0];
    }
}

TEST(MusicXmlOctave, GraceNotesDoNotChooseTheReferenceOctave) {
    const std::string graces = Note("C4", "16", "<grace/>") + Note("D4", "16", "<grace/>");
    // Two main notes from C5 up and one below: the octave of C5 has no dots, whatever the
    // two low grace notes before them.
    EXPECT_EQ(EventsOf(Score({Measure(graces + Note("E5", "4") + Note("F5", "4") + Note("G4", "2"))})), "g1,// g2,// 3 4 5, - |");
    // Grace notes and rests only: the grace notes choose.
    EXPECT_EQ(EventsOf(Score({Measure(Note("C5", "16", "<grace/>") + Note("D5", "16", "<grace/>") + Note("r", "1"))})),
              "g1// g2// 0 0 0 0 |");
}

// ---- Durations and rests ---------------------------------------------------------------------

TEST(MusicXmlDuration, WrittenTypesBecomeDashesUnderlinesAndDots) {
    const struct {
        std::vector<const char*> types;
        const char* events;
    } cases[] = {
        {{"1"}, "1 - - - |"},
        {{"2", "2"}, "1 - 1 - |"},
        {{"2.", "4"}, "1 - - 1 |"},
        {{"4.", "8", "2"}, "1. 1/ 1 - |"},
        {{"8", "8", "16", "16", "32", "32", "16", "4", "4"}, "1/ 1/ 1// 1// 1/// 1/// 1// 1 1 |"},
        {{"8.", "16", "4", "2"}, "1/. 1// 1 1 - |"},
        // A half with two dots: three beats and a tied eighth.
        {{"2..", "8"}, "1~ - - 1/ 1/ |"},
    };
    for (const auto& c : cases) {
        std::string content;
        for (const char* type : c.types) content += Note("C4", type);
        EXPECT_EQ(EventsOf(Score({Measure(content)})), c.events) << c.types[0];
    }
    // A dotted whole is five dashes, in 6/4.
    EXPECT_EQ(EventsOf(Score({Measure(Note("C4", "1."))}, Key(0) + Time(6, 4))), "1 - - - - - |");
}

TEST(MusicXmlDuration, RestsCountBeatsOfTheMeter) {
    const struct {
        int beats, beatType;
        std::string rests;
        const char* events;
    } cases[] = {
        {4, 4, Note("r", "2") + Note("r", "4") + Note("r", "8") + Note("r", "8"), "0 0 0 0/ 0/ |"},
        {4, 4, "<note><rest measure=\"yes\"/><duration>96</duration><voice>1</voice></note>", "0 0 0 0 |"},
        {3, 4, "<note><rest/><duration>72</duration><voice>1</voice><type>whole</type></note>", "0 0 0 |"},
        {2, 2, "<note><rest measure=\"yes\"/><duration>96</duration><voice>1</voice></note>", "0 0 0 0 |"},
        {6, 8, "<note><rest measure=\"yes\"/><duration>72</duration><voice>1</voice></note>", "0. 0. |"},
        {6, 8, Note("r", "4") + Note("r", "8") + Note("r", "4.") , "0 0/ 0. |"},
        {6, 8, Note("r", "2") + Note("r", "8") + Note("r", "8"), "0. 0/ 0/ 0/ |"},
        {3, 8, "<note><rest measure=\"yes\"/><duration>36</duration><voice>1</voice></note>", "0/ 0/ 0/ |"},
        {2, 4, Note("r", "4.") + Note("r", "8"), "0 0/ 0/ |"},
        {4, 16, "<note><rest measure=\"yes\"/><duration>24</duration><voice>1</voice></note>", "0// 0// 0// 0// |"},
    };
    for (const auto& c : cases) {
        // A note after the rests, since a part of rests alone has no melody.
        const auto read = ReadXml(Score({Measure(c.rests), Measure(Note("C4", "4"))}, Key(0) + Time(c.beats, c.beatType)));
        EXPECT_EQ(Events(read.melody), std::string(c.events) + " 1 |") << c.beats << "/" << c.beatType;
    }
}

TEST(MusicXmlDuration, NotesWithoutTypeAreMeasuredAndSilentBarsAreRests) {
    const std::string untyped = "<note><pitch><step>E</step><octave>4</octave></pitch><duration>36</duration><voice>1</voice></note>"
                                "<note><pitch><step>D</step><octave>4</octave></pitch><duration>12</duration><voice>1</voice></note>";
    // The second measure has only another voice: the melody rests through it.
    EXPECT_EQ(EventsOf(Score({Measure(untyped + Note("C4", "2")), Measure(Note("C4", "1", "", 2))}, Key(0) + Time(4, 4))),
              "3. 2/ 1 - | 0 0 0 0 |");
}

TEST(MusicXmlDuration, ValuesShorterThanA64thAreTheirOwn) {
    // 64 divisions to the quarter: a 128th is 2, a 256th 1. With <type> and without.
    const auto note = [](const char* pitch, int duration, const char* type, const char* extra = "") {
        const std::string body = pitch[0] == 'r' ? std::string("<rest/>")
                                                 : std::string("<pitch><step>") + pitch[0] + "</step><octave>4</octave></pitch>";
        const std::string typed = type[0] ? std::string("<type>") + type + "</type>" : std::string();
        return "<note>" + std::string(extra) + body + "<duration>" + std::to_string(duration) + "</duration><voice>1</voice>" + typed + "</note>";
    };
    const struct {
        const char* what;
        std::string content;
        const char* events;
    } cases[] = {
        {"typed", note("C", 2, "128th") + note("D", 1, "256th") + note("E", 3, "128th", "<dot/>") + note("r", 2, "128th"),
         "1{1/128} 2{1/256} 3{1/128}. 0{1/128} |"},
        {"measured", note("C", 2, "") + note("D", 1, "") + note("E", 3, "") + note("F", 6, "") + note("r", 2, ""),
         "1{1/128} 2{1/256} 3{1/128}. 4{1/64}. 0{1/128} |"},
        {"grace", "<note><grace/><pitch><step>D</step><octave>4</octave></pitch><voice>1</voice><type>128th</type></note>" +
                      note("C", 64, "quarter"),
         "g2{1/128} 1 |"},
    };
    for (const auto& c : cases) {
        const auto read = ReadXml(Score({Measure("<attributes><divisions>64</divisions></attributes>" + c.content)}));
        EXPECT_EQ(Events(read.melody), c.events) << c.what;
    }
    // Durations that no value gives exactly still round to the nearest 64th.
    EXPECT_EQ(EventsOf(Score({Measure("<attributes><divisions>480</divisions></attributes>" + note("C", 1919, "") + note("D", 1, "quarter"))})),
              "1 - - - 2 |");
}

TEST(MusicXmlDuration, TupletsKeepTheirTypesAndGetTheirNumber) {
    const std::string tm = "<time-modification><actual-notes>3</actual-notes><normal-notes>2</normal-notes></time-modification>";
    const auto triplet = [&](const char* pitch, const char* tuplet) {
        std::string note = Note(pitch, "8", tm + (tuplet[0] ? "<notations><tuplet type=\"" + std::string(tuplet) + "\"/></notations>" : ""));
        // Triplet eighths last 8 divisions.
        note.replace(note.find("<duration>12"), 12, "<duration>8");
        return note;
    };
    const std::string bracketed = triplet("C4", "start") + triplet("D4", "") + triplet("E4", "stop");
    const std::string bare = triplet("C4", "") + triplet("D4", "") + triplet("E4", "");
    EXPECT_EQ(EventsOf(Score({Measure(bracketed + bare + Note("C4", "2"))})),
              "3:2[ 1/ 2/ 3/ ] 3:2[ 1/ 2/ 3/ ] 1 - |");
}

TEST(MusicXmlDuration, GraceNotesAreSmallNotesBeforeTheirNote) {
    const std::string xml = Score({Measure(Note("D4", "16", "<grace/>") + Note("E4", "8", "<grace slash=\"yes\"/>") +
                                           Note("C4", "2", "<grace/>") + Note("C4", "2") + Note("r", "2"))});
    // A grace half is printed as a quarter: grace notes have no dashes.
    EXPECT_EQ(EventsOf(xml), "g2// g3/ g1 1 - 0 0 |");
}

TEST(MusicXmlDuration, GraceNotesAfterTheirNoteFollowIt) {
    const auto grace = [](const char* pitch, const char* attributes = "") {
        return Note(pitch, "16", std::string("<grace") + attributes + "/>");
    };
    const char* steal = " steal-time-previous=\"50\"";
    const struct {
        const char* what;
        std::vector<std::string> measures;
        const char* events;
    } cases[] = {
        // After the measure's last main note: they follow it, also at the song's end.
        {"at the measure's end", {Measure(Note("C4", "4") + Note("D4", "2.") + grace("E4") + grace("F4")), Measure(Note("C4", "1") + grace("B3"))},
         "1 2 - - a3// a4// | 1 - - - a7,// |"},
        // Taking their time from the note before: they follow it, with a main note after.
        {"stealing time", {Measure(Note("C4", "2") + grace("D4", steal) + Note("E4", "2"))}, "1 - a2// 3 - |"},
        // Only the ones right after it: a grace note that leads on ends the following ones.
        {"following, then leading", {Measure(Note("C4", "2") + grace("D4", steal) + grace("E4") + grace("F4", steal) + Note("G4", "2"))},
         "1 - a2// g3// g4// 5 - |"},
        // After a rest as after a note.
        {"after a rest", {Measure(Note("C4", "2") + Note("r", "2") + grace("D4"))}, "1 - 0 0 a2// |"},
    };
    for (const auto& c : cases) EXPECT_EQ(EventsOf(Score(c.measures)), c.events) << c.what;

    // With no main note or rest in their measure, grace notes have none to lead to or
    // follow: left out, and the measure is the voice's silent bar. At most eight lead to a
    // note or follow it.
    const struct {
        const char* what;
        std::vector<std::string> measures;
        const char* events;
        const char* warning;
    } dropped[] = {
        {"a measure of grace notes", {Measure(Note("C4", "1")), Measure(grace("D4") + grace("E4"))}, "1 - - - | 0 0 0 0 |",
         "已略去2 个小节中没有主音的倚音。"},
        {"a part of grace notes", {Measure(grace("D4") + grace("E4") + grace("F4"))}, "0 0 0 0 |", "已略去3 个小节中没有主音的倚音。"},
        {"ten before, ten after", {Measure([&] {
             std::string graces;
             for (int i = 0; i < 10; ++i) graces += grace(i % 2 == 0 ? "D4" : "E4");
             return graces + Note("C4", "1") + graces;
         }())},
         "g2// g3// g2// g3// g2// g3// g2// g3// 1 - - - a2// a3// a2// a3// a2// a3// a2// a3// |",
         "已略去4 个超出一个音符前后倚音上限的倚音。"},
    };
    for (const auto& c : dropped) {
        const auto read = ReadXml(Score(c.measures));
        EXPECT_EQ(Events(read.melody), c.events) << c.what;
        EXPECT_EQ(read.warnings, QStringList{QString::fromUtf8(c.warning)}) << c.what;
    }
}

// ---- Ties, slurs, fermatas, breath marks ---------------------------------------------------

TEST(MusicXmlMarks, TiesSlursFermatasAndBreathMarks) {
    const std::string tieStart = "<tie type=\"start\"/><notations><tied type=\"start\"/></notations>";
    const std::string tieStop = "<tie type=\"stop\"/><notations><tied type=\"stop\"/></notations>";
    const std::string xml = Score({
        Measure(Note("C4", "2") + Note("E4", "4", "<notations><slur type=\"start\" number=\"1\"/></notations>") +
                Note("G4", "4", tieStart)),
        Measure(Note("G4", "4", tieStop) + Note("F4", "4", "<notations><slur type=\"stop\" number=\"1\"/></notations>") +
                Note("E4", "4", "<notations><fermata/></notations>") +
                Note("D4", "4", "<notations><articulations><breath-mark/></articulations></notations>")),
        Measure(Note("r", "4", "<notations><fermata/></notations>") + Note("C4", "2.")),
    });
    EXPECT_EQ(EventsOf(xml), "1 - 3( 5~ | 5 4) 3!f 2!b | 0!f 1 - - |");
}

TEST(MusicXmlMarks, TiesToAnotherPitchAndUnmatchedSlursAreDropped) {
    const std::string xml = Score({Measure(
        Note("C4", "4", "<tie type=\"start\"/><notations><slur type=\"stop\"/></notations>") + Note("D4", "4") +
        Note("E4", "4", "<notations><slur type=\"start\" number=\"2\"/></notations>") +
        Note("F4", "4", "<notations><slur type=\"stop\" number=\"1\"/><slur type=\"start\" number=\"1\"/></notations>"))});
    EXPECT_EQ(EventsOf(xml), "1 2 3( 4) |");
}

TEST(MusicXmlMarks, SlursOnGraceNotesAreKeptBalanced) {
    const auto slur = [](const char* type, int number = 1) {
        return "<slur type=\"" + std::string(type) + "\" number=\"" + std::to_string(number) + "\"/>";
    };
    const auto grace = [](const char* pitch, const std::string& notations) {
        return Note(pitch, "16", "<grace/><notations>" + notations + "</notations>");
    };
    const auto note = [](const char* pitch, const char* type, const std::string& notations) {
        return Note(pitch, type, "<notations>" + notations + "</notations>");
    };
    const struct {
        const char* what;
        std::string content;
        const char* events;
    } cases[] = {
        // From a grace note to its note, and from a note to the grace notes after it.
        {"to its note", grace("D4", slur("start")) + note("C4", "2", slur("stop")) + Note("E4", "2"), "g2//( 1) - 3 - |"},
        {"to the notes after", note("C4", "2", slur("start")) + Note("E4", "2") + grace("F4", "") + grace("G4", slur("stop")),
         "1( - 3 - a4// a5//) |"},
        // Over grace notes, inside a slur of main notes.
        {"nested", note("C4", "2", slur("start", 1)) + grace("D4", slur("start", 2)) + grace("E4", slur("stop", 2)) +
                       note("F4", "2", slur("stop", 1)),
         "1( - g2//( g3//) 4) - |"},
        // A grace note may end one slur and start the next.
        {"end and start", grace("D4", slur("start")) + grace("E4", slur("stop") + slur("start")) + note("C4", "1", slur("stop")),
         "g2//( g3//() 1) - - - |"},
        // Unmatched: a start without a stop and a stop without a start are dropped, also
        // when a slur starts and stops on one grace note.
        {"unmatched", grace("D4", slur("stop")) + Note("C4", "2") + grace("E4", slur("start") + slur("stop")) + Note("F4", "2") +
                          grace("G4", slur("start")),
         "g2// 1 - g3// 4 - a5// |"},
    };
    for (const auto& c : cases) EXPECT_EQ(EventsOf(Score({Measure(c.content)})), c.events) << c.what;
}

TEST(MusicXmlMarks, SlursOnLongNotesSpanTheirDashes) {
    const std::string xml = Score({Measure(Note("C4", "2", "<notations><slur type=\"start\"/></notations>") +
                                           Note("D4", "2", "<notations><slur type=\"stop\"/><fermata/></notations>"))});
    EXPECT_EQ(EventsOf(xml), "1( - 2)!f - |");
}

// ---- Tempo, time signatures ---------------------------------------------------------------

TEST(MusicXmlTempo, SoundTempoOrMetronomeAsQuartersPerMinute) {
    const auto direction = [](const std::string& inner) { return "<direction>" + inner + "</direction>"; };
    const std::string metronome = "<direction-type><metronome><beat-unit>quarter</beat-unit><per-minute>96</per-minute></metronome></direction-type>";
    const std::string dottedQuarter = "<direction-type><metronome><beat-unit>quarter</beat-unit><beat-unit-dot/><per-minute>60</per-minute></metronome></direction-type>";
    const std::string half = "<direction-type><metronome><beat-unit>half</beat-unit><per-minute>c. 50</per-minute></metronome></direction-type>";
    const struct {
        std::string first, second;
        const char* header;
        const char* events;
    } cases[] = {
        {direction(metronome), "", "1=C 4/4 4=96", "1 - - - | 1 - - - |"},
        {direction(metronome + "<sound tempo=\"100\"/>"), "", "1=C 4/4 4=100", "1 - - - | 1 - - - |"},
        {direction(dottedQuarter), direction(half), "1=C 4/4 4=90", "1 - - - | 4=100 1 - - - |"},
        {"<sound tempo=\"72.4\"/>", "<sound tempo=\"72\"/>", "1=C 4/4 4=72", "1 - - - | 1 - - - |"},
        {"<sound tempo=\"1e308\"/>", "<sound tempo=\"nan\"/>", "1=C 4/4 4=9999", "1 - - - | 1 - - - |"},
    };
    for (const auto& c : cases) {
        const auto read = ReadXml(Score({Measure(c.first + Note("C4", "1")), Measure(c.second + Note("C4", "1"))}));
        EXPECT_EQ(Header(read.melody.header), c.header) << c.first;
        EXPECT_EQ(Events(read.melody), c.events) << c.first;
    }
}

TEST(MusicXmlTempo, TimeSignatureChangesAndSymbols) {
    const std::string xml = Score({Measure(Note("C4", "2") + Note("C4", "2")),
                                   Measure(Note("C4", "2."), Time(3, 4)),
                                   Measure(Note("C4", "4.") + Note("r", "4."), Time(6, 8)),
                                   Measure(Note("C4", "1"), "<time symbol=\"common\"/>")},
                                  "<key><fifths>0</fifths></key><time symbol=\"cut\"/>");
    const auto read = ReadXml(xml);
    EXPECT_EQ(Header(read.melody.header), "1=C 2/2");
    EXPECT_EQ(Events(read.melody), "1 - 1 - | 3/4 1 - - | 6/8 1. 0. | 4/4 1 - - - |");
}

// ---- Jumps ----------------------------------------------------------------------------------

// Segno and coda signs and the <sound> of jumps become the melody's jumps where they stand: a
// sign and its sound once, and a jump after the measure's last note before its bar line.
// (In the events text, jumps 0..5 are segno, coda, D.C., D.S., To Coda, Fine.)
TEST(MusicXmlJumps, SignsAndSoundsBecomeJumpsInPlace) {
    const auto direction = [](const std::string& inner) { return "<direction placement=\"above\">" + inner + "</direction>"; };
    const std::string segno = direction("<direction-type><segno/></direction-type><sound segno=\"s1\"/>");
    const std::string coda = direction("<direction-type><coda/></direction-type><sound coda=\"c1\"/>");
    const std::string toCoda = direction("<direction-type><words>To Coda</words></direction-type><sound tocoda=\"c1\"/>");
    const std::string fine = direction("<direction-type><words>Fine</words></direction-type><sound fine=\"yes\"/>");
    const std::string dalSegno = direction("<direction-type><words>D.S.</words></direction-type><sound dalsegno=\"s1\"/>");
    const struct {
        const char* what;
        std::vector<std::string> measures;
        const char* events;
    } cases[] = {
        {"D.C. at the last bar line", {Measure(Note("C4", "1")), Measure(Note("D4", "1") + "<sound dacapo=\"yes\"/>")},
         "1 - - - | 2 - - - jump2 |"},
        {"dacapo other than yes is none", {Measure(Note("C4", "1") + "<sound dacapo=\"no\"/>")}, "1 - - - |"},
        {"D.S. al Fine", {Measure(Note("C4", "1")), Measure(segno + Note("D4", "2") + fine + Note("E4", "2")),
                          Measure(Note("F4", "1") + dalSegno)},
         "1 - - - | jump0 2 - jump5 3 - | 4 - - - jump3 |"},
        {"D.S. al Coda", {Measure(segno + Note("C4", "1") + toCoda), Measure(Note("D4", "1") + dalSegno), Measure(coda + Note("E4", "1"))},
         "jump0 1 - - - jump4 | 2 - - - jump3 | jump1 3 - - - |"},
        {"a sign without a sound", {Measure(direction("<direction-type><segno/></direction-type>") + Note("C4", "1"))},
         "jump0 1 - - - |"},
    };
    for (const auto& c : cases) EXPECT_EQ(EventsOf(Score(c.measures)), c.events) << c.what;
}

TEST(MusicXmlTempo, NoPrintedTimeSignatureIsFreeTime) {
    const std::string hidden = "<time print-object=\"no\"><beats>4</beats><beat-type>4</beat-type></time>";
    const std::string bars = "<note><rest measure=\"yes\"/><voice>1</voice></note>";
    const struct {
        const char* what;
        std::string first;
        std::vector<std::string> measures;
        const char* header;
        const char* events;
    } cases[] = {
        // No time signature, a hidden one, a measureless one: bars as written, rests in
        // quarter beats.
        {"none", Key(0), {Measure(Note("C4", "4") + Note("D4", "4") + Note("E4", "2")), Measure(Note("r", "2") + Note("C4", "4."))},
         "1=C free", "1 2 3 - | 0 0 1. |"},
        {"hidden", Key(0) + hidden, {Measure(Note("C4", "4") + Note("r", "2."))}, "1=C free", "1 0 0 0 |"},
        {"senza misura", Key(0) + "<time><senza-misura>X</senza-misura></time>", {Measure(Note("C4", "2.") + Note("D4", "8"))},
         "1=C free", "1 - - 2/ |"},
        // Figures up to 64 over a power of two are printed as written; a lower figure no time
        // signature has prints none.
        {"2/64", Key(0) + Time(2, 64), {Measure(Note("C4", "32"))}, "1=C 2/64", "1/// |"},
        {"48/4", Key(0) + Time(48, 4), {Measure(Note("C4", "1"))}, "1=C 48/4", "1 - - - |"},
        {"7/3", Key(0) + Time(7, 3), {Measure(Note("C4", "4"))}, "1=C free", "1 |"},
        // One that comes later is a change, and a hidden one later a change to free time.
        {"later", Key(0), {Measure(Note("C4", "2")), Measure(Note("C4", "2."), Time(3, 4)), Measure(Note("C4", "4"), hidden)},
         "1=C free", "1 - | 3/4 1 - - | free 1 |"},
        // A silent measure, and a bar's rest without its length, last as long as the
        // measure is written in its other voices, at least a beat.
        {"silent", Key(0), {Measure(Note("C4", "4")), Measure(Note("C3", "2.", "", 2)), Measure(bars + Note("C3", "2", "", 2)),
                            Measure(bars)},
         "1=C free", "1 | 0 0 0 | 0 0 | 0 |"},
    };
    for (const auto& c : cases) {
        const auto read = ReadXml(Score(c.measures, c.first));
        EXPECT_EQ(Header(read.melody.header), c.header) << c.what;
        EXPECT_EQ(Events(read.melody), c.events) << c.what;
    }
}

TEST(MusicXmlTempo, ChangesMidBarComeBeforeTheNoteTheyReach) {
    // A tempo in the second voice's part of the file, after a backup, lands at its time.
    const std::string content = Note("C4", "4") + Note("D4", "4") + Note("E4", "2") +
                                "<backup><duration>96</duration></backup>" + Note("C3", "2", "", 2) +
                                "<direction><sound tempo=\"80\"/></direction>" + Note("C3", "2", "", 2);
    EXPECT_EQ(EventsOf(Score({Measure(Note("C4", "1")), Measure(content)})), "1 - - - | 1 2 4=80 3 - |");
}

// ---- Bar lines, repeats, endings ----------------------------------------------------------

// An implicit first measure is a short first bar, an upbeat, whose beats the typesetter
// counts back from its end: `1 | 1 7`.
TEST(MusicXmlBars, AnImplicitFirstMeasureIsAnUpbeatGroupedFromItsEnd) {
    const std::string pickup = "<measure number=\"0\" implicit=\"yes\">" + Note("C5", "8") + Note("C5", "8") + Note("B4", "8") + "</measure>";
    const auto read = ReadXml(Score({pickup, Measure(Note("C5", "4") + Note("D5", "4"))}, Key(0) + Time(2, 4)));
    EXPECT_EQ(Events(read.melody), "1/ 1/ 7,/ | 1 2 |");
    const typeset::Timeline timeline = typeset::BuildTimeline(read.melody);
    ASSERT_GE(timeline.columns.size(), 3u);
    EXPECT_NE(timeline.columns[0].group, timeline.columns[1].group);
    EXPECT_EQ(timeline.columns[1].group, timeline.columns[2].group);
}

TEST(MusicXmlBars, BarLineStylesAndRepeats) {
    const auto right = [](const std::string& inner) { return "<barline location=\"right\">" + inner + "</barline>"; };
    const auto left = [](const std::string& inner) { return "<barline location=\"left\">" + inner + "</barline>"; };
    const std::string forward = "<bar-style>heavy-light</bar-style><repeat direction=\"forward\"/>";
    const std::string backward = "<bar-style>light-heavy</bar-style><repeat direction=\"backward\"/>";
    const struct {
        std::string firstEnd, secondStart, secondEnd;
        const char* events;
    } cases[] = {
        {"", "", "", "1 - - - | 1 - - - |"},
        {right("<bar-style>light-light</bar-style>"), "", right("<bar-style>light-heavy</bar-style>"), "1 - - - || 1 - - - |."},
        {right("<bar-style>light-heavy</bar-style>"), "", right("<bar-style>regular</bar-style>"), "1 - - - |. 1 - - - |"},
        {"", left(forward), right(backward), "1 - - - |: 1 - - - :|"},
        {right(backward), left(forward), "", "1 - - - :|: 1 - - - |"},
        {right("<bar-style>dashed</bar-style>"), "", right("<bar-style>heavy-heavy</bar-style>"), "1 - - - | 1 - - - ||"},
    };
    for (const auto& c : cases) {
        const std::string xml = Score({Measure(Note("C4", "1") + c.firstEnd), Measure(c.secondStart + Note("C4", "1") + c.secondEnd)});
        EXPECT_EQ(EventsOf(xml), c.events) << c.firstEnd << c.secondStart << c.secondEnd;
    }
    // A repeat from the very start, and a middle bar line that prints nothing.
    EXPECT_EQ(EventsOf(Score({Measure(left(forward) + Note("C4", "2") + "<barline location=\"middle\"><bar-style>light-light</bar-style></barline>" +
                                      Note("C4", "2") + right(backward))})),
              "|: 1 - 1 - :|");
}

TEST(MusicXmlBars, EndingsBracketTheirMeasures) {
    const std::string xml = Score({
        Measure(Note("C4", "1")),
        Measure("<barline location=\"left\"><ending number=\"1\" type=\"start\"/></barline>" + Note("D4", "1") +
                "<barline location=\"right\"><bar-style>light-heavy</bar-style><ending number=\"1\" type=\"stop\"/><repeat direction=\"backward\"/></barline>"),
        Measure("<barline location=\"left\"><ending number=\"2, 3\" type=\"start\"/></barline>" + Note("E4", "1") +
                "<barline location=\"right\"><ending number=\"2\" type=\"discontinue\"/></barline>"),
        Measure("<barline location=\"left\"><ending number=\"4\" type=\"start\">Fine</ending></barline>" + Note("C4", "1") +
                "<barline location=\"right\"><bar-style>light-heavy</bar-style><ending number=\"4\" type=\"stop\"/></barline>"),
    });
    EXPECT_EQ(EventsOf(xml), "1 - - - | <1. 2 - - - :| > <2.3. 3 - - - | > <Fine 1 - - - |. >");
}

// ---- Lyrics ----------------------------------------------------------------------------------

std::string Lyric(int number, const char* text, const char* syllabic = "single") {
    return "<lyric number=\"" + std::to_string(number) + "\"><syllabic>" + syllabic + "</syllabic><text>" + text +
           "</text></lyric>";
}

TEST(MusicXmlLyrics, VersesInNumberOrderWithHyphensAndSkips) {
    const std::string tieStart = "<tie type=\"start\"/>";
    const std::string xml = Score({Measure(
        Note("C4", "4", Lyric(2, "Hap", "begin") + Lyric(1, "你")) + Note("D4", "4", Lyric(2, "py", "end") + Lyric(1, "好")) +
        Note("r", "4") + Note("E4", "8", "<grace/>") + Note("E4", "4", tieStart + Lyric(1, "世")) ),
        Measure(Note("E4", "4", "<tie type=\"stop\"/>" + Lyric(1, "x")) + Note("F4", "4", Lyric(1, "界")) +
                Note("G4", "4", Lyric(2, "day")) + Note("A4", "4"))});
    const auto read = ReadXml(xml);
    // Verse 1 skips the G (no syllable there); the lyric on the tied continuation is dropped
    // and said so.
    EXPECT_EQ(Verses(read.melody), "L: 你 好 世 界\nL: Hap- py _ _ day\n");
    ASSERT_EQ(read.warnings.size(), 1);
    EXPECT_TRUE(read.warnings[0].contains(QStringLiteral("1 个落在休止符、倚音或延音线后音上的歌词"))) << read.warnings[0].toStdString();
}

// <extend/> holds its syllable over the notes after it; a stop or continue on a later note,
// or an extend on a note without text, holds nothing.
TEST(MusicXmlLyrics, ExtendHoldsItsSyllable) {
    const auto lyric = [](const char* text, const char* syllabic, const char* extend) {
        return std::string("<lyric number=\"1\"><syllabic>") + syllabic + "</syllabic><text>" + text + "</text>" + extend + "</lyric>";
    };
    const std::string xml = Score({Measure(
        Note("C4", "4", lyric("Ah", "single", "<extend/>")) + Note("D4", "4", "<lyric number=\"1\"><extend type=\"continue\"/></lyric>") +
        Note("E4", "4", "<lyric number=\"1\"><extend type=\"stop\"/></lyric>") + Note("F4", "4", lyric("glo", "begin", "<extend type=\"start\"/>"))),
        Measure(Note("G4", "4", lyric("ri", "middle", "")) + Note("A4", "4", lyric("a", "end", "<extend type=\"stop\"/>")) +
                Note("B4", "2", lyric("men", "single", "<extend/>")))});
    EXPECT_EQ(Verses(ReadXml(xml).melody), "L: Ah__ _ _ glo__- ri- a men__\n");
}

TEST(MusicXmlLyrics, ElisionsJoinAndNamedVersesFollowNumbered) {
    const std::string elided = "<lyric number=\"1\"><syllabic>single</syllabic><text>me</text><elision/><text>and</text></lyric>";
    const std::string xml = Score({Measure(Note("C4", "2", elided + "<lyric name=\"chorus\" number=\"chorus\"><text>Oh</text></lyric>") +
                                           Note("D4", "2", "<lyric number=\"3\"><text>three</text></lyric>"))});
    EXPECT_EQ(Verses(ReadXml(xml).melody), "L: me and\nL: _ three\nL: Oh\n");
}

TEST(MusicXmlLyrics, LongSyllablesAreKeptWhole) {
    const auto read = [](const std::string& text) {
        return ReadXml(Score({Measure(Note("C4", "1", Lyric(1, text.c_str())))}));
    };
    const auto repeated = [](const std::string& piece, std::size_t times) {
        std::string text;
        for (std::size_t i = 0; i < times; ++i) text += piece;
        return text;
    };
    // Longer than a line of the page holds, but not by much: kept as written.
    for (const std::string& text : {repeated("Abcdefghij", 6), repeated("长", 40), repeated("x", 256)}) {
        const auto whole = read(text);
        EXPECT_EQ(Verses(whole.melody), "L: " + text + "\n");
        EXPECT_TRUE(whole.warnings.isEmpty()) << text;
    }
    // Past the limit the rest is left out and said so, never half a character.
    const struct {
        std::string text;
        std::string kept;
    } cases[] = {
        {repeated("y", 300), repeated("y", 256)},
        {repeated("z", 255) + "😀😀", repeated("z", 255)},
    };
    for (const auto& c : cases) {
        const auto cut = read(c.text);
        EXPECT_EQ(Verses(cut.melody), "L: " + c.kept + "\n");
        EXPECT_EQ(cut.warnings, QStringList{QStringLiteral("已略去1 个歌词音节过长的部分。")});
    }
}

// ---- Chord symbols ---------------------------------------------------------------------------

std::string Harmony(const std::string& root, const std::string& kind, const std::string& extra = "") {
    return "<harmony><root><root-step>" + root.substr(0, 1) + "</root-step>" +
           (root.size() > 1 ? "<root-alter>" + std::string(root[1] == '#' ? "1" : "-1") + "</root-alter>" : "") +
           "</root><kind>" + kind + "</kind>" + extra + "</harmony>";
}

TEST(MusicXmlChords, ChordNamesFromRootKindAndBass) {
    const struct {
        std::string harmony;
        const char* name;
    } cases[] = {
        {Harmony("C", "major"), "C"},
        {Harmony("C", "minor"), "Cm"},
        {Harmony("G", "dominant"), "G7"},
        {Harmony("F", "major-seventh"), "Fmaj7"},
        {Harmony("A", "minor-seventh"), "Am7"},
        {Harmony("B", "diminished"), "Bdim"},
        {Harmony("C", "augmented"), "Caug"},
        {Harmony("D", "suspended-fourth"), "Dsus4"},
        {Harmony("Bb", "major"), "B♭"},
        {Harmony("F#", "half-diminished"), "F♯m7♭5"},
        {Harmony("C", "major", "<bass><bass-step>E</bass-step></bass>"), "C/E"},
        {Harmony("D", "minor", "<bass><bass-step>C</bass-step><bass-alter>1</bass-alter></bass>"), "Dm/C♯"},
        {Harmony("C", "dominant", "<degree><degree-value>9</degree-value><degree-alter>-1</degree-alter><degree-type>alter</degree-type></degree>"), "C7(♭9)"},
        {Harmony("C", "other", "").replace(Harmony("C", "other", "").find("<kind>"), 6, "<kind text=\"7alt\">"), "C7alt"},
    };
    for (const auto& c : cases) {
        const auto read = ReadXml(Score({Measure(c.harmony + Note("C4", "1"))}));
        EXPECT_EQ(Events(read.melody), std::string(1, '"').append(c.name).append("\"1 - - - |")) << c.harmony;
    }
}

TEST(MusicXmlChords, ChordsLandOnTheNoteAtTheirTime) {
    // The second harmony has an offset to beat 3; the third waits past the grace note; one
    // that names no chord and one not printed give nothing.
    const std::string offset = "<offset>48</offset>";
    const std::string content = Harmony("C", "major") + Harmony("G", "dominant", offset) + Note("C4", "4") +
                                Note("D4", "4") + Note("E4", "4") + Note("F4", "4");
    const std::string second = "<harmony><kind>dominant</kind></harmony>" + Harmony("A", "minor") +
                               Note("B4", "8", "<grace/>") + Note("A4", "2") +
                               "<harmony print-object=\"no\"><root><root-step>D</root-step></root><kind>major</kind></harmony>" +
                               Note("G4", "2");
    EXPECT_EQ(EventsOf(Score({Measure(content), Measure(second)})),
              "\"C\"1 2 \"G7\"3 4 | g7/ \"Am\"6 - 5 - |");
}

TEST(MusicXmlChords, EveryChordKeepsItsTime) {
    const auto at = [](int divisions) { return "<offset>" + std::to_string(divisions) + "</offset>"; };
    const std::string C = Harmony("C", "major"), F = Harmony("F", "major"), G = Harmony("G", "major");
    const std::string triplet = "<time-modification><actual-notes>3</actual-notes><normal-notes>2</normal-notes></time-modification>";
    const auto tripletEighth = [&](const char* pitch) {
        std::string note = Note(pitch, "8", triplet);
        return note.replace(note.find("<duration>12"), 12, "<duration>8");
    };
    const struct {
        const char* what;
        std::vector<std::string> measures;
        const char* events;
    } cases[] = {
        // A change on beat 3 of a whole note falls on its second dash; one an eighth into
        // a beat comes that far after the start of its dash.
        {"on the dashes", {Measure(C + Note("C4", "1") + Harmony("G", "dominant", at(-48)) + Harmony("F", "major", at(-36)))},
         "\"C\"1 - \"G7\"\"F\"@{1/8}- - |"},
        // Two chords on one quarter, the second half-way through it.
        {"two on one note", {Measure(C + Harmony("G", "major", at(12)) + Note("C4", "4") + Note("D4", "2."))}, "\"C\"\"G\"@{1/8}1 2 - - |"},
        // Harmonies written between the notes of another voice, by their positions.
        {"by position", {Measure(Note("C4", "1") + "<backup><duration>96</duration></backup>" + C + Note("E3", "2", "", 2) + F +
                                 Note("F3", "4", "", 2) + G + Note("G3", "4", "", 2))},
         "\"C\"1 - \"F\"- \"G\"- |"},
        // Under rests: on the beat rest at their time; in a bar where the melody's voice is
        // silent, on the bar's rests.
        {"on rests", {Measure(C + Note("r", "2") + Harmony("G", "major", at(-12)) + Note("C4", "2")),
                      Measure(Note("C3", "1", "", 2) + Harmony("F", "major", at(-48)))},
         "\"C\"0 \"G\"@{1/8}0 1 - | 0 0 \"F\"0 0 |"},
        // In a triplet the written time is 3/2 of the sounding time.
        {"in a triplet", {Measure(C + Harmony("G", "major", at(4)) + tripletEighth("C4") + F + tripletEighth("D4") + tripletEighth("E4") +
                                   Note("C4", "2."))},
         "3:2[ \"C\"\"G\"@{1/16}1/ \"F\"2/ 3/ ] 1 - - |"},
        // In a gap the melody's voice leaves, or after the measure's last note: at the next
        // note's start.
        {"in a gap", {Measure(Note("C4", "4") + "<forward><duration>24</duration><voice>1</voice></forward>" + Harmony("F", "major", at(-12)) +
                            Note("D4", "2") + G),
                      Measure(Note("E4", "1"))},
         "1 \"F\"2 - | \"G\"3 - - - |"},
    };
    for (const auto& c : cases) EXPECT_EQ(EventsOf(Score(c.measures)), c.events) << c.what;

    // Two chords at one time: the later stays. A chord after the song's last note has none
    // to go on. Both are said.
    const auto read = ReadXml(Score({Measure(C + G + Note("C4", "1") + F)}));
    EXPECT_EQ(Events(read.melody), "\"G\"1 - - - |");
    EXPECT_EQ(read.warnings, QStringList{QStringLiteral("已略去1 个同一时刻的重复和弦名、1 个乐曲结束处没有音符的和弦名。")});
}

TEST(MusicXmlChords, RomanNumeralsAndFunctionsAreTheirText) {
    const auto numeral = [](int root, int alter, const std::string& kind, const std::string& extra = "") {
        return "<harmony><numeral><numeral-root text=\"x\">" + std::to_string(root) + "</numeral-root>" +
               (alter != 0 ? "<numeral-alter>" + std::to_string(alter) + "</numeral-alter>" : "") +
               "<numeral-key><numeral-fifths>0</numeral-fifths><numeral-mode>major</numeral-mode></numeral-key></numeral><kind>" +
               kind + "</kind>" + extra + "</harmony>";
    };
    const auto function = [](const std::string& text, const std::string& kind) {
        return "<harmony><function>" + text + "</function><kind>" + kind + "</kind></harmony>";
    };
    const struct {
        std::string harmony;
        const char* name;
    } cases[] = {
        // Capitals for major kinds, small for minor and diminished; the kind's suffix after.
        {numeral(4, 0, "major"), "IV"},
        {numeral(7, -1, "major"), "♭VII"},
        {numeral(4, 1, "dominant"), "♯IV7"},
        {numeral(2, 0, "minor-seventh"), "ii7"},
        {numeral(6, 0, "minor"), "vi"},
        {numeral(7, 0, "diminished"), "vii°"},
        {numeral(7, 0, "half-diminished"), "viiø7"},
        {numeral(3, 0, "augmented"), "III+"},
        {numeral(1, 0, "major", "<degree><degree-value>9</degree-value><degree-alter>0</degree-alter><degree-type>add</degree-type></degree>"),
         "I(add9)"},
        // A function as the file writes it, with the kind's suffix.
        {function("V", "dominant"), "V7"},
        {function("ii", "minor-seventh"), "ii7"},
        {function("Tp", "none"), "Tp"},
    };
    for (const auto& c : cases) {
        const auto read = ReadXml(Score({Measure(c.harmony + Note("C4", "1"))}));
        EXPECT_EQ(Events(read.melody), std::string(1, '"').append(c.name).append("\"1 - - - |")) << c.harmony;
        const auto& chord = std::get<melody::Note>(read.melody.events.front()).chords.at(0).symbol;
        EXPECT_EQ(chord.root, 0) << c.harmony;
        EXPECT_EQ(Utf8(chord.text), c.name) << c.harmony;
    }
    // A numeral out of range names nothing.
    EXPECT_EQ(EventsOf(Score({Measure(numeral(8, 0, "major") + Note("C4", "1"))})), "1 - - - |");
}

TEST(MusicXmlChords, NamesAreOnesTheShorthandQuotes) {
    const auto kindText = [](const std::string& text) {
        return "<harmony><root><root-step>C</root-step></root><kind text=\"" + text + "\">other</kind></harmony>";
    };
    const struct {
        std::string harmony;
        std::string name;
    } cases[] = {
        // A double quote would end the quoted name: its single twin stands for it. A line
        // break would end the line.
        {kindText("7&quot;alt"), "C7'alt"},
        {kindText("7＂alt"), "C7＇alt"},
        {kindText("“7”"), "C‘7’"},
        {kindText("7&#10;alt&#9;x"), "C7 alt x"},
        // Cut to 64 characters, the root and its sign counted.
        {"<harmony><root><root-step>B</root-step><root-alter>-1</root-alter></root><kind text=\"" + std::string(70, 'x') +
             "\">other</kind></harmony>",
         "B♭" + std::string(62, 'x')},
        // A function that starts with a letter is read as the shorthand reads it.
        {"<harmony><function> D  </function><kind>major</kind></harmony>", "D"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EventsOf(Score({Measure(c.harmony + Note("C4", "1"))})), "\"" + c.name + "\"1 - - - |") << c.harmony;
    }
}

// ---- Header ----------------------------------------------------------------------------------

TEST(MusicXmlHeader, TitleComposerAndLyricist) {
    const std::string identification = "<identification><creator type=\"composer\">作曲者</creator><creator type=\"poet\">Poet</creator></identification>";
    const std::string credits = "<credit><credit-words font-size=\"12\">Small</credit-words></credit>"
                                "<credit><credit-words font-size=\"24\">Big Title</credit-words></credit>"
                                "<credit><credit-type>subtitle</credit-type><credit-words>Sub</credit-words></credit>";
    const struct {
        std::string head;
        const char* title;
    } cases[] = {
        {"<work><work-title>Work</work-title></work><movement-title>Movement</movement-title>" + credits, "Work"},
        {"<movement-title>Movement</movement-title>" + credits, "Movement"},
        {credits, "Big Title"},
        {"<credit><credit-type>title</credit-type><credit-words font-size=\"8\">Typed</credit-words></credit>" + credits, "Typed"},
    };
    for (const auto& c : cases) {
        const melody::Header header = ReadXml(Score({Measure(Note("C4", "1"))}, Key(0) + Time(4, 4), c.head + identification)).melody.header;
        EXPECT_EQ(Utf8(header.title), c.title);
        EXPECT_EQ(Utf8(header.subtitle), "Sub");
        EXPECT_EQ(Utf8(header.composer), "作曲者");
        EXPECT_EQ(Utf8(header.lyricist), "Poet");
    }
}

TEST(MusicXmlHeader, HeaderTextsAreOneLine) {
    const auto head = [](const std::string& title, const std::string& subtitle, const std::string& composer) {
        return "<work><work-title>" + title + "</work-title></work><identification><creator type=\"composer\">" + composer +
               "</creator><creator type=\"lyricist\">" + composer + "</creator></identification>"
               "<credit><credit-type>subtitle</credit-type><credit-words>" + subtitle + "</credit-words></credit>";
    };
    const struct {
        const char* what;
        std::string head;
        std::string title, subtitle, composer;
    } cases[] = {
        {"line breaks", head("Line one\nline two", "Sub\r\ntitle", "A\r\n  B"), "Line one line two", "Sub title", "A B"},
        {"tabs and ends", head("\t Tabbed\t\ttitle ", "&#x3000;Sub&#x3000;", " C "), "Tabbed title", "Sub", "C"},
        {"control characters", head("a&#x85;b", "c&#x9F;&#x9F;d", "e&#x7F;"), "a b", "c d", "e"},
        // Cut to a hundred characters, and a subtitle that is the title is none.
        {"long", head(std::string(120, 'T'), std::string(101, 'T'), "长" + std::string(150, 'x')), std::string(100, 'T'), "",
         "长" + std::string(99, 'x')},
    };
    for (const auto& c : cases) {
        const melody::Header header = ReadXml(Score({Measure(Note("C4", "1"))}, Key(0) + Time(4, 4), c.head)).melody.header;
        EXPECT_EQ(Utf8(header.title), c.title) << c.what;
        EXPECT_EQ(Utf8(header.subtitle), c.subtitle) << c.what;
        EXPECT_EQ(Utf8(header.composer), c.composer) << c.what;
        EXPECT_EQ(Utf8(header.lyricist), c.composer) << c.what;
    }
}

// ---- Which music -----------------------------------------------------------------------------

TEST(MusicXmlSelection, LowestVoiceTopChordNoteAndOneWarningForWhatIsDropped) {
    const std::string content =
        Note("E4", "2", "", 2) + Note("G4", "2", "<chord/>", 2) +  // voice 2 written first
        "<backup><duration>48</duration></backup>" +
        Note("C4", "4") + Note("G4", "4", "<chord/>") + Note("E4", "4", "<chord/>") +
        "<forward><duration>24</duration><voice>1</voice></forward>" +
        "<note print-object=\"no\"><pitch><step>A</step><octave>4</octave></pitch><duration>24</duration><voice>1</voice><type>quarter</type></note>" +
        "<note><cue/><pitch><step>A</step><octave>4</octave></pitch><duration>24</duration><voice>1</voice><type>quarter</type></note>" +
        // A chord whose top note comes last and is the only one tied and lyric-less.
        Note("F4", "4", "<lyric><text>la</text></lyric><notations><slur type=\"start\"/></notations>") + Note("A4", "4", "<chord/>");
    const auto read = ReadXml(Score({Measure(content), Measure(Note("C5", "4", "<notations><slur type=\"stop\"/></notations>") + Note("r", "2."))}));
    EXPECT_EQ(Events(read.melody), "5 6( | 1') 0 0 0 |");
    EXPECT_EQ(Verses(read.melody), "L: _ la\n");
    ASSERT_EQ(read.warnings.size(), 1);
    EXPECT_EQ(read.warnings[0].toStdString(),
              "已略去其他声部的 2 个音符、和弦中较低的 3 个音、1 个不显示的音符、1 个提示音符、1 处 <forward> 空位。");
}

TEST(MusicXmlSelection, PartsAreListedAndTheFirstWithNotesIsTaken) {
    const std::string xml = MultiPartScore({{"Empty", {Measure(Note("r", "1"))}},
                                            {"Violin", {Measure(Note("E4", "1"))}},
                                            {"Cello", {Measure(Note("C3", "1"))}}});
    const LoadedScore loaded = LoadMusicXml(QByteArrayView(xml.data(), qsizetype(xml.size())));
    ASSERT_EQ(loaded.error, ReadError::None);
    const auto parts = loaded.Parts();
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[1].name, QStringLiteral("Violin"));
    EXPECT_FALSE(parts[0].hasNotes);
    EXPECT_EQ(loaded.PartsWithNotes(), (std::vector<int>{1, 2}));
    EXPECT_EQ(Events(MelodyOf(loaded).melody), "3 - - - |");
    EXPECT_EQ(Events(MelodyOf(loaded, 2).melody), "1 - - - |");
    EXPECT_EQ(MelodyOf(loaded, 0).error, ReadError::NoNotes);
    EXPECT_EQ(MelodyOf(loaded, 7).error, ReadError::NoNotes);
}

TEST(MusicXmlSelection, PitchesAreTakenAsWritten) {
    // A transposing instrument and an octave shift change nothing.
    const std::string xml = Score({Measure("<direction><direction-type><octave-shift type=\"down\" size=\"8\"/></direction-type></direction>" +
                                           Note("D4", "1"))},
                                  "<key><fifths>2</fifths></key><time><beats>4</beats><beat-type>4</beat-type></time>"
                                  "<transpose><diatonic>-1</diatonic><chromatic>-2</chromatic></transpose>");
    const auto read = ReadXml(xml);
    EXPECT_EQ(Header(read.melody.header), "1=D 4/4");
    EXPECT_EQ(Events(read.melody), "1 - - - |");
}

TEST(MusicXmlSelection, UnpitchedNotesAreBeats) {
    EXPECT_EQ(EventsOf(Score({Measure(Note("x5", "4") + Note("x4", "4") + Note("C4", "2"))})), "x x 1 - |");
}

TEST(MusicXmlSelection, NotesWithoutAValidStepAreLeftOutAndSaidSo) {
    const auto pitch = [](const std::string& inside, const std::string& extra = "") {
        return "<note>" + extra + "<pitch>" + inside + "<octave>4</octave></pitch><duration>24</duration><voice>1</voice><type>quarter</type></note>";
    };
    const QString warning = QStringLiteral("已略去1 个音名无效的音符。");
    for (const std::string step : {"<step>H</step>", "<step></step>", "<step> </step>", "<step>c</step>", "<step>Do</step>",
                                   "<step>CC</step>", "<step>é</step>", ""}) {
        const auto read = ReadXml(Score({Measure(Note("C4", "4") + pitch(step) + Note("E4", "4") + Note("F4", "4"))}));
        EXPECT_EQ(Events(read.melody), "1 3 4 |") << step;
        EXPECT_EQ(read.warnings, QStringList{warning}) << step;
    }
    const struct {
        const char* what;
        std::string content;
        const char* events;
        const char* warning;
    } cases[] = {
        // The chord's other notes sound without it, as a chord of their own.
        {"chord head", Note("C4", "4") + pitch("<step>H</step>") + Note("E4", "4", "<chord/>") + Note("G4", "4", "<chord/>"),
         "1 5 |", "已略去和弦中较低的 1 个音、1 个音名无效的音符。"},
        {"chord note", Note("C4", "4") + Note("E4", "4") + pitch("<step>H</step>", "<chord/>"), "1 3 |", "已略去1 个音名无效的音符。"},
        {"grace note", Note("C4", "4") + pitch("<step>H</step>", "<grace/>") + Note("E4", "4"), "1 3 |", "已略去1 个音名无效的音符。"},
    };
    for (const auto& c : cases) {
        const auto read = ReadXml(Score({Measure(c.content)}));
        EXPECT_EQ(Events(read.melody), c.events) << c.what;
        EXPECT_EQ(read.warnings, QStringList{QString::fromUtf8(c.warning)}) << c.what;
    }
    // A part with no valid pitch has no notes.
    const std::string none = Score({Measure(pitch("<step>H</step>") + Note("r", "2."))});
    EXPECT_EQ(ReadMusicXml(QByteArrayView(none.data(), qsizetype(none.size()))).error, ReadError::NoNotes);
}

TEST(MusicXmlSelection, PartsAreFoundPastCommentsCdataAndQuotedMarkup) {
    // What looks like the end of a part inside a comment, a CDATA section, a processing
    // instruction or an attribute value does not end it; a document type with an internal
    // subset is parsed the long way; all read alike.
    const std::string tricky = Score({Measure("<!-- </part> <part> -->" + Note("D4", "4", "<lyric><text><![CDATA[</part>]]></text></lyric>") +
                                              "<?editor </part>?><direction><direction-type><words font-family=\"a>b\">x</words></direction-type></direction>" +
                                              Note("E4", "2."))});
    const std::string plain = Score({Measure(Note("D4", "4", "<lyric><text>&lt;/part&gt;</text></lyric>") + Note("E4", "2."))});
    const std::string subset = "<!DOCTYPE score-partwise [<!ELEMENT x ANY>]>" + plain.substr(plain.find("<score-partwise"));
    const auto expected = ReadXml(plain).melody;
    EXPECT_EQ(Verses(expected), "L: </part>\n");
    EXPECT_EQ(ReadXml(tricky).melody, expected);
    EXPECT_EQ(ReadXml(subset).melody, expected);
    // The first two were found as bytes, to be parsed when mapped; the third was parsed.
    const auto kept = [](const std::string& xml) {
        return !LoadMusicXml(QByteArrayView(xml.data(), qsizetype(xml.size()))).score.parts.at(0).source.isEmpty();
    };
    EXPECT_TRUE(kept(tricky));
    EXPECT_TRUE(kept(plain));
    EXPECT_FALSE(kept(subset));
}

// ---- Melodies the shorthand says --------------------------------------------------------------
// What a file may hold that the shorthand has no words for is made into what it says, so
// that the melody reads back from its text the same (ReadXml checks it for every case).

TEST(MusicXmlSayable, EndingsOpenBeforeTheyCloseAndNeverNest) {
    const auto left = [](const std::string& number, const std::string& text = "") {
        return "<barline location=\"left\"><ending number=\"" + number + "\" type=\"start\">" + text + "</ending></barline>";
    };
    const std::string stop = "<barline location=\"right\"><ending number=\"1\" type=\"stop\"/></barline>";
    const struct {
        const char* what;
        std::vector<std::string> measures;
        const char* events;
    } cases[] = {
        {"a stop without a start", {Measure(Note("C4", "1") + stop), Measure(Note("D4", "1"))}, "1 - - - | 2 - - - |"},
        {"a start before the last one stops", {Measure(left("1") + Note("C4", "1")), Measure(left("2") + Note("D4", "1") + stop)},
         "<1. 1 - - - | > <2. 2 - - - | >"},
        // Labels are one line, at most 16 characters, their full-width forms as ASCII.
        {"labels", {Measure(left("1", "Fine\nda capo") + Note("C4", "1") + stop), Measure(left("2", "１．") + Note("D4", "1") + stop),
                    Measure(left("3", std::string(20, 'x')) + Note("E4", "1"))},
         "<Fine da capo 1 - - - | > <1. 2 - - - | > <xxxxxxxxxxxxxxxx 3 - - - |"},
    };
    for (const auto& c : cases) EXPECT_EQ(EventsOf(Score(c.measures)), c.events) << c.what;
}

TEST(MusicXmlSayable, TupletsWithinTheirFiguresAndDepth) {
    const auto tuplet = [](const char* pitch, const char* type, int actual, int normal, const std::string& brackets) {
        return Note(pitch, type,
                    "<time-modification><actual-notes>" + std::to_string(actual) + "</actual-notes><normal-notes>" +
                        std::to_string(normal) + "</normal-notes></time-modification><notations>" + brackets + "</notations>");
    };
    const std::string start = "<tuplet type=\"start\"/>", stop = "<tuplet type=\"stop\"/>";
    const struct {
        const char* what;
        std::string content;
        const char* events;
        const char* warning;
    } cases[] = {
        // Figures up to 32: a larger ratio in its lowest terms, else no bracket.
        {"64:48", tuplet("C4", "16", 64, 48, start) + tuplet("D4", "16", 64, 48, stop), "4:3[ 1// 2// ] |", ""},
        {"40:1", tuplet("C4", "16", 40, 1, start) + tuplet("D4", "16", 40, 1, stop), "1// 2// |", "已略去1 个无法记写的连音括号（音符保留）。"},
        {"1:2", tuplet("C4", "8", 1, 2, start) + tuplet("D4", "8", 1, 2, stop), "1/ 2/ |", "已略去1 个无法记写的连音括号（音符保留）。"},
        // Four deep at most.
        {"five deep", tuplet("C4", "32", 3, 2, start + start + start + start + start) + tuplet("D4", "32", 3, 2, stop + stop + stop + stop + stop),
         "3:2[ 3:2[ 3:2[ 3:2[ 1/// 2/// ] ] ] ] |", "已略去1 个无法记写的连音括号（音符保留）。"},
        // Around no main note: no bracket.
        {"of grace notes", Note("D4", "16", "<grace/><time-modification><actual-notes>3</actual-notes><normal-notes>2</normal-notes>"
                                               "</time-modification><notations><tuplet type=\"start\"/><tuplet type=\"stop\"/></notations>") +
                               Note("C4", "1"),
         "g2// 1 - - - |", ""},
        // A long note in a tuplet is tied quarters: a tuplet has no dashes.
        {"a half in a triplet", tuplet("C4", "2", 3, 2, start) + tuplet("D4", "4", 3, 2, stop) + Note("E4", "2"), "3:2[ 1~ 1 2 ] 3 - |", ""},
    };
    for (const auto& c : cases) {
        const auto read = ReadXml(Score({Measure(c.content)}));
        EXPECT_EQ(Events(read.melody), c.events) << c.what;
        EXPECT_EQ(read.warnings.join(u'|').toStdString(), c.warning) << c.what;
    }
}

TEST(MusicXmlSayable, MarksAndValuesTheShorthandWrites) {
    const std::string verses = [] {
        std::string lyrics;
        for (int v = 1; v <= 18; ++v) lyrics += "<lyric number=\"" + std::to_string(v) + "\"><text>v" + std::to_string(v) + "</text></lyric>";
        return lyrics;
    }();
    const struct {
        const char* what;
        std::string first;
        std::string content;
        const char* header;
        const char* events;
        const char* warning;
    } cases[] = {
        // Fermatas and breath marks are main notes' marks.
        {"marks on a grace note", "", Note("D4", "16", "<grace/><notations><fermata/><articulations><breath-mark/></articulations></notations>") + Note("C4", "1"),
         "1=C free", "g2// 1 - - - |", ""},
        // Three dots at most.
        {"four dots", "", Note("C4", "8....") + Note("D4", "4"), "1=C free", "1/... 2 |", "已略去1 个第三个以后的附点。"},
        // Sixteen verses at most.
        {"18 verses", "", Note("C4", "1", verses), "1=C free", "1 - - - |", "已略去2 段超出段数上限的歌词。"},
        // A key that comes between the first grace notes and their note is the song's key,
        // and spells them.
        {"key after leading grace notes", "<key><fifths>0</fifths></key>",
         Note("G4", "16", "<grace/>") + "<forward><duration>24</duration><voice>1</voice></forward><attributes><key><fifths>1</fifths></key></attributes>" +
             Note("G4", "2."),
         "1=G free", "g1// 1 - - |", "已略去1 处 <forward> 空位。"},
    };
    for (const auto& c : cases) {
        const auto read = ReadXml(Score({Measure(c.content)}, c.first));
        EXPECT_EQ(Header(read.melody.header), c.header) << c.what;
        EXPECT_EQ(Events(read.melody), c.events) << c.what;
        EXPECT_EQ(read.warnings.join(u'|').toStdString(), c.warning) << c.what;
    }
}

TEST(MusicXmlSayable, ASongEndsWhereTheShorthandsLengthEnds) {
    // Each measure a maxima with three dots: sixty events and a bar line; past 100,000
    // events the rest is left out, a whole measure at a time.
    const std::string measure = Measure("<note><pitch><step>C</step><octave>4</octave></pitch><duration>1440</duration><voice>1</voice>"
                                        "<type>maxima</type><dot/><dot/><dot/></note>");
    const std::vector<std::string> measures(1700, measure);
    const auto read = ReadXml(Score(measures, "<key><fifths>0</fifths></key><time><beats>60</beats><beat-type>4</beat-type></time>"));
    EXPECT_EQ(read.melody.events.size(), 1639u * 61);
    EXPECT_TRUE(std::holds_alternative<melody::Bar>(read.melody.events.back()));
    EXPECT_EQ(read.warnings, QStringList{QStringLiteral("已略去超出乐曲长度上限的最后 61 个小节。")});
}

TEST(MusicXmlTimewise, ReadLikePartwise) {
    const std::string timewise =
        "<score-timewise><part-list><score-part id=\"P1\"><part-name>A</part-name></score-part></part-list>"
        "<measure number=\"1\"><part id=\"P1\"><attributes><divisions>24</divisions><key><fifths>1</fifths></key>"
        "<time><beats>2</beats><beat-type>4</beat-type></time></attributes>" + Note("G4", "4") + Note("A4", "4") + "</part></measure>"
        "<measure number=\"2\"><part id=\"P1\">" + Note("B4", "2") + "</part></measure></score-timewise>";
    const std::string partwise = Score({Measure(Note("G4", "4") + Note("A4", "4")), Measure(Note("B4", "2"))},
                                       "<key><fifths>1</fifths></key><time><beats>2</beats><beat-type>4</beat-type></time>");
    EXPECT_EQ(ReadXml(timewise).melody, ReadXml(partwise).melody);
    EXPECT_EQ(EventsOf(timewise), "1 2 | 3 - |");
}

}  // namespace
}  // namespace tonvela::musicxml
