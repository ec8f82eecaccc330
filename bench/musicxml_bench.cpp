// Reading a 300-measure, four-part MusicXML score as a notation editor exports it (lyrics,
// chord symbols, chords in the lower parts, two voices) into the melody of its first part.
// Target: at most 50 ms for reading and setting it.
// And one measure of 100,000 notes, more than a melody holds: read to the melody's cap and
// set, at most 1 s (the whole conversion of such a file stays under 2 s and 500 MB).
#include <benchmark/benchmark.h>

#include <string>

#include "typeset/Typesetter.h"
#include "musicxml/MusicXmlReader.h"

namespace {

// Splices `inner` in after the stem exactly as given, with no escaping, so callers pass finished
// markup or an empty string. `type` and `duration` are independent here: the caller must make them
// agree with the `divisions` its score declares.
std::string NoteXml(const char* step, int octave, const char* type, int duration, int voice, const std::string& inner) {
    return "<note><pitch><step>" + std::string(step) + "</step><octave>" + std::to_string(octave) +
           "</octave></pitch><duration>" + std::to_string(duration) + "</duration><voice>" + std::to_string(voice) +
           "</voice><type>" + type + "</type><stem>up</stem>" + inner + "</note>\n";
}

// Writes the parts one after another, each holding all of its measures, as the partwise form of
// MusicXML requires. In every part voice 1 fills a 4/4 bar: 24 + 12 + 12 + 24 + 24 = 96 divisions.
std::string FourPartScore(int measures) {
    static const char* const STEPS[] = {"C", "D", "E", "F", "G", "A", "B"};
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<score-partwise version=\"3.1\">\n"
                      "<work><work-title>Benchmark</work-title></work><part-list>\n";
    // These ids must match those on the part elements written below, which is how a part finds its
    // entry in the list.
    for (int p = 1; p <= 4; ++p)
        xml += "<score-part id=\"P" + std::to_string(p) + "\"><part-name>Part " + std::to_string(p) + "</part-name></score-part>\n";
    xml += "</part-list>\n";
    for (int p = 1; p <= 4; ++p) {
        xml += "<part id=\"P" + std::to_string(p) + "\">\n";
        for (int m = 0; m < measures; ++m) {
            xml += "<measure number=\"" + std::to_string(m + 1) + "\" width=\"240\">\n";
            // Attributes stay in force until changed, so the first measure of each part is enough.
            // With 24 divisions to a quarter, an eighth lasts 12 and a whole note 96.
            if (m == 0)
                xml += "<attributes><divisions>24</divisions><key><fifths>-1</fifths><mode>major</mode></key>"
                       "<time><beats>4</beats><beat-type>4</beat-type></time><clef><sign>G</sign><line>2</line></clef></attributes>\n"
                       "<direction placement=\"above\"><direction-type><metronome><beat-unit>quarter</beat-unit>"
                       "<per-minute>96</per-minute></metronome></direction-type><sound tempo=\"96\"/></direction>\n";
            if (p == 1)
                xml += "<harmony><root><root-step>F</root-step></root><kind>major</kind></harmony>\n";
            for (int beat = 0; beat < 4; ++beat) {
                // Measure, beat and part all shift the pitch, so neighbouring notes differ. In
                // part 1, measure index 0, beat index 2 gives (0 + 4 + 1) % 7 = 5, an A. Integer
                // division puts the parts in octaves 5, 4, 4 and 3.
                const char* step = STEPS[(m + beat * 2 + p) % 7];
                const int octave = 5 - p / 2;
                // The second beat is split into two eighths of 12 divisions, and `continue` skips
                // the quarter that the other beats get. In part 1 the eighths carry only the first
                // verse, so a measure has five syllables of verse 1 and three of verse 2.
                if (beat == 1) {
                    for (int half = 0; half < 2; ++half)
                        xml += NoteXml(STEPS[(m + half + p) % 7], octave, "eighth", 12, 1,
                                       p == 1 ? "<beam number=\"1\">begin</beam><lyric number=\"1\"><syllabic>single</syllabic><text>la</text></lyric>" : "");
                    continue;
                }
                xml += NoteXml(step, octave, "quarter", 24, 1,
                               p == 1 ? "<lyric number=\"1\"><syllabic>single</syllabic><text>字</text></lyric>"
                                        "<lyric number=\"2\"><syllabic>single</syllabic><text>词</text></lyric>" : "");
                if (p > 2) xml += NoteXml(STEPS[(m + beat) % 7], octave - 1, "quarter", 24, 1, "<chord/>");
            }
            if (p == 4) {
                // Moves the time position back over the full bar, so that the whole note of voice
                // 2 starts together with voice 1 instead of after it.
                xml += "<backup><duration>96</duration></backup>\n";
                xml += NoteXml("C", 3, "whole", 96, 2, "");
            }
            xml += "</measure>\n";
        }
        xml += "</part>\n";
    }
    return xml + "</score-partwise>\n";
}

// The score is built before the loop and the counters are set after it, so neither counts towards
// the measured time.
void BM_ReadFourPartScore(benchmark::State& state) {
    const std::string xml = FourPartScore(300);
    std::size_t events = 0;
    for (auto _ : state) {
        // The view does not own the bytes: `xml` has to outlive the call and stay unchanged.
        const auto read = tonvela::musicxml::ReadMusicXml(QByteArrayView(xml.data(), qsizetype(xml.size())));
        if (read.error != tonvela::musicxml::ReadError::None) state.SkipWithError("the score did not read");
        events = read.melody.events.size();
        benchmark::DoNotOptimize(read);
    }
    state.counters["bytes"] = double(xml.size());
    state.counters["events"] = double(events);
}
BENCHMARK(BM_ReadFourPartScore)->Unit(benchmark::kMillisecond);

// What opening the file costs before the window shows it: reading and setting the melody.
void BM_ReadAndSetFourPartScore(benchmark::State& state) {
    // The same input as the read-only benchmark, so the difference between the two times is
    // roughly the cost of setting.
    const std::string xml = FourPartScore(300);
    std::size_t objects = 0;
    for (auto _ : state) {
        const auto read = tonvela::musicxml::ReadMusicXml(QByteArrayView(xml.data(), qsizetype(xml.size())));
        if (read.error != tonvela::musicxml::ReadError::None) state.SkipWithError("the score did not read");
        const tonvela::typeset::SetSong song = tonvela::typeset::SetMelody(read.melody, {});
        objects = song.objects.size();
        benchmark::DoNotOptimize(song);
    }
    state.counters["objects"] = double(objects);
}
BENCHMARK(BM_ReadAndSetFourPartScore)->Unit(benchmark::kMillisecond);

// Puts all the notes in a single measure despite the 4/4 time. With one division to a quarter,
// each note has duration 1.
std::string OneLongMeasure(int notes) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<score-partwise version=\"3.1\"><part-list>"
                      "<score-part id=\"P1\"><part-name>Melody</part-name></score-part></part-list><part id=\"P1\"><measure>"
                      "<attributes><divisions>1</divisions><time><beats>4</beats><beat-type>4</beat-type></time></attributes>\n";
    static const char* const STEPS[] = {"C", "D", "E", "F", "G", "A", "B"};
    for (int i = 0; i < notes; ++i)
        xml += NoteXml(STEPS[i % 7], 4, "quarter", 1, 1, "");
    return xml + "</measure></part></score-partwise>\n";
}

void BM_ReadAndSetOneMeasureOf100000Notes(benchmark::State& state) {
    const std::string xml = OneLongMeasure(100000);
    std::size_t events = 0;
    for (auto _ : state) {
        const auto read = tonvela::musicxml::ReadMusicXml(QByteArrayView(xml.data(), qsizetype(xml.size())));
        // A missing warning counts as failure too: it would mean that the reader reported nothing
        // cut off, and the run would not be measuring the capped case.
        if (read.error != tonvela::musicxml::ReadError::None || read.warnings.isEmpty())
            state.SkipWithError("the measure was not read to the cap");
        // Counts the events in the melody after the cap, not the notes in the file.
        events = read.melody.events.size();
        const tonvela::typeset::SetSong song = tonvela::typeset::SetMelody(read.melody, {});
        benchmark::DoNotOptimize(song);
    }
    state.counters["bytes"] = double(xml.size());
    state.counters["events"] = double(events);
}
BENCHMARK(BM_ReadAndSetOneMeasureOf100000Notes)->Unit(benchmark::kMillisecond);

}  // namespace


// Defines `main`, so it stands outside the unnamed namespace. It creates no Qt application object,
// which the benchmarks that draw do in a `main` of their own.
BENCHMARK_MAIN();
