// The marks between and under syllables (hyphens centred in the gap of a word, also at a
// line's end; extender lines under held syllables) and the beat groups of an upbeat.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "typeset/LyricMarks.h"
#include "typeset/SetSupport.h"
#include "typeset/TextRun.h"

namespace tonvela::typeset {

using namespace melody;
namespace {

using namespace testing;
namespace m = metrics;

constexpr double EPS = 1e-9;
const LayoutSettings SETTINGS;
const double LINE_LEFT = SETTINGS.marginLeft;
const double LINE_RIGHT = 1.0 - SETTINGS.marginRight;

// The syllables as set, each a run of characters on a lyric row.
using SyllableRun = TextRun;
std::vector<SyllableRun> Syllables(const ObjectView& objects) { return TextRuns(objects, m::LYRIC_H); }

std::vector<const SetBlock*> MusicLines(const SetSong& song) {
    std::vector<const SetBlock*> lines;
    for (const SetBlock& block : song.blocks)
        if (!block.header) lines.push_back(&block);
    return lines;
}

const SyllableRun& Find(const std::vector<SyllableRun>& runs, std::u16string_view text) {
    const auto found = std::find_if(runs.begin(), runs.end(), [&](const SyllableRun& r) { return r.text == text; });
    EXPECT_NE(found, runs.end()) << Utf8(text);
    static const SyllableRun none;
    return found == runs.end() ? none : *found;
}

std::vector<const CMuChar*> Hyphens(const ObjectView& objects) {
    std::vector<const CMuChar*> found;
    for (const CMuChar* c : CharsOf(objects, u'-'))
        if (c->cy <= m::HYPHEN_H) found.push_back(c);
    // A smaller hyphen keeps its stroke's height: by rows, then left to right.
    std::sort(found.begin(), found.end(), [](const CMuChar* a, const CMuChar* b) {
        return std::abs(CentreY(*a) - CentreY(*b)) > EPS ? CentreY(*a) < CentreY(*b) : a->x < b->x;
    });
    return found;
}

// The lines on the lyric rows, below every digit: extenders.
std::vector<const CMuObj*> Extenders(const ObjectView& objects) {
    const auto digits = Digits(objects);
    double lowestDigit = 0;
    for (const CMuChar* d : digits) lowestDigit = std::max(lowestDigit, Bottom(*d));
    std::vector<const CMuObj*> found;
    for (const CMuObj* line : OfClass(objects, "CMuLine"))
        if (line->y > lowestDigit + m::LYRIC_TOP_GAP) found.push_back(line);
    std::sort(found.begin(), found.end(), [](const CMuObj* a, const CMuObj* b) { return a->y != b->y ? a->y < b->y : a->x < b->x; });
    return found;
}

// ---- Hyphens ---------------------------------------------------------------------------------

struct HyphenCase {
    const char* text;
    std::vector<std::pair<const char16_t*, const char16_t*>> words;   // the syllables each hyphen joins, in order
};

class HyphenTable : public ::testing::TestWithParam<HyphenCase> {};

TEST_P(HyphenTable, StandCentredInTheGapOfEachWord) {
    const HyphenCase& c = GetParam();
    const SetSong song = SetText(c.text);
    const ObjectView music = Music(song);
    const auto runs = Syllables(music);
    const auto hyphens = Hyphens(music);
    ASSERT_EQ(hyphens.size(), c.words.size()) << c.text;
    for (std::size_t i = 0; i < hyphens.size(); ++i) {
        const SyllableRun& before = Find(runs, c.words[i].first);
        const SyllableRun& after = Find(runs, c.words[i].second);
        const CMuChar& h = *hyphens[i];
        EXPECT_NEAR(CentreX(h), (before.right + after.left) / 2, EPS) << c.text << " #" << i;
        EXPECT_GE(h.x, before.right - EPS) << c.text << " #" << i;
        EXPECT_LE(Right(h), after.left + EPS) << c.text << " #" << i;
        EXPECT_NEAR(CentreY(h), before.y + m::HYPHEN_DROP + m::HYPHEN_H / 2, EPS) << "on its verse's row";
        EXPECT_GE(h.cy, m::HYPHEN_H * m::HYPHEN_MIN_SCALE - EPS);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Words, HyphenTable,
    ::testing::Values(
        HyphenCase{"1 2 3 4\nL: Hap- py birth- day", {{u"Hap", u"py"}, {u"birth", u"day"}}},
        // Close syllables keep their hyphens (once they vanished): 16ths, and eighths.
        HyphenCase{"s1 s2 s3 s4 s5 s6 s7 s1'\nL: Float- ing sum- mer- time, drift- ed on",
                   {{u"Float", u"ing"}, {u"sum", u"mer"}, {u"mer", u"time,"}, {u"drift", u"ed"}}},
        HyphenCase{"q1 q2 q3 q4\nL: Float- ing sum- mer", {{u"Float", u"ing"}, {u"sum", u"mer"}}},
        // A note skipped inside a word: the hyphen joins the syllables on either side.
        HyphenCase{"3/4 1 2 3 | 4 5 6 |\nL: gent _-ly ten- _ der", {{u"gent", u"ly"}, {u"ten", u"der"}}},
        // Each verse its own; a hyphen after the song's last syllable leads nowhere.
        HyphenCase{"1 2 3\nL: a- b c-\nL: d e- f", {{u"a", u"b"}, {u"e", u"f"}}}));

// A hyphen is never left out: full size where the gap holds it, smaller where it does not
// (its box within the gap, down to half size), always centred and at one stroke height.
TEST(LyricHyphens, ShrinkToTheirGapButNeverVanish) {
    const double full = CharWidth(u'-', m::HYPHEN_H);
    const struct {
        double gap;
        double height;
    } cases[] = {
        {0.05, m::HYPHEN_H},
        {full + m::HYPHEN_ROOM, m::HYPHEN_H},
        {(full + m::HYPHEN_ROOM) * 0.75, m::HYPHEN_H * 0.75},
        {(full + m::HYPHEN_ROOM) * 0.5, m::HYPHEN_H * m::HYPHEN_MIN_SCALE},
        {0.0005, m::HYPHEN_H * m::HYPHEN_MIN_SCALE},
        {0, m::HYPHEN_H * m::HYPHEN_MIN_SCALE},
        {-0.002, m::HYPHEN_H * m::HYPHEN_MIN_SCALE},
    };
    for (const auto& c : cases) {
        const double left = 0.3, lyricY = 0.5;
        const Piece h = HyphenBetween(left, left + c.gap, lyricY);
        EXPECT_EQ(h.ink, Ink::Char);
        EXPECT_EQ(h.glyph, u'-');
        EXPECT_NEAR(h.cy, c.height, EPS) << c.gap;
        EXPECT_NEAR(h.cx, CharWidth(u'-', c.height), EPS) << c.gap;
        EXPECT_NEAR(h.x + h.cx / 2, left + c.gap / 2, EPS) << c.gap;
        EXPECT_NEAR(h.y + h.cy / 2, lyricY + m::HYPHEN_DROP + m::HYPHEN_H / 2, EPS) << c.gap;
        if (c.height > m::HYPHEN_H * m::HYPHEN_MIN_SCALE) {
            EXPECT_LE(h.cx, c.gap + EPS) << c.gap;
        }
    }
}

TEST(LyricHyphens, AWordGoingOnAtTheNextLineKeepsItsHyphenAtThisOnesEnd) {
    const SetSong song = SetText("1 2 3 4 | \\break 5 6 7 1' | \\break 1 2 3 4 |\nL: a b c won- der e f g h i j k-\nL: 2. x y z w- v");
    const std::vector<const SetBlock*> lines = MusicLines(song);
    ASSERT_EQ(lines.size(), 3u);
    const ObjectView first = BlockObjects(song, *lines[0]);
    const auto runs = Syllables(first);
    const auto hyphens = Hyphens(first);
    ASSERT_EQ(hyphens.size(), 2u) << "one after each verse's last syllable";
    for (const auto& [h, word] : {std::pair{hyphens[0], u"won"}, std::pair{hyphens[1], u"w"}}) {
        const SyllableRun& syllable = Find(runs, word);
        EXPECT_GT(h->x, syllable.right - EPS) << Utf8(word);
        EXPECT_LT(h->x, syllable.right + m::HYPHEN_H) << Utf8(word) << ": right after its syllable";
        EXPECT_LE(Right(*h), LINE_RIGHT + EPS);
        EXPECT_NEAR(h->y - syllable.y, m::HYPHEN_DROP, EPS);
    }
    // Nothing before the word's end at the next line's start, and nothing after the song's last syllable.
    EXPECT_TRUE(Hyphens(BlockObjects(song, *lines[1])).empty());
    EXPECT_TRUE(Hyphens(BlockObjects(song, *lines[2])).empty());
}

// Hyphens and extenders stay within the margins, also beside syllables wider than a line
// (pushed back from its end) and holds running over several lines.
TEST(LyricMarks, StayWithinTheMargins) {
    const std::string wide(120, 'w');
    for (const std::string& text : {"1 2 3 | 4 5 6 |\nL: a- \"" + wide + "\"- b- c__ _ _\n",
                                   "1/4 1 | \\break 2 | \\break 3 | \\break 4 |\nL: \"" + wide + "\"__ _ _ _\n",
                                   "s1 s2 s3 s4\nL: x- \"" + wide + "\"- \"" + wide + "\"- y\n"}) {
        const SetSong song = SetText(text);
        for (const CMuObj* o : Music(song)) {
            EXPECT_GE(o->x, LINE_LEFT - EPS) << ClassOf(*o) << " in " << text;
            EXPECT_LE(Right(*o), LINE_RIGHT + EPS) << ClassOf(*o) << " in " << text;
        }
        EXPECT_FALSE(Extenders(Music(song)).empty() && text.find("__") != std::string::npos) << text;
    }
}

// ---- Extenders -------------------------------------------------------------------------------

struct ExtenderCase {
    const char* text;
    std::vector<std::pair<const char16_t*, std::size_t>> held;   // a syllable and the digit its hold ends on
};

class ExtenderTable : public ::testing::TestWithParam<ExtenderCase> {};

TEST_P(ExtenderTable, RunFromTheSyllableToTheEndOfItsLastNote) {
    const ExtenderCase& c = GetParam();
    const SetSong song = SetText(c.text);
    const ObjectView music = Music(song);
    const auto runs = Syllables(music);
    const auto digits = Digits(music);
    const auto lines = Extenders(music);
    ASSERT_EQ(lines.size(), c.held.size()) << c.text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const SyllableRun& syllable = Find(runs, c.held[i].first);
        const CMuObj& line = *lines[i];
        EXPECT_NEAR(line.x, syllable.right + m::EXTENDER_GAP, EPS) << c.text << " #" << i;
        EXPECT_NEAR(Right(line), Right(*digits.at(c.held[i].second)), EPS) << c.text << " #" << i;
        EXPECT_NEAR(CentreY(line), syllable.y + m::EXTENDER_DROP, EPS) << "at the foot of its verse's row";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Holds, ExtenderTable,
    ::testing::Values(
        // Held over two skipped notes; a hold over nothing past its own note draws nothing.
        ExtenderCase{"1 2 3 4 | 5 6 7 1' |\nL: Ah__ _ _ men a__ b", {{u"Ah", 2}}},
        // A rest ends the hold; so does a tied note's end.
        ExtenderCase{"1 2 0 3\nL: Ah__ _ b", {{u"Ah", 1}}},
        ExtenderCase{"1 2~ 2 3\nL: a b__ c", {{u"b", 2}}},
        // Inside a word the hyphen says it: no line.
        ExtenderCase{"1 2 3 4\nL: glo__- _ ri a", {}},
        // Each verse its own line, on its own row.
        ExtenderCase{"1 2 3 4\nL: a__ _ b c\nL: d e__ _ f", {{u"a", 1}, {u"e", 2}}}));

TEST(LyricExtenders, AHoldAcrossALineBreakRunsToTheLinesEndAndOnFromTheNextLinesStart) {
    const SetSong song = SetText("1 2 | \\break 3 4 |\nL: Ah__ _ _ b");
    const std::vector<const SetBlock*> lines = MusicLines(song);
    ASSERT_EQ(lines.size(), 2u);
    const ObjectView first = BlockObjects(song, *lines[0]), second = BlockObjects(song, *lines[1]);
    const auto firstLines = Extenders(first), secondLines = Extenders(second);
    ASSERT_EQ(firstLines.size(), 1u);
    ASSERT_EQ(secondLines.size(), 1u);
    EXPECT_NEAR(firstLines[0]->x, Find(Syllables(first), u"Ah").right + m::EXTENDER_GAP, EPS);
    // To the line's last bar line, not into the margin beyond it.
    const auto bars = OfClass(first, "CMuBar");
    ASSERT_FALSE(bars.empty());
    const double lastBar = Right(**std::max_element(bars.begin(), bars.end(), [](const CMuObj* a, const CMuObj* b) { return Right(*a) < Right(*b); }));
    EXPECT_NEAR(Right(*firstLines[0]), std::min(lastBar, LINE_RIGHT), EPS);
    EXPECT_NEAR(secondLines[0]->x, LINE_LEFT, EPS);
    EXPECT_NEAR(Right(*secondLines[0]), Right(*Digits(second).at(0)), EPS);
}

// ---- Upbeats ---------------------------------------------------------------------------------

struct GroupCase {
    const char* text;
    std::vector<std::pair<std::size_t, std::size_t>> groups;   // the first and last digit under each first-level underline
};

class UpbeatTable : public ::testing::TestWithParam<GroupCase> {};

TEST_P(UpbeatTable, CountsBeatsBackFromTheBarsEnd) {
    const GroupCase& c = GetParam();
    // A short bar inside the song is a warning of the reader, and set all the same.
    const SetSong song = SetMelody(ReadShorthand(c.text).melody, SETTINGS);
    const ObjectView music = Music(song);
    const auto digits = Digits(music);
    std::vector<std::pair<std::size_t, std::size_t>> groups;
    for (const CMuObj* line : OfClass(music, "CMuLine")) {
        if (std::abs(CentreY(*line) - (digits.at(0)->y + m::INK_BOTTOM + m::UNDERLINE_FIRST)) > EPS) continue;
        const auto at = [&](double x) {
            return static_cast<std::size_t>(std::find_if(digits.begin(), digits.end(), [&](const CMuChar* d) { return std::abs(d->x - x) < EPS; }) -
                                            digits.begin());
        };
        const auto last = std::find_if(digits.begin(), digits.end(), [&](const CMuChar* d) { return std::abs(Right(*d) - Right(*line)) < EPS; });
        groups.emplace_back(at(line->x - m::UNDERLINE_INSET), static_cast<std::size_t>(last - digits.begin()));
    }
    std::sort(groups.begin(), groups.end());
    EXPECT_EQ(groups, c.groups) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Bars, UpbeatTable,
    ::testing::Values(
        // One and a half beats: `1 | 1 7`, in 2/4 and 4/4, and after a start repeat.
        GroupCase{"2/4 q1 q1 q7 | q1 q2 q3 q4 |", {{0, 0}, {1, 2}, {3, 4}, {5, 6}}},
        GroupCase{"4/4 q1 q1 q7 | 1 2 3 4 |", {{0, 0}, {1, 2}}},
        GroupCase{"2/4 |: q1 q1 q7 | 1 2 :|", {{0, 0}, {1, 2}}},
        GroupCase{"3/4 s5 s6 q1 s2 s3 | 1 - - |", {{0, 1}, {2, 4}}},
        // An eighth before 6/8: alone, and the next bar in its two halves.
        GroupCase{"6/8 q5 | q1 q2 q3 q4 q5 q6 |", {{0, 0}, {1, 3}, {4, 6}}},
        // A full first bar, and a song of one unclosed bar, count from the start.
        GroupCase{"2/4 q1 q1 q7 q6 | 1 2 |", {{0, 1}, {2, 3}}},
        GroupCase{"2/4 q1 q1 q7", {{0, 1}, {2, 2}}},
        // Only the first bar is an upbeat: a short bar later counts from its start.
        GroupCase{"2/4 1 2 | q1 q1 q7 | 1 2 |", {{2, 3}, {4, 4}}}));

}  // namespace
}  // namespace tonvela::typeset
