// Melodies as timed notes: lengths with dots, tuplets and dashes, ties, slurs, grace notes,
// fermatas, breaths, rests, pitches, tempo, lyrics and chords; and damaged melodies.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "melody/UnicodeText.h"
#include "performance/Performance.h"
#include "performance/PerformanceFixtures.h"

namespace tonvela::performance {
namespace {

using namespace melody;
using test::SongOf;

// "start+length:midi" for each note, in order: a failure shows the whole performance.
std::string NotesText(const std::vector<PlayedNote>& notes) {
    std::string text;
    for (const PlayedNote& note : notes) {
        if (!text.empty()) text += ' ';
        text += std::to_string(note.start) + '+' + std::to_string(note.length) + ':' + std::to_string(note.midi);
    }
    return text;
}

// One song and the performance it should give. The end is where the last written length runs out,
// not where the last note falls silent: "1 2 |" sounds until 900 and ends at 960.
struct TimingCase {
    const char* name;
    const char* song;
    const char* notes;   // as NotesText writes them
    std::int64_t end;
};

// At 480 ticks a quarter. A detached note gives up an eighth of its length, at most 60 ticks.
const TimingCase TIMING_CASES[] = {
    {"quarters, detached", "1 2 |", "0+420:60 480+420:62", 960},
    {"dot, eighth and dash", "1. q2 3 - |", "0+660:60 720+210:62 960+900:64", 1920},
    {"sixteenths and a half", "s1 s2 s3 s4 2 - |", "0+105:60 120+105:62 240+105:64 360+105:65 480+900:62", 1440},
    {"triplet of eighths", "3[ q1 q2 q3 ] 4 |", "0+140:60 160+140:62 320+140:64 480+420:65", 960},
    {"seven in the time of four, rounded without drift", "7:4[ q1 q2 q3 q4 q5 q6 q7 ] 1 |",
     "0+120:60 137+120:62 274+120:64 411+121:65 549+120:67 686+120:69 823+120:71 960+420:60", 1440},
    {"tie merges into one note", "1~ 1 2 |", "0+900:60 960+420:62", 1440},
    {"tie over the bar line", "5 - - 1~ | 1 2 - - |", "0+1380:67 1440+900:60 2400+1380:62", 3840},
    {"tie between different pitches is no tie", "1~ 2 |", "0+420:60 480+420:62", 960},
    {"slurred notes are held to the next", "1( 2 3) 4 |", "0+480:60 480+480:62 960+420:64 1440+420:65", 1920},
    {"grace note before the beat takes the note before", "1 g[5] 3 |", "0+368:60 420+60:67 480+420:64", 960},
    {"grace notes at the start take the main note", "g[56] 3 |", "0+60:67 60+60:69 120+315:64", 480},
    {"grace notes after a note take its end", "3 a[12] 4 |", "0+315:64 360+60:60 420+60:62 480+420:65", 960},
    {"grace note after a rest keeps the rest", "0 g[5] 3 |", "420+60:67 480+420:64", 960},
    {"fermata doubles its note", "1 \\fermata 2 |", "0+900:60 960+420:62", 1440},
    {"fermata on a held note", "1 - \\fermata 2 |", "0+1860:60 1920+420:62", 2400},
    {"breath leaves a gap", "1 \\breath 2 |", "0+360:60 480+420:62", 960},
    {"rests and unpitched beats are silent", "0 x 1 |", "960+420:60", 1440},
    {"dash after a rest is more rest", "0 - 1 |", "960+420:60", 1440},
    {"key change", "1=G\n1 1=bE 1 |", "0+420:67 480+420:63", 960},
    {"reference octave", "1=bE5\n1 |", "0+420:75", 480},
    {"a sign holds to the bar line", "#4 4 | 4 |", "0+420:66 480+420:66 960+420:65", 1440},
    {"octave dots", "1' 1, 1'' |", "0+420:72 480+420:48 960+420:84", 1440},
    {"free time", "free\n1 2 3 | 4 |", "0+420:60 480+420:62 960+420:64 1440+420:65", 1920},
    {"repeats played twice", "1 :| 2 |", "0+420:60 480+420:60 960+420:62", 1440},
    {"tie over a change of tempo and metre", "5 - - 1~ | 4=60 3/4 1 2 |", "0+1380:67 1440+900:60 2400+420:62", 2880},
    {"a change after a fermata waits for its hold", "1 \\fermata | 4=60 2 |", "0+900:60 960+420:62", 1440},
};

class TimingTest : public testing::TestWithParam<TimingCase> {};

// A quarter gives up 480 / 8 = 60 ticks and lasts 420, an eighth gives up 30 and lasts 210, and a
// dotted quarter would give up 90 but stops at 60, so it lasts 660. In the seven-note tuplet the
// starts are rounded from exact multiples of 960 / 7, so the fourth note runs from 411 to 549, one
// tick longer than its neighbours, and the next beat still falls on 960.
TEST_P(TimingTest, TimesTheNotes) {
    const Performance performance = Perform(SongOf(GetParam().song));
    // Grace notes change the length that the detaching works on. With one of 60 ticks before the
    // second beat, the first note has 420 ticks left, gives up 52 and lasts 368. Two at the very
    // start push the main note to 120, where 360 ticks less 45 leave 315.
    EXPECT_EQ(NotesText(performance.notes), GetParam().notes);
    EXPECT_EQ(performance.end, GetParam().end);
}

// The case names hold spaces and commas, which GoogleTest does not accept in a test name, so
// TestName makes the name from them. Names must also stay distinct within the suite.
INSTANTIATE_TEST_SUITE_P(Songs, TimingTest, testing::ValuesIn(TIMING_CASES), [](const auto& info) { return test::TestName(info.param.name); });

// A tied pair becomes one note that carries the index of its first event, so four events give
// three notes and index 1 is skipped. The grace note is also played more softly than the note
// before it.
TEST(PerformTest, TiedNotesAndGracesNameTheirEvents) {
    const Melody melody = SongOf("1~ 1 g[5] 2 |");
    const Performance performance = Perform(melody);
    ASSERT_EQ(performance.notes.size(), 3u);
    // 1~ is event 0, its continuation 1, the grace note 2, the 2 event 3.
    EXPECT_EQ(performance.notes[0].event, 0u);
    EXPECT_EQ(performance.notes[1].event, 2u);
    EXPECT_EQ(performance.notes[2].event, 3u);
    EXPECT_LT(performance.notes[1].velocity, performance.notes[0].velocity);
}

TEST(PerformTest, TempoAndItsChangesGiveTheSeconds) {
    const Performance plain = Perform(SongOf("1 2 |"));
    ASSERT_EQ(plain.tempos.size(), 1u);
    EXPECT_EQ(plain.tempos[0].quartersPerMinute, DEFAULT_TEMPO);
    // One quarter is 480 ticks, so it lasts 60 / tempo seconds.
    EXPECT_DOUBLE_EQ(SecondsAt(plain, 480), 60.0 / DEFAULT_TEMPO);

    const Performance changing = Perform(SongOf("4=120\n1 2 4=60 3 4=60 4 | 4=240 5 |"));
    ASSERT_EQ(changing.tempos.size(), 3u);   // the second ♩=60 changes nothing
    // Two quarters of 480 ticks come before the change. The next change falls at 1920, after two
    // more.
    EXPECT_EQ(changing.tempos[1].tick, 960);
    EXPECT_EQ(changing.tempos[1].quartersPerMinute, 60);
    EXPECT_EQ(changing.tempos[2].tick, 1920);
    const Performance held = Perform(SongOf("1 \\fermata | 4=60 2 |"));
    ASSERT_EQ(held.tempos.size(), 2u);
    // The fermata doubles the first quarter to 960 ticks, and the new tempo must wait for that. At
    // 480 it would slow the second half of the held note.
    EXPECT_EQ(held.tempos[1].tick, 960);
    EXPECT_DOUBLE_EQ(SecondsAt(changing, 0), 0.0);
    EXPECT_DOUBLE_EQ(SecondsAt(changing, 960), 1.0);
    EXPECT_DOUBLE_EQ(SecondsAt(changing, 1920), 3.0);
    // The seconds add up piece by piece: 960 ticks at 120 take 1 second, the next 960 at 60 take
    // 2, and the last 480 at 240 take 0.25.
    EXPECT_DOUBLE_EQ(SecondsAt(changing, 2400), 3.25);
}

TEST(PerformTest, SecondsSurviveTemposAPerformanceShouldNotHold) {
    Performance performance;
    // These points are set by hand, without Perform to bound them. Dividing by the tempo of 0
    // would give infinity, so SecondsAt has to limit the values itself; tick 1440 lies beyond all
    // three points.
    performance.tempos = {{0, 0}, {480, -5}, {960, std::numeric_limits<int>::max()}};
    EXPECT_TRUE(std::isfinite(SecondsAt(performance, 1440)));
    // The tempo of 0 counts as MIN_TEMPO, and with no tempo points at all DEFAULT_TEMPO applies.
    EXPECT_DOUBLE_EQ(SecondsAt(performance, 480), 60.0 / MIN_TEMPO);
    EXPECT_DOUBLE_EQ(SecondsAt(Performance{}, 480), 60.0 / DEFAULT_TEMPO);
}

TEST(PerformTest, MetreChangesAtTheirTicks) {
    const Performance performance = Perform(SongOf("3/4\n1 2 3 | 2/4 1 2 | 1 2 |"));
    ASSERT_EQ(performance.meters.size(), 2u);
    EXPECT_EQ(performance.meters[0].time, (TimeSignature{3, 4}));
    // The first bar of 3/4 takes 3 * 480 ticks. The last bar keeps 2/4 and adds no point.
    EXPECT_EQ(performance.meters[1].tick, 1440);
    EXPECT_EQ(performance.meters[1].time, (TimeSignature{2, 4}));
}

TEST(PerformTest, LyricsAndChordsAtTheirNotes) {
    const Performance performance = Perform(SongOf("\"C\" 1 2~ 2 \"G7\" 3 \"Am\"@1/8 - |: 5 :|\nL: 月 亮 出 来"));
    std::vector<std::pair<std::int64_t, std::string>> lyrics, chords;
    for (const TimedText& text : performance.lyrics) lyrics.push_back({text.tick, Utf16ToUtf8(text.text)});
    for (const TimedText& text : performance.chords) chords.push_back({text.tick, Utf16ToUtf8(text.text)});
    // The tied 2 takes no syllable; the repeated 5 takes verse 1's syllable again, as there
    // is no verse 2.
    const std::vector<std::pair<std::int64_t, std::string>> expectedLyrics{
        {0, "月"}, {480, "亮"}, {1440, "出"}, {2400, "来"}, {2880, "来"}};
    // Am belongs to the dash, which begins at 1920. Its offset of 1/8 of a whole note is 240
    // ticks, which gives 2160, in the middle of the held note.
    const std::vector<std::pair<std::int64_t, std::string>> expectedChords{{0, "C"}, {1440, "G7"}, {2160, "Am"}};
    EXPECT_EQ(lyrics, expectedLyrics);
    EXPECT_EQ(chords, expectedChords);
}

// A repeated section sings verse 2 the second time, and a D.C. the last verse; a verse that
// skips a note (_) leaves it silent, and one that has ended leaves it to the verse before.
TEST(PerformTest, EachPassSingsTheNextVerse) {
    // Verse 1 sings the first two notes and verse 2 the repeat, where its _ leaves the note at
    // 1440 without a syllable. Verse 2 has nothing for the 3 at 1920, so verse 1 supplies it. The
    // return from the start at 2400 stays with verse 2 and does not repeat the section, so 3360
    // has the last syllable.
    const Performance performance = Perform(SongOf("|: 1 2 :| 3 \\dc |\nL: 一 二 三\nL: 2. 四 _"));
    std::vector<std::pair<std::int64_t, std::string>> lyrics;
    for (const TimedText& text : performance.lyrics) lyrics.push_back({text.tick, Utf16ToUtf8(text.text)});
    const std::vector<std::pair<std::int64_t, std::string>> expected{
        {0, "一"}, {480, "二"}, {960, "四"}, {1920, "三"}, {2400, "四"}, {3360, "三"}};
    EXPECT_EQ(lyrics, expected);
}

TEST(PerformTest, HyphenatedSyllablesSayTheWordGoesOn) {
    const Performance performance = Perform(SongOf("1 2 3 |\nL: Hal-le lu"));
    ASSERT_EQ(performance.lyrics.size(), 3u);
    // The hyphen stays on the syllable that has more of its word to come; "le" ends the word and
    // has none.
    EXPECT_EQ(performance.lyrics[0].text, u"Hal-");
    EXPECT_EQ(performance.lyrics[1].text, u"le");
}

TEST(PerformTest, SongsPlayOneAfterAnother) {
    const std::vector<Melody> songs{SongOf("4=120 3/4\n1 2 3 |\nL: a b c"), SongOf("1 2 |"), SongOf("4=60\n\"G\" 5 |")};
    const Performance performance = Perform(songs);
    // The songs last 1440, 960 and 480 ticks, so they start at 0, 1440 and 2400 and finish at
    // 2880.
    EXPECT_EQ(NotesText(performance.notes), "0+420:60 480+420:62 960+420:64 1440+420:60 1920+420:62 2400+420:67");
    EXPECT_EQ(performance.end, 2880);
    ASSERT_EQ(performance.tempos.size(), 3u);
    EXPECT_EQ(performance.tempos[1].tick, 1440);
    // The second song names no tempo and goes back to the default instead of keeping the 120 of
    // the first.
    EXPECT_EQ(performance.tempos[1].quartersPerMinute, DEFAULT_TEMPO);
    EXPECT_EQ(performance.tempos[2].tick, 2400);
    // The second song falls back to 4/4. The third is in 4/4 as well, so its start adds no point.
    ASSERT_EQ(performance.meters.size(), 2u);
    EXPECT_EQ(performance.meters[1].tick, 1440);
    EXPECT_EQ(performance.meters[1].time, (TimeSignature{4, 4}));
    ASSERT_EQ(performance.chords.size(), 1u);
    EXPECT_EQ(performance.chords[0].tick, 2400);
    EXPECT_EQ(performance.lyrics.size(), 3u);
    EXPECT_EQ(Perform(std::span<const Melody>{}).end, 0);
}

// A melody from a damaged file: lengths, tuplets and tempos no song holds.
TEST(PerformBoundsTest, DamagedNumbersGiveABoundedPerformance) {
    Note huge;
    // Far more whole notes than MAX_TICKS can hold; turning this into ticks by plain
    // multiplication would overflow 64 bits.
    huge.written = {std::numeric_limits<std::int64_t>::max() / 2, 1};
    Note negative;
    negative.written = {-1, 4};
    Note dotted;
    dotted.dots = 1000;
    Note tiny;
    // This denominator and the one of the next note are so large that their product does not fit
    // in 64 bits, which is what adding the two lengths over a common denominator would need.
    tiny.written = {1, std::numeric_limits<std::int64_t>::max() / 3};
    Note tinier;
    tinier.written = {1, std::numeric_limits<std::int64_t>::max() / 5};
    Melody melody;
    melody.header.tempo = 1;
    // The first tuplet has zero for both its numbers, the second squeezes its notes by an extreme
    // ratio, and the third TupletEnd has no start to close.
    melody.events = {TupletStart{0, 0}, TupletStart{std::numeric_limits<int>::max(), 1}, tiny, tinier, tiny, TupletEnd{},
                     TupletEnd{}, TupletEnd{}, negative, dotted, Note{}, TempoChange{std::numeric_limits<int>::max()},
                     huge, Note{}, huge};
    const Performance performance = Perform(melody);
    EXPECT_EQ(performance.tempos.front().quartersPerMinute, MIN_TEMPO);
    EXPECT_EQ(performance.tempos.back().quartersPerMinute, MAX_TEMPO);
    // The huge notes run into the upper limit, so the performance ends exactly there.
    EXPECT_EQ(performance.end, MAX_TICKS);
    ASSERT_FALSE(performance.notes.empty());
    // Notes may be dropped, but those that remain need a length above zero and must finish within
    // the performance.
    for (const PlayedNote& note : performance.notes) {
        EXPECT_GE(note.start, 0);
        EXPECT_GT(note.length, 0);
        EXPECT_LE(note.start + note.length, performance.end);
    }
    EXPECT_TRUE(std::isfinite(SecondsAt(performance, performance.end)));
}

// Melodies of random notes, grace notes, ties, slurs, fermatas, breaths, dashes, tuplets,
// changes and repeats: whatever the mix, the notes come in start order, each at least a
// tick long and over by the end, and the tempo and metre points in tick order.
TEST(PerformBoundsTest, AnyMixKeepsTheNotesInOrderAndInside) {
    // A fixed seed gives the same 300 melodies on each run, so a failure can be repeated. Adding
    // or reordering a draw changes the melodies that follow.
    std::uint64_t state = 7;
    const auto next = [&](std::uint64_t below) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        // The high bits are used because the low bits of such a generator repeat after short
        // periods. The bound must not be 0, as it is a divisor.
        return (state >> 33) % below;
    };
    for (int round = 0; round < 300; ++round) {
        Melody melody;
        for (int i = 0; i < 60; ++i) {
            // Values 5 to 9 reach the default case, so about half the events are notes.
            switch (next(10)) {
            case 0: melody.events.push_back(Dash{}); break;
            case 1: melody.events.push_back(Bar{BarKind(next(6))}); break;
            // Zeros can be drawn for both tuplet numbers, and starts and ends are not paired, so
            // open, nested and stray ones all occur. Braces fix the order of the two draws, which
            // keeps the sequence the same everywhere.
            case 2: melody.events.push_back(next(2) ? Event{TupletStart{int(next(9)), int(next(9))}} : Event{TupletEnd{}}); break;
            // Tempos run from 0 to 299 and metres from 0/4 to 7/4, so values no song would use are
            // included.
            case 3: melody.events.push_back(next(2) ? Event{TempoChange{int(next(300))}} : Event{TimeChange{{int(next(8)), 4}}}); break;
            case 4: melody.events.push_back(next(2) ? Event{VoltaStart{next(2) ? u"1." : u"2."}} : Event{VoltaEnd{}}); break;
            default: {
                Note note;
                note.degree = int(next(8));
                // Shifting by 0 to 6 gives denominators from 1 to 64, a whole note down to a 64th.
                note.written = {1, std::int64_t(1) << next(7)};
                note.dots = int(next(3));
                note.grace = next(4) == 0;
                // Set just on grace notes; for other notes the second draw is not made.
                note.graceAfter = note.grace && next(2);
                note.tieToNext = next(3) == 0;
                note.slurStart = next(4) == 0;
                note.slurEnd = next(4) == 0;
                note.fermata = next(6) == 0;
                note.breathAfter = next(6) == 0;
                melody.events.push_back(note);
            }
            }
        }
        const Performance performance = Perform(melody);
        for (std::size_t i = 0; i < performance.notes.size(); ++i) {
            const PlayedNote& note = performance.notes[i];
            // ASSERT stops at the first fault, and the round number tells which melody to rebuild.
            ASSERT_GE(note.length, 1) << round;
            ASSERT_LE(note.start + note.length, performance.end) << round;
            if (i > 0) {
                // Equal starts are allowed; a note that starts before the one ahead of it is not.
                ASSERT_LE(performance.notes[i - 1].start, note.start) << round << " note " << i;
            }
            // The event is an index into the melody played, so it has to be below the number of
            // events.
            ASSERT_LT(note.event, melody.events.size());
        }
        // Strictly rising ticks: two changes at one tick must leave a single point, or the tempo
        // there would be ambiguous. The metres below follow the same rule.
        for (std::size_t i = 1; i < performance.tempos.size(); ++i)
            ASSERT_LT(performance.tempos[i - 1].tick, performance.tempos[i].tick) << round;
        for (std::size_t i = 1; i < performance.meters.size(); ++i)
            ASSERT_LT(performance.meters[i - 1].tick, performance.meters[i].tick) << round;
    }
}

TEST(PerformBoundsTest, EmptyMelodyHasTempoAndMetreAndNothingElse) {
    const Performance performance = Perform(Melody{});
    EXPECT_TRUE(performance.notes.empty());
    EXPECT_EQ(performance.end, 0);
    // One point of each is present even without events, so code that reads the first tempo or
    // metre finds one.
    ASSERT_EQ(performance.tempos.size(), 1u);
    ASSERT_EQ(performance.meters.size(), 1u);
}

}  // namespace
}  // namespace tonvela::performance
