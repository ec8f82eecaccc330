// Writes the MusicXML fuzzer's seeds: small scores that between them use every element the
// reader looks at, and the same in a compressed .mxl, written with libzip; and for the run
// with long inputs, one measure of hundreds of notes and a part of many measures, each
// below that run's 128 KB and each read by the reader as a melody.
#include <zip.h>

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "SeedFile.h"
#include "musicxml/MusicXmlReader.h"

namespace {

// Each entry is one whole document, and main names the files by position, so inserting one in the
// middle renumbers the later seeds. The first entry is also the score packed into the .mxl.
// Durations have to add up by hand: in the first score a quarter is 24 divisions, so the dotted
// quarter takes 36, the three triplet eighths 8 each and the forward 12, together 72, which fills
// the 6/8 measure. The chord note adds no time, and the backup of 36 puts the second voice's rest
// under the first note. A raw string ends at a parenthesis followed by a quote, so no score may
// contain that pair.
const char* const SCORES[] = {
    // Notes, chords, voices, ties, slurs, tuplets, grace notes, lyrics, harmony, tempo.
    R"(<?xml version="1.0" encoding="UTF-8"?>
<score-partwise version="3.1"><work><work-title>T</work-title></work>
<identification><creator type="composer">C</creator><creator type="lyricist">L</creator></identification>
<credit><credit-type>subtitle</credit-type><credit-words font-size="12">S</credit-words></credit>
<part-list><score-part id="P1"><part-name>A</part-name></score-part><score-part id="P2"><part-name>B</part-name></score-part></part-list>
<part id="P1"><measure number="1"><attributes><divisions>24</divisions><key><fifths>-2</fifths><mode>minor</mode></key><time><beats>6</beats><beat-type>8</beat-type></time></attributes>
<direction><direction-type><metronome><beat-unit>quarter</beat-unit><beat-unit-dot/><per-minute>60</per-minute></metronome></direction-type><sound tempo="90"/></direction>
<harmony><root><root-step>B</root-step><root-alter>-1</root-alter></root><kind>minor-seventh</kind><bass><bass-step>D</bass-step></bass><offset>12</offset></harmony>
<note><grace slash="yes"/><pitch><step>A</step><octave>4</octave></pitch><voice>1</voice><type>16th</type></note>
<note><pitch><step>B</step><alter>-1</alter><octave>4</octave></pitch><duration>36</duration><tie type="start"/><voice>1</voice><type>quarter</type><dot/><notations><tied type="start"/><slur type="start" number="1"/></notations><lyric number="1"><syllabic>begin</syllabic><text>la</text></lyric><lyric number="2"><text>你</text></lyric></note>
<note><chord/><pitch><step>D</step><octave>5</octave></pitch><duration>36</duration><voice>1</voice><type>quarter</type><dot/></note>
<backup><duration>36</duration></backup><note><rest/><duration>36</duration><voice>2</voice><type>quarter</type><dot/></note>
<note><pitch><step>B</step><alter>-1</alter><octave>4</octave></pitch><duration>8</duration><tie type="stop"/><voice>1</voice><type>eighth</type><time-modification><actual-notes>3</actual-notes><normal-notes>2</normal-notes></time-modification><notations><tied type="stop"/><tuplet type="start"/></notations></note>
<note><pitch><step>E</step><alter>1</alter><octave>4</octave></pitch><duration>8</duration><voice>1</voice><type>eighth</type><time-modification><actual-notes>3</actual-notes><normal-notes>2</normal-notes></time-modification><notations><fermata/><articulations><breath-mark/></articulations></notations><lyric number="1"><syllabic>end</syllabic><text>la</text><elision/><text>a</text></lyric></note>
<note><pitch><step>E</step><octave>4</octave></pitch><duration>8</duration><voice>1</voice><type>eighth</type><time-modification><actual-notes>3</actual-notes><normal-notes>2</normal-notes></time-modification><notations><tuplet type="stop"/><slur type="stop" number="1"/></notations></note>
<forward><duration>12</duration><voice>1</voice></forward>
<barline location="right"><bar-style>light-light</bar-style></barline></measure>
<measure number="2"><attributes><key><fifths>3</fifths></key><time symbol="common"/></attributes>
<barline location="left"><bar-style>heavy-light</bar-style><repeat direction="forward"/><ending number="1, 2" type="start"/></barline>
<note><rest measure="yes"/><duration>96</duration><voice>1</voice></note>
<barline location="right"><bar-style>light-heavy</bar-style><repeat direction="backward"/><ending number="1" type="stop"/></barline></measure></part>
<part id="P2"><measure number="1"><note><unpitched><display-step>E</display-step><display-octave>4</display-octave></unpitched><duration>1</duration><voice>3</voice><type>whole</type></note></measure></part>
</score-partwise>
)",
    R"(<score-timewise><part-list><score-part id="P1"/></part-list>
<measure><part id="P1"><attributes><divisions>1</divisions><time><beats>3+2</beats><beat-type>4</beat-type></time></attributes>
<note print-object="no"><pitch><step>C</step><octave>4</octave></pitch><duration>5</duration></note>
<note><cue/><pitch><step>C</step><octave>4</octave></pitch><duration>1</duration></note>
<note><pitch><step>G</step><alter>2</alter><octave>8</octave></pitch><duration>1</duration><type>half</type><dot/><dot/></note></part></measure>
</score-timewise>
)",
    // Free time, chords at their times and Roman numerals, grace notes after their note with
    // slurs, a long note in a tuplet, header texts over several lines, endings.
    R"(<score-partwise><work><work-title>Two
