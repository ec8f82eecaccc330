// Line breaking on its own: stretches of given beats and widths, the lines chosen for them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "typeset/LineBreaking.h"
#include "typeset/SetSupport.h"

namespace tonvela::typeset {
namespace {

// Stretches of equal beats and natural width, the fits of each start as far as `lineWidth`
// holds them (at least one) and no further than a forced break.
struct Song {
    std::vector<Stretch> stretches;
    LineFits fits;
};

Song EvenSong(std::size_t count, double width, double lineWidth, const std::vector<std::size_t>& forced = {},
              const std::vector<std::size_t>& restful = {}) {
    Song song;
    for (std::size_t i = 0; i < count; ++i) {
        Stretch s{2, 3, false};
        for (std::size_t f : forced) s.forced = s.forced || f == i + 1;
        for (std::size_t r : restful)
            if (r == i + 1) s.penalty = 0;
        song.stretches.push_back(s);
    }
    for (std::size_t a = 0; a < count; ++a) {
        song.fits.emplace_back();
        for (std::size_t b = a; b < count; ++b) {
            const double natural = width * static_cast<double>(b - a + 1);
            if (b > a && natural > lineWidth) break;
            song.fits[a].push_back(natural);
            if (song.stretches[b].forced) break;
        }
    }
    return song;
}

struct BreakingCase {
    const char* name;
    Song song;
    double lineWidth;
    std::vector<std::size_t> ends;
};

class BreakingTable : public ::testing::TestWithParam<BreakingCase> {};

TEST_P(BreakingTable, ChoosesTheseLines) {
    const BreakingCase& c = GetParam();
    const LineBreaks breaks = BreakLines(c.song.stretches, c.song.fits, c.lineWidth);
    EXPECT_EQ(breaks.ends, c.ends) << c.name;
    EXPECT_TRUE(std::isfinite(breaks.density) && breaks.density >= 0) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Songs, BreakingTable,
    ::testing::Values(
        // Seven fit, so greedy filling gives 7 + 1; one density gives 4 + 4.
        BreakingCase{"eight that fit seven to a line", EvenSong(8, 0.1, 0.75), 0.75, {4, 8}},
        BreakingCase{"eight that fit five to a line", EvenSong(8, 0.1, 0.55), 0.55, {4, 8}},
        BreakingCase{"nine that fit four", EvenSong(9, 0.1, 0.45), 0.45, {3, 6, 9}},
        BreakingCase{"a song of one line stays one", EvenSong(3, 0.1, 0.45), 0.45, {3}},
        BreakingCase{"forced after the first", EvenSong(9, 0.1, 0.45, {1}), 0.45, {1, 5, 9}},
        BreakingCase{"a stretch wider than the line is a line", EvenSong(3, 0.6, 0.45), 0.45, {1, 2, 3}},
        // Of 4 + 3 and 3 + 4, the one that ends its first line where the music rests.
        BreakingCase{"a rest after the third", EvenSong(7, 0.1, 0.55, {}, {3}), 0.55, {3, 7}},
        BreakingCase{"a rest after the fourth", EvenSong(7, 0.1, 0.55, {}, {4}), 0.55, {4, 7}},
        BreakingCase{"nothing", Song{}, 0.45, {}}),
    [](const auto& info) { return testing::CaseName(info.param.name); });

// Numbers from nowhere (no beats, infinite or NaN beats and widths, a line of no width)
// give lines that cover the song, in order, and a finite density.
TEST(LineBreaking, AnyNumbersGiveLinesThatCoverTheSong) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    for (const double odd : {0.0, nan, inf, -inf, 1e308}) {
        Song song = EvenSong(6, 0.1, 0.45);
        song.stretches[2].beats = odd;
        song.fits[1][0] = odd;
        for (const double width : {0.45, 0.0, nan}) {
            const LineBreaks breaks = BreakLines(song.stretches, song.fits, width);
            ASSERT_FALSE(breaks.ends.empty());
            EXPECT_EQ(breaks.ends.back(), 6u);
            for (std::size_t i = 1; i < breaks.ends.size(); ++i) EXPECT_LT(breaks.ends[i - 1], breaks.ends[i]);
            EXPECT_TRUE(std::isfinite(breaks.density)) << odd << " " << width;
        }
    }
}

}  // namespace
}  // namespace tonvela::typeset
