// Notes to synthesiser events: frames through tempo changes, keys struck again, values out
// of range, the note sounding at a frame.

#include <gtest/gtest.h>

#include <limits>

#include "sound/NoteSchedule.h"
#include "sound/SoundFixtures.h"

namespace tonvela::sound {
namespace {

using performance::TICKS_PER_QUARTER;
constexpr int RATE = 44100;

TEST(FrameOfTick, FollowsEachTempoFromItsTick) {
    performance::Performance tempos;
    tempos.tempos = {{0, 120}, {2 * TICKS_PER_QUARTER, 60}};
    struct Case {
        std::int64_t tick;
        std::int64_t frame;
    };
    const Case cases[] = {
        {0, 0},
        {TICKS_PER_QUARTER, RATE / 2},              // a quarter at 120
        {2 * TICKS_PER_QUARTER, RATE},              // where the tempo changes
        {3 * TICKS_PER_QUARTER, 2 * RATE},          // a quarter at 60
        {-5, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(FrameOfTick(c.tick, tempos, RATE), c.frame) << c.tick;
}

TEST(FrameOfTick, NoTempoPlaysAtTheDefaultAndANonsenseTempoStillGivesATime) {
    performance::Performance p;
    EXPECT_EQ(FrameOfTick(TICKS_PER_QUARTER, p, RATE), RATE * 60 / performance::DEFAULT_TEMPO);
    for (int tempo : {0, -40}) {
        p.tempos = {{0, tempo}};
        const std::int64_t frame = FrameOfTick(TICKS_PER_QUARTER, p, RATE);
        EXPECT_GT(frame, 0) << tempo;
        EXPECT_LT(frame, std::numeric_limits<std::int64_t>::max() / 4) << tempo;
    }
}

TEST(FrameOfTick, SaturatesInsteadOfOverflowing) {
    performance::Performance slow;
    slow.tempos = {{0, 1}};
    const std::int64_t huge = FrameOfTick(std::numeric_limits<std::int64_t>::max(), slow, RATE);
    EXPECT_GT(huge, 0);
    EXPECT_EQ(huge, FrameOfTick(std::numeric_limits<std::int64_t>::max() / 2, slow, RATE));
}

TEST(ScheduleNotes, EventsInFrameOrderWithEndsBeforeStarts) {
    // Two notes back to back on different keys, and the first key struck again later.
    const auto p = Played({{60, 0, 480}, {64, 480, 480}, {60, 960, 480}});
    const NoteSchedule s = ScheduleNotes(p, RATE);
    const std::vector<std::tuple<std::int64_t, int, int>> expected = {
        {0, 60, 80}, {RATE / 2, 60, 0}, {RATE / 2, 64, 80}, {RATE, 64, 0}, {RATE, 60, 80}, {3 * RATE / 2, 60, 0}};
    ASSERT_EQ(s.events.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(s.events[i].frame, std::get<0>(expected[i])) << i;
        EXPECT_EQ(s.events[i].key, std::get<1>(expected[i])) << i;
        EXPECT_EQ(s.events[i].velocity, std::get<2>(expected[i])) << i;
    }
    EXPECT_EQ(s.endFrame, 3 * RATE / 2 + static_cast<std::int64_t>(RELEASE_SECONDS * RATE));
}

TEST(ScheduleNotes, AKeyStruckWhileItSoundsEndsTheEarlierNoteThere) {
    // Overlapping notes of one key (legato): without the early end, the first note's end
    // would cut the second short.
    const auto p = Played({{67, 0, 960}, {67, 480, 480}});
    const NoteSchedule s = ScheduleNotes(p, RATE);
    ASSERT_EQ(s.events.size(), 4u);
    EXPECT_EQ(s.events[1].frame, RATE / 2);
    EXPECT_EQ(s.events[1].velocity, 0);
    EXPECT_EQ(s.events[2].frame, RATE / 2);
    EXPECT_EQ(s.events[2].velocity, 80);
    EXPECT_EQ(s.events[3].frame, RATE);
}

TEST(ScheduleNotes, BringsValuesIntoMidiRange) {
    performance::Performance p = Played({{200, 0, 0}, {-3, 0, -50}});
    p.notes[0].velocity = 0;
    p.notes[1].velocity = 999;
    const NoteSchedule s = ScheduleNotes(p, RATE);
    for (const SynthEvent& e : s.events) {
        EXPECT_GE(e.key, 0);
        EXPECT_LE(e.key, 127);
        EXPECT_LE(e.velocity, 127);
    }
    // A note without length still sounds for a moment: a start and a later end.
    EXPECT_LT(s.noteStarts[0], s.noteEnds[0]);
    EXPECT_LT(s.noteStarts[1], s.noteEnds[1]);
}

TEST(NoteAt, TheNoteSoundingOrNoneInRests) {
    const auto p = Played({{60, 0, 480}, {62, 960, 480}});  // a quarter's rest between
    const NoteSchedule s = ScheduleNotes(p, RATE);
    struct Case {
        std::int64_t frame;
        std::ptrdiff_t note;
    };
    const Case cases[] = {{0, 0}, {RATE / 2 - 1, 0}, {RATE / 2, -1}, {RATE, 1}, {3 * RATE / 2, -1}, {-1, -1}};
    for (const Case& c : cases) EXPECT_EQ(NoteAt(s, c.frame), c.note) << c.frame;
}

TEST(ScheduleCursor, RendersEveryFrameOnceAndSendsEachEventAtItsFrame) {
    const auto p = Played({{60, 0, 100}, {64, 100, 300}});
    const NoteSchedule s = ScheduleNotes(p, RATE);
    ScheduleCursor cursor(s);
    std::int64_t rendered = 0;
    std::vector<std::int64_t> sentAt;
    // Periods of an odd size, so that events fall inside them.
    while (!cursor.Finished()) {
        const std::int64_t periodStart = rendered;
        cursor.Advance(
            333, [&](const SynthEvent& e) { sentAt.push_back(e.frame == rendered ? e.frame : -1); },
            [&](std::int64_t offset, std::int64_t count) {
                EXPECT_GT(count, 0);
                EXPECT_EQ(offset, rendered - periodStart);
                rendered += count;
            });
    }
    EXPECT_EQ(rendered, cursor.Position());
    ASSERT_EQ(sentAt.size(), s.events.size());
    for (std::size_t i = 0; i < sentAt.size(); ++i) EXPECT_EQ(sentAt[i], s.events[i].frame) << i;
}

}  // namespace
}  // namespace tonvela::sound