lines</work-title></work><part-list><score-part id="P1"/></part-list>
<part id="P1"><measure><attributes><divisions>24</divisions><time print-object="no"><beats>4</beats><beat-type>4</beat-type></time></attributes>
<harmony><numeral><numeral-root>7</numeral-root><numeral-alter>-1</numeral-alter></numeral><kind>major</kind></harmony>
<note><pitch><step>C</step><octave>4</octave></pitch><duration>96</duration><voice>1</voice><type>whole</type><notations><slur type="start"/></notations></note>
<harmony><function>ii</function><kind>minor-seventh</kind><offset>-60</offset></harmony>
<harmony><root><root-step>G</root-step></root><kind text="7&quot;">dominant</kind><offset>-12</offset></harmony>
<note><grace steal-time-previous="50"/><pitch><step>D</step><octave>4</octave></pitch><voice>1</voice><type>16th</type><notations><slur type="stop"/></notations></note>
<note><grace/><pitch><step>E</step><octave>4</octave></pitch><voice>1</voice><type>eighth</type></note></measure>
<measure><attributes><time><senza-misura/></time></attributes><barline location="left"><ending number="1" type="start">Fine
x</ending></barline>
<note><pitch><step>C</step><octave>5</octave></pitch><duration>32</duration><voice>1</voice><type>half</type><time-modification><actual-notes>3</actual-notes><normal-notes>2</normal-notes></time-modification><notations><tuplet type="start"/></notations></note>
<note><pitch><step>D</step><octave>5</octave></pitch><duration>16</duration><voice>1</voice><type>quarter</type><time-modification><actual-notes>3</actual-notes><normal-notes>2</normal-notes></time-modification><notations><tuplet type="stop"/></notations></note>
<barline location="right"><ending number="1" type="stop"/></barline></measure>
<measure><attributes><time><beats>2</beats><beat-type>64</beat-type></time></attributes><note><rest measure="yes"/><voice>1</voice></note></measure></part>
</score-partwise>
)",
};

