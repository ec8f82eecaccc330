// The MIDI writer, read back by the tests' own reader: the tracks, the tempo and metre, the
// notes as the performance plays them, lyrics and chord names in UTF-8, and the limits of
// the format.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <tuple>

#include "melody/UnicodeText.h"
#include "performance/MidiFile.h"
#include "performance/MidiReader.h"
#include "performance/Performance.h"
#include "performance/PerformanceFixtures.h"

namespace tonvela::performance {
namespace {

using test::MidiEvent;
using test::MidiRead;
using test::ReadMidi;
using test::SongOf;

// Writes the performance and reads the bytes back for the tests below. The checks are EXPECT
// because GoogleTest's ASSERT macros need a function that returns void, and this one returns the
// read.
MidiRead WrittenAndRead(const Performance& performance, const MidiOptions& options = {}) {
    MidiRead read = ReadMidi(WriteMidiFile(performance, options));
    EXPECT_EQ(read.error, "");
    EXPECT_EQ(read.format, 1);
    EXPECT_EQ(read.division, TICKS_PER_QUARTER);
    EXPECT_EQ(read.tracks.size(), 2u);
    // A bad read still hands back two tracks, so the callers can index tracks[0] and tracks[1]
    // without running out of bounds.
    if (read.tracks.size() < 2) read.tracks.resize(2);
    return read;
}

// The pointers lead into the caller's track, so that vector must outlive them and stay unchanged
// while they are in use. Events keep their file order.
std::vector<const MidiEvent*> Meta(const std::vector<MidiEvent>& track, std::uint8_t type) {
    std::vector<const MidiEvent*> found;
    for (const MidiEvent& event : track)
        if (event.status == 0xFF && event.metaType == type) found.push_back(&event);
    return found;
}

std::string Text(const MidiEvent& event) { return {event.data.begin(), event.data.end()}; }

// Microseconds per quarter note, highest byte first: 07 A1 20 is 500,000, which is 120 quarters a
// minute. A payload of another size gives 0 instead of being read out of bounds.
std::uint32_t TempoOf(const MidiEvent& event) {
    return event.data.size() == 3 ? std::uint32_t(event.data[0] << 16 | event.data[1] << 8 | event.data[2]) : 0;
}

using NoteTuple = std::tuple<std::int64_t, std::int64_t, int, int>;   // start, length, key, velocity

// The notes of the melody track, paired on and off by key.
std::vector<NoteTuple> NotesOf(const std::vector<MidiEvent>& track) {
    std::vector<NoteTuple> notes;
    // Start tick and velocity of the keys now held. One entry per key is enough, since a release
    // names just the key and could not tell two overlapping strikes apart.
    std::map<int, std::pair<std::int64_t, int>> sounding;
    for (const MidiEvent& event : track) {
        const int kind = event.status & 0xF0;
        if (event.status == 0xFF || (kind != 0x80 && kind != 0x90)) continue;
        EXPECT_EQ(event.status & 0x0F, 0) << "the melody is on channel 1";
        const int key = event.data[0];
        // A note-on of velocity 0 is a release in MIDI, so it must go on to the branch that closes
        // the note.
        if (kind == 0x90 && event.data[1] > 0) {
            EXPECT_FALSE(sounding.count(key)) << "key " << key << " struck while it sounds, at " << event.tick;
            sounding[key] = {event.tick, event.data[1]};
        } else if (auto on = sounding.find(key); on != sounding.end()) {
            notes.emplace_back(on->second.first, event.tick - on->second.first, key, on->second.second);
            sounding.erase(on);
        } else {
            ADD_FAILURE() << "key " << key << " released at " << event.tick << " without being struck";
        }
    }
    // A key left here was struck and not released, and would be missing from the notes returned.
    EXPECT_TRUE(sounding.empty());
    // Notes were added in the order of their releases, so a long note can stand after a shorter
    // one that began later. Sorting by start makes the list comparable with the expected one.
    std::sort(notes.begin(), notes.end());
    return notes;
}

TEST(MidiFileTest, ASongReadsBackAsItsPerformance) {
    const Performance performance =
        Perform(SongOf("1=D 3/4 4=120\n\"D\" 1 2~ 2 | \"A7\" 3( g[4] 5) 6 | 6/8 4=60 q1 q2 q3 q4 q5 q6 :|\nL: 月 亮 出 来 了 ya"));
    MidiOptions options;
    options.title = u"小河淌水";
    const MidiRead read = WrittenAndRead(performance, options);
    const std::vector<MidiEvent>& tempoTrack = read.tracks[0];
    const std::vector<MidiEvent>& melodyTrack = read.tracks[1];

    const auto names = Meta(tempoTrack, 0x03);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(Text(*names[0]), "小河淌水");
    const auto tempos = Meta(tempoTrack, 0x51);
    ASSERT_EQ(tempos.size(), performance.tempos.size());
    for (std::size_t i = 0; i < tempos.size(); ++i) {
        EXPECT_EQ(tempos[i]->tick, performance.tempos[i].tick);
        // The same whole-number division as in the expected file: 60 quarters a minute is
        // 1,000,000 microseconds, and a fraction is dropped.
        EXPECT_EQ(TempoOf(*tempos[i]), 60'000'000u / std::uint32_t(performance.tempos[i].quartersPerMinute));
    }
    EXPECT_EQ(TempoOf(*tempos[0]), 500'000u);
    const auto meters = Meta(tempoTrack, 0x58);
    ASSERT_EQ(meters.size(), 2u);
    EXPECT_EQ(meters[0]->tick, 0);
    // The denominator is stored as a power of two, so 3/4 is 3, 2 and the later 6/8 is 6, 3. The
    // 24 and 8 are MIDI clocks per click and 32nd notes per quarter.
    EXPECT_EQ(meters[0]->data, (std::vector<std::uint8_t>{3, 2, 24, 8}));
    // Two bars of 3/4 come first, each 3 * 480 = 1440 ticks. Playing the song again adds no
    // further metre point.
    EXPECT_EQ(meters[1]->tick, 2880);
    EXPECT_EQ(meters[1]->data, (std::vector<std::uint8_t>{6, 3, 24, 8}));
    EXPECT_EQ(tempoTrack.back().metaType, 0x2F);

    // A piano from the start.
    const auto program = std::find_if(melodyTrack.begin(), melodyTrack.end(), [](const MidiEvent& e) { return e.status == 0xC0; });
    ASSERT_NE(program, melodyTrack.end());
    EXPECT_EQ(program->tick, 0);
    EXPECT_EQ(program->data, (std::vector<std::uint8_t>{0}));

    std::vector<NoteTuple> expected;
    for (const PlayedNote& note : performance.notes) expected.emplace_back(note.start, note.length, note.midi, note.velocity);
    // Sorted as NotesOf sorts, so that notes with equal starts also line up.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(NotesOf(melodyTrack), expected);

    const auto lyrics = Meta(melodyTrack, 0x05);
    ASSERT_EQ(lyrics.size(), performance.lyrics.size());
    for (std::size_t i = 0; i < lyrics.size(); ++i) {
        EXPECT_EQ(lyrics[i]->tick, performance.lyrics[i].tick);
        EXPECT_EQ(Text(*lyrics[i]), melody::Utf16ToUtf8(performance.lyrics[i].text));
    }
    EXPECT_EQ(Text(*lyrics[0]), "月");
    const auto markers = Meta(melodyTrack, 0x06);
    ASSERT_EQ(markers.size(), 4u);   // played twice
    EXPECT_EQ(Text(*markers[0]), "D");
    EXPECT_EQ(Text(*markers[1]), "A7");
    EXPECT_EQ(markers[1]->tick, 1440);
    EXPECT_EQ(melodyTrack.back().metaType, 0x2F);
    // The track may not end before the performance does: the last note is released early, and
    // ending there would drop the remaining time.
    EXPECT_GE(melodyTrack.back().tick, performance.end);
}

// Slurred notes of one pitch end exactly where the next begins: the release must come first
// or the second strike would be cut off at once.
TEST(MidiFileTest, TheSameKeyAgainIsReleasedBeforeItIsStruck) {
    const Performance performance = Perform(SongOf("1( 1 1) |"));
    const MidiRead read = WrittenAndRead(performance);
    std::vector<std::pair<std::int64_t, int>> keys;
    for (const MidiEvent& event : read.tracks[1])
        if ((event.status & 0xF0) == 0x90 || (event.status & 0xF0) == 0x80) keys.push_back({event.tick, event.status & 0xF0});
    // The events are compared in file order, not through NotesOf, because the order within one
    // tick is what matters. The slur holds the first two notes for their full 480 ticks; the last
    // gives up 60 and ends at 1380.
    const std::vector<std::pair<std::int64_t, int>> expected{{0, 0x90},   {480, 0x80},  {480, 0x90},
                                                             {960, 0x80}, {960, 0x90}, {1380, 0x80}};
    EXPECT_EQ(keys, expected);
}

TEST(MidiFileTest, ValuesBeyondTheFormatAreTakenAsTheNearest) {
    Performance performance;
    performance.tempos = {{0, 0}, {480, 100000}};
    // A time signature stores its denominator as a power of two, so 5/3 cannot be written, and
    // free time has no numbers to write.
    performance.meters = {{0, melody::FREE_TIME}, {480, {5, 3}}};
    performance.notes = {{-50, 10, 300, 0, 0}, {MAX_TICKS - 20, 5, -4, 500, 0}};
    performance.end = MAX_TICKS;
    MidiOptions options;
    options.program = 40;
    const MidiRead read = WrittenAndRead(performance, options);
    const auto tempos = Meta(read.tracks[0], 0x51);
    ASSERT_EQ(tempos.size(), 2u);
    EXPECT_EQ(TempoOf(*tempos[0]), 60'000'000u / MIN_TEMPO);
    EXPECT_EQ(TempoOf(*tempos[1]), 60'000'000u / MAX_TEMPO);
    EXPECT_TRUE(Meta(read.tracks[0], 0x58).empty()) << "free time and 5/3 have no time signature";
    // The start of -50 moves to 0 while the length stays 10. Key 300 becomes 127 and -4 becomes 0.
    // Velocity 0 is raised to 1, since a strike of 0 would read as a release, and 500 is lowered
    // to 127.
    const std::vector<NoteTuple> expected{{0, 10, 127, 1}, {MAX_TICKS - 20, 5, 0, 127}};
    EXPECT_EQ(NotesOf(read.tracks[1]), expected);
    const auto program = std::find_if(read.tracks[1].begin(), read.tracks[1].end(), [](const MidiEvent& e) { return e.status == 0xC0; });
    ASSERT_NE(program, read.tracks[1].end());
    EXPECT_EQ(program->data, (std::vector<std::uint8_t>{40}));
}

TEST(MidiFileTest, AnEmptyPerformanceIsAValidFile) {
    // The empty error checked in WrittenAndRead already shows that both tracks close properly,
    // because ReadTrack reports a track without its end event.
    const MidiRead read = WrittenAndRead(Performance{});
    EXPECT_EQ(read.tracks[0].back().metaType, 0x2F);
    EXPECT_TRUE(NotesOf(read.tracks[1]).empty());
}

}  // namespace
}  // namespace tonvela::performance
