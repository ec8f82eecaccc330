// The playing order: repeats, endings and jumps unrolled as players read them, and bounded
// whatever a damaged melody holds.
#include <gtest/gtest.h>

#include <string>

#include "melody/MelodyRules.h"
#include "performance/Performance.h"
#include "performance/PerformanceFixtures.h"
#include "performance/PlayingOrder.h"

namespace tonvela::performance {
namespace {

using namespace melody;
using test::PlayedDegrees;

// `name` also becomes the test's name through TestName, while `song` is shorthand and `played` is
// what PlayedDegrees must return for it, degrees parted by single spaces.
struct OrderCase {
    const char* name;
    const char* song;
    const char* played;
};

// In "D.C. takes the last ending" the repeat gives 1 2 1 3; after the jump the first ending is
// passed over, which adds 1 3. In "D.S. al Coda" the notes run 1 2 3 4, go back to the segno for 2
// 3, and leave at To Coda for 5.
const OrderCase ORDER_CASES[] = {
    {"no repeats", "1 2 | 3 4 |.", "1 2 3 4"},
    {"repeat from the start", "1 2 | 3 4 :| 5 |.", "1 2 3 4 1 2 3 4 5"},
    {"repeat from a start bar", "1 |: 2 :| 3 |.", "1 2 2 3"},
    {"two repeats back to back", "1 |: 2 :|: 3 :| 4 |.", "1 2 2 3 3 4"},
    {"a repeat after a finished one goes back to its end", "|: 1 :| 2 :| 3 |.", "1 1 2 2 3"},
    {"first and second endings", "|: 1 | [1. 2 :| ] [2. 3 | ] 4 |.", "1 2 1 3 4"},
    {"an ending for two passes", "|: 1 | [\"1, 2\" 2 :| ] [3. 3 | ] 4 |.", "1 2 1 2 1 3 4"},
    {"an ending for a range of passes", "|: 1 | [\"1-3\" 2 :| ] [4. 3 | ] |.", "1 2 1 2 1 2 1 3"},
    {"an ending without a number plays every time", "|: 1 | [x. 2 :| ] 3 |.", "1 2 1 2 3"},
    {"the repeat bar just after the ending", "|: 1 | [1. 2 ] :| [2. 3 ] |.", "1 2 1 3"},
    {"endings of the second section", "|: 1 :| |: 2 | [1. 3 :| ] [2. 4 ] |.", "1 1 2 3 2 4"},
    {"D.C. al Fine", "1 2 \\fine | 3 4 \\dc |.", "1 2 3 4 1 2"},
    {"Fine before any jump is passed", "1 \\fine | 2 |.", "1 2"},
    {"D.C. plays repeats once", "|: 1 :| 2 \\dc |.", "1 1 2 1 2"},
    {"D.C. takes the last ending", "|: 1 | [1. 2 :| ] [2. 3 ] \\dc |.", "1 2 1 3 1 3"},
    {"D.S. al Coda", "1 | \\segno 2 | 3 \\tocoda | 4 \\ds | \\coda 5 |.", "1 2 3 4 2 3 5"},
    {"To Coda before the jump is passed", "1 \\tocoda | 2 | \\coda 3 |.", "1 2 3"},
    {"a coda sign beside To Coda is not the coda", "1 \\tocoda \\coda | 2 \\dc | \\coda 3 |.", "1 2 1 3"},
    {"D.S. without a segno is not taken", "1 2 \\ds | 3 |.", "1 2 3"},
    {"each jump is taken once", "1 \\dc | 2 \\dc |.", "1 1 2 1 2"},
    {"D.C. inside a repeat plays it once more", "|: 1 \\dc :| 2 |.", "1 1 2"},
};

class PlayingOrderTest : public testing::TestWithParam<OrderCase> {};

TEST_P(PlayingOrderTest, PlaysTheNotesInOrder) { EXPECT_EQ(PlayedDegrees(GetParam().song), GetParam().played); }

// GoogleTest wants parameter names that are unique and free of spaces and punctuation. Two
// descriptions that differ only in punctuation would become the same name and clash.
INSTANTIATE_TEST_SUITE_P(Songs, PlayingOrderTest, testing::ValuesIn(ORDER_CASES),
                         [](const auto& info) { return test::TestName(info.param.name); });

// A passage is a half-open range of events, so its length is end minus begin, and an event counts
// again each time it is played. The order of the two ends is checked first, because a reversed
// passage would make the sum meaningless.
std::size_t PlayedEvents(const std::vector<Passage>& order) {
    std::size_t count = 0;
    for (const Passage& passage : order) {
        EXPECT_LE(passage.begin, passage.end);
        count += passage.end - passage.begin;
    }
    return count;
}

Melody Repeated(std::size_t count, const std::vector<Event>& unit) {
    Melody melody;
    for (std::size_t i = 0; i < count; ++i) melody.events.insert(melody.events.end(), unit.begin(), unit.end());
    return melody;
}

// Every D.C. of a damaged melody sends it back to the start once: as many D.C.s as a
// melody holds would play its events billions of times.
TEST(PlayingOrderBoundsTest, JumpsInLoopsStopAtTheCap) {
    // The unit has two events, so half of MAX_EVENTS copies fill the melody up to that limit. With
    // n pairs the runs up to the jumps are 2, 4, 6 and so on to 2n events long, n(n+1) together,
    // before the last run to the end.
    const Melody melody = Repeated(MAX_EVENTS / 2, {Note{}, Jump{JumpKind::DaCapo}});
    const std::vector<Passage> order = PlayingOrder(melody);
    // Equality, not just a bound: the order must fill the cap exactly, so a passage that crosses
    // it has to be cut there and not dropped whole.
    EXPECT_EQ(PlayedEvents(order), MAX_PLAYED_EVENTS);
    const Performance performance = Perform(melody);
    EXPECT_LE(performance.notes.size(), MAX_PLAYED_EVENTS);
    EXPECT_LE(performance.end, MAX_TICKS);
}

TEST(PlayingOrderBoundsTest, HugeEndingNumbersPlayASectionAtMostTheMostPasses) {
    Melody melody;
    // The upper number has twenty digits and is larger than a 64-bit integer can hold, so the
    // label's range has to be limited while it is read, not after.
    melody.events = {Bar{BarKind::RepeatStart}, Note{}, VoltaStart{u"1-99999999999999999999"}, Note{},
                     Bar{BarKind::RepeatEnd}, VoltaEnd{}};
    // |: once, then the note, the ending, its note and :| on every pass, and the ending's end.
    EXPECT_EQ(PlayedEvents(PlayingOrder(melody)), 2 + std::size_t(MAX_PASSES) * 4);
}

// Repeat bars in every ending, endings that never close, ends without starts: whatever the
// order of the marks, the walk ends.
TEST(PlayingOrderBoundsTest, MarksInAnyOrderEnd) {
    const std::vector<Event> marks = {Bar{BarKind::RepeatStart}, Bar{BarKind::RepeatEnd}, Bar{BarKind::RepeatBoth},
                                      VoltaStart{u"1."},         VoltaStart{u"2."},         VoltaEnd{},
                                      Jump{JumpKind::Segno},     Jump{JumpKind::DalSegno},  Jump{JumpKind::ToCoda},
                                      Jump{JumpKind::Coda},      Jump{JumpKind::DaCapo},    Jump{JumpKind::Fine},
                                      Note{}};
    for (std::size_t seed = 1; seed <= 300; ++seed) {
        Melody melody;
        std::size_t state = seed;
        for (int i = 0; i < 40; ++i) {
            // A linear congruential step whose unsigned arithmetic wraps around by definition. The
            // same seed gives the same marks on each run, so the seed printed on failure is enough
            // to repeat a case.
            state = state * 6364136223846793005u + 1442695040888963407u;
            // The low bits of such a generator repeat after short periods, so the index is taken
            // from the bits above the 33rd.
            melody.events.push_back(marks[(state >> 33) % marks.size()]);
        }
        // Only the bound is checked, since a random order of marks has no expected playing order;
        // that the call returns at all is the other half of the test.
        EXPECT_LE(PlayedEvents(PlayingOrder(melody)), MAX_PLAYED_EVENTS) << seed;
    }
}

}  // namespace
}  // namespace tonvela::performance