// Notes for the long seeds, taken in turn: a tied pair, a chord, a grace note, a triplet of
// eighths under a slur with an accidental, a rest, and two verses of lyrics; divisions of 6,
// four beats in every nine notes.
const char* const NOTES[] = {
    R"(<note><pitch><step>C</step><octave>4</octave></pitch><duration>6</duration><tie type="start"/><voice>1</voice><type>quarter</type><notations><tied type="start"/></notations><lyric number="1"><text>la</text></lyric></note>)",
    R"(<note><pitch><step>C</step><octave>4</octave></pitch><duration>3</duration><tie type="stop"/><voice>1</voice><type>eighth</type><notations><tied type="stop"/></notations></note>)",
    R"(<note><pitch><step>A</step><octave>3</octave></pitch><duration>3</duration><voice>1</voice><type>eighth</type></note>)",
    R"(<note><chord/><pitch><step>F</step><octave>4</octave></pitch><duration>3</duration><voice>1</voice><type>eighth</type></note>)",
    R"(<note><grace/><pitch><step>A</step><alter>-1</alter><octave>5</octave></pitch><voice>1</voice><type>16th</type></note>)",
    R"(<note><pitch><step>G</step><octave>5</octave></pitch><duration>2</duration><voice>1</voice><type>eighth</type><time-modification><actual-notes>3</actual-notes><normal-notes>2</normal-notes></time-modification><notations><tuplet type="start"/><slur type="start"/></notations><lyric number="2"><text>你</text></lyric></note>)",
    R"(<note><pitch><step>F</step><alter>1</alter><octave>3</octave></pitch><duration>2</duration><voice>1</voice><type>eighth</type><time-modification><actual-notes>3</actual-notes><normal-notes>2</normal-notes></time-modification></note>)",
    R"(<note><pitch><step>D</step><octave>6</octave></pitch><duration>2</duration><voice>1</voice><type>eighth</type><time-modification><actual-notes>3</actual-notes><normal-notes>2</normal-notes></time-modification><notations><tuplet type="stop"/><slur type="stop"/></notations></note>)",
    R"(<note><rest/><duration>6</duration><voice>1</voice><type>quarter</type></note>)",
};

// A part of `measures` measures of `notes` notes each, a chord symbol on every eighth note.
std::string LongScore(int measures, int notes) {
    // Nothing in this function limits the length, which grows with measures times notes, so larger
    // arguments in main have to be weighed against the size limit of the long run.
    std::string score = R"(<?xml version="1.0" encoding="UTF-8"?>
<score-partwise version="3.1"><part-list><score-part id="P1"><part-name>A</part-name></score-part></part-list>
<part id="P1">)";
    // Counts notes over the whole part and is not reset at a bar line. NOTES therefore stays in
    // step with the measures only when `notes` is a multiple of nine: one round lasts
    // 6+3+3+2+2+2+6 = 24 divisions, four quarters of 6, as the chord note and the grace note take
    // no time. With another count, ties and triplets would run across bar lines and measures would
    // not fill 4/4.
    int n = 0;
    for (int measure = 1; measure <= measures; ++measure) {
        score += "<measure number=\"" + std::to_string(measure) + "\">";
        // Attributes hold until they are changed, so the first measure sets them for the whole
        // part. With 6 divisions to the quarter, a plain eighth is 3 and a triplet eighth 2, both
        // whole numbers; a change here means changing every duration in NOTES.
        if (measure == 1)
            score += "<attributes><divisions>6</divisions><key><fifths>-3</fifths></key><time><beats>4</beats>"
                     "<beat-type>4</beat-type></time></attributes>";
        for (int i = 0; i < notes; ++i, ++n) {
            // The harmony goes in before its note because a chord symbol without an offset stands
            // at the current time, which the note then moves on. Eight and nine share no factor,
            // so the symbol meets a different entry of NOTES each time: notes 0, 8, 16 and 24 are
            // entries 0, 8, 7 and 6. After 72 notes it has stood before every kind, the chord note
            // and the grace note among them.
            if (n % 8 == 0) score += "<harmony><root><root-step>F</root-step></root><kind>minor</kind></harmony>";
            // The remainder starts NOTES again after the ninth entry, so 450 notes make fifty full
            // rounds and no tie, slur or triplet is left open at the end.
            score += NOTES[n % std::size(NOTES)];
            score += '\n';
        }
        score += "</measure>\n";
    }
    return score + "</part></score-partwise>\n";
}

// The full-path here must be the very name under which WriteMxl stores the score, since a
// compressed MusicXML file is opened by looking up its root file in this container.
const char CONTAINER[] = R"(<?xml version="1.0"?><container><rootfiles><rootfile full-path="s.musicxml" media-type="application/vnd.recordare.musicxml+xml"/></rootfiles></container>)";

// Writes a long seed only when the reader takes it as a melody, so that the long run starts
// from the mapping of many notes, not from a refusal.
bool WriteMelody(const std::string& path, const std::string& score) {
    // The view copies nothing and takes its length from the string, so `score` has to stay alive
    // and unchanged during the read.
    const tonvela::musicxml::MusicXmlRead read = tonvela::musicxml::ReadMusicXml(QByteArrayView(score.data(), qsizetype(score.size())));
    // Reading without an error is not enough: a score that yields no events is refused too, as it
    // would give the long run no notes to map.
    if (read.error != tonvela::musicxml::ReadError::None || read.melody.events.empty()) {
        std::fprintf(stderr, "%s: the seed does not read as a melody\n", path.c_str());
        // The seed is not written in this case, and the false result makes main return 1.
        return false;
    }
    return tonvela::fuzz::WriteSeed(path, score);
}

// Builds the archive directly on disk through libzip, and reports success only when both entries
// were added and the archive was closed without error.
bool WriteMxl(const std::string& path, const std::string& score) {
    int error = 0;
    // Truncating drops whatever an earlier run left at this path. Without it the old entries would
    // still be there, and adding the same names with no overwrite flag would fail.
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (archive == nullptr) return false;
    // A string gives the length of the text without the terminating zero, which the size of the
    // array would include. It has to live until zip_close.
    const std::string container = CONTAINER;
    // The last argument, 0, leaves the buffer with the caller: libzip neither copies nor frees it,
    // and reads it only when the archive is closed. Both `container` and `score` outlive that
    // call.
    zip_source_t* c = zip_source_buffer(archive, container.data(), container.size(), 0);
    zip_source_t* s = zip_source_buffer(archive, score.data(), score.size(), 0);
    // zip_file_add returns the index of the new entry, so 0 is a success for the first one and
    // only a negative value means failure.
    const bool added = zip_file_add(archive, "META-INF/container.xml", c, 0) >= 0 && zip_file_add(archive, "s.musicxml", s, 0) >= 0;
    // Closing is what compresses and writes the entries, so its result counts as much as that of
    // adding them. It stands first in the condition so that the archive is closed even when an
    // entry could not be added.
    return zip_close(archive) == 0 && added;
}

}  // namespace

// Exits with 2 when no folder was given, 1 when a seed was refused or could not be written, and 0
// when all are in place.
int main(int argc, char** argv) {
    const std::optional<std::string> given = tonvela::fuzz::SeedFolder(argc, argv);
    if (!given) return 2;
    // Refers to the string inside `given`, so it may be taken only after the check above.
    const std::string& folder = *given;
    int n = 0;
    // The counter goes up before it is used, so the files start at score1.musicxml. These short
    // scores are written without first being read as melodies, unlike the long ones, and the first
    // failure ends the program.
    for (const char* score : SCORES)
        if (!tonvela::fuzz::WriteSeed(folder + "/score" + std::to_string(++n) + ".musicxml", score)) return 1;
    // Fifty measures' notes in one, and fifty measures.
    const bool longSeeds = WriteMelody(folder + "/long-measure.musicxml", LongScore(1, 450)) &&
                           WriteMelody(folder + "/many-measures.musicxml", LongScore(50, 9));
    // WriteMxl stands on the left so that the archive is attempted even when a long seed failed;
    // either failure still gives exit code 1.
    return WriteMxl(folder + "/score.mxl", SCORES[0]) && longSeeds ? 0 : 1;
}
