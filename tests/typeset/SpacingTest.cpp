// Spacing and line breaking measured on the set objects: the clear gaps between the inks of
// neighbouring notes and between beat groups, the room of short notes against a quarter,
// the room per beat line by line, the bars per line, ragged forced breaks and multi-bar rests.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "typeset/SetSupport.h"

namespace tonvela::typeset {

using namespace melody;
namespace {

using namespace testing;
namespace m = metrics;

constexpr double EPS = 1e-9;
const LayoutSettings PAGE;

bool IsBarSign(const CMuObj& o) {
    const std::string name = ClassOf(o);
    return name == "CMuBar" || name == "CMuEnd" || name == "CMuRloop";
}

// One music line as measured: its bar lines (not the start repeat that opens it), how far
// its last one reaches, and the inks of its notes left to right.
struct SetLineInfo {
    int bars = 0;
    double lastBarRight = 0;
    std::vector<const CMuChar*> digits;
    ObjectView objects;
};

std::vector<SetLineInfo> LinesOf(const SetSong& song) {
    std::vector<SetLineInfo> lines;
    for (const SetBlock& block : song.blocks) {
        if (block.header) continue;
        SetLineInfo line;
        line.objects = BlockObjects(song, block);
        line.digits = Digits(line.objects);
        // The two lines of a double bar are one bar line.
        std::vector<const CMuObj*> signs;
        for (const CMuObj* o : line.objects)
            if (IsBarSign(*o)) signs.push_back(o);
        std::sort(signs.begin(), signs.end(), [](const CMuObj* a, const CMuObj* b) { return a->x < b->x; });
        for (std::size_t i = 0; i < signs.size(); ++i) {
            if (i == 0 || signs[i]->x - signs[i - 1]->x > m::DOUBLE_BAR_GAP + EPS) ++line.bars;
            line.lastBarRight = std::max(line.lastBarRight, Right(*signs[i]));
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

// A set song and its lines as measured: the lines look at the song's objects.
struct MeasuredSong {
    SetSong song;
    std::vector<SetLineInfo> lines;
};

MeasuredSong Measure(std::string_view text) {
    MeasuredSong measured{SetText(text, PAGE), {}};
    measured.lines = LinesOf(measured.song);
    return measured;
}

// The ink of one note: its digit, accidental and dots, the boxes that touch its digit's
// column (left to right: an accidental before it, augmentation dots after it).
struct NoteInk {
    double left = 0, right = 0;
};

std::vector<NoteInk> NoteInks(const SetLineInfo& line) {
    std::vector<NoteInk> inks;
    for (const CMuChar* d : line.digits) inks.push_back({d->x, Right(*d)});
    for (const CMuObj* o : line.objects) {
        const std::string name = ClassOf(*o);
        const CMuChar* c = AsPlainChar(*o);
        const bool accidental = c != nullptr && (c->glyph == u'\u266F' || c->glyph == u'\u266D') && c->cy == m::ACC_H;
        const bool dot = name == "CMuDot" && o->cx == m::DOT_BOX;
        if (!accidental && !dot && name != "CMuNature") continue;
        // Each mark belongs to the note whose digit it stands nearest, left or right.
        NoteInk* owner = nullptr;
        double distance = 1;
        for (NoteInk& ink : inks) {
            const double away = std::max({0.0, ink.left - Right(*o), o->x - ink.right});
            if (away < distance) distance = away, owner = &ink;
        }
        if (owner != nullptr && (accidental || name == "CMuNature" ? o->x < owner->left : true)) {
            owner->left = std::min(owner->left, o->x);
            owner->right = std::max(owner->right, Right(*o));
        }
    }
    return inks;
}

// No note's ink (digit, accidental, octave and augmentation dots) comes closer than half a
// digit's width to the next note's, the faults of short notes in 茉莉花 and La donna è
// mobile among the fixtures.
TEST(Spacing, NotesKeepHalfADigitBetweenTheirInks) {
    struct InkCase {
        const char* name;
        const char* text;
    };
    for (const InkCase& c : {
             InkCase{"茉莉花: 32nd, 32nd, 16th, eighth", "2/4 d2 d3 s2 q5 3 | d2 d3 s2 q5 3 | 5 - |."},
             InkCase{"16th triplets with octave dots", "2/4 3[ s4' s7 s5' ] 3[ s4' s7 s5' ] 1 | 3[ s4' s7 s5' ] 3[ s4' s7 s5' ] 1 |."},
             InkCase{"accidentals and dots", "4/4 s#1 sb2 s#3. d4 s#5 sn6 s#7 sb1' q#1.. d2 #3 |."},
             InkCase{"low octave dots", "4/4 s1,, s2,, s3,, s4,, q5,, q6,, 1 2 |."},
         }) {
        const MeasuredSong linesSong = Measure(c.text);
        const auto& lines = linesSong.lines;
        ASSERT_FALSE(lines.empty()) << c.name;
        for (const SetLineInfo& line : lines) {
            const auto inks = NoteInks(line);
            for (std::size_t i = 1; i < inks.size(); ++i)
                EXPECT_GE(inks[i].left - inks[i - 1].right, m::DIGIT_W / 2 - EPS) << c.name << ", note " << i;
        }
    }
}

// The room of a note: from its digit to the next one in its bar. A 16th keeps at least
// half the room of a quarter of its line, whatever the line's stretch.
TEST(Spacing, ASixteenthKeepsAtLeastHalfTheRoomOfAQuarter) {
    for (const char* text : {"3/4 s1 s2 s3 s4 1 2 |.", "3/4 s1 s2 s3 s4 1 2 | s1 s2 s3 s4 1 2 | s1 s2 s3 s4 1 2 |"
                                                       " s1 s2 s3 s4 1 2 | s1 s2 s3 s4 1 2 | s1 s2 s3 s4 1 2 |"
                                                       " s1 s2 s3 s4 1 2 | s1 s2 s3 s4 1 2 |."}) {
        const MeasuredSong song = Measure(text);
        for (const SetLineInfo& line : song.lines) {
            const auto& d = line.digits;
            ASSERT_EQ(d.size() % 6, 0u) << text;
            for (std::size_t bar = 0; bar < d.size(); bar += 6) {
                const double quarter = d[bar + 5]->x - d[bar + 4]->x;
                for (std::size_t i = bar; i + 1 < bar + 4; ++i) EXPECT_GE(d[i + 1]->x - d[i]->x, quarter / 2 - EPS) << text;
            }
        }
    }
}

// Between the last note of an underline group and the first of the next the gap is
// larger than any gap inside either group.
TEST(Spacing, BeatGroupsStandFurtherApartThanTheNotesInsideThem) {
    struct GroupCase {
        const char* text;
        std::size_t notesPerGroup;
    };
    for (const GroupCase& c : {GroupCase{"2/4 s1 s2 s3 s4 s5 s6 s7 s1' |.", 4}, GroupCase{"2/4 q1 q2 q3 q4 |.", 2},
                               GroupCase{"6/8 q1 q2 q3 q4 q5 q6 |.", 3},
                               GroupCase{"2/4 3[ s1 s2 s3 ] 3[ s4 s5 s6 ] 3[ s1 s2 s3 ] 3[ s4 s5 s6 ] |.", 6},
                               GroupCase{"2/4 d1 d2 d3 d4 d5 d6 d7 d1' s1 s2 s3 s4 |.", 8},
                               // Where characters of one width set the room, the beats still stand apart.
                               GroupCase{"2/4 s1 s2 s3 s4 s5 s6 s7 s1' |.\nL: 春 眠 不 觉 晓 处 处 闻", 4}}) {
        const MeasuredSong song = Measure(c.text);
        ASSERT_EQ(song.lines.size(), 1u) << c.text;
        const auto& d = song.lines[0].digits;
        double inside = 0, between = 1;
        for (std::size_t i = 1; i < d.size(); ++i) {
            const double gap = d[i]->x - Right(*d[i - 1]);
            if (i % c.notesPerGroup == 0) between = std::min(between, gap);
            else inside = std::max(inside, gap);
        }
        EXPECT_GT(between, inside) << c.text;
    }
}

// A syllable keeps a quarter of its height clear of its neighbours; Chinese characters
// never touch, and where the notes have room the lyrics widen nothing.
TEST(Spacing, LyricsKeepAQuarterOfTheirHeightApartAndWidenOnlyWhereTheyNeed) {
    const MeasuredSong linesSong = Measure("2/4 s1 s2 s3 s4 s5 s6 s7 s1' | 1 2 |.\nL: 春 眠 不 觉 晓 处 处 闻 啼 鸟");
        const auto& lines = linesSong.lines;
    ASSERT_EQ(lines.size(), 1u);
    std::vector<const CMuChar*> chars;
    for (const CMuObj* o : lines[0].objects)
        if (const CMuChar* c = AsPlainChar(*o); c != nullptr && c->cy == m::LYRIC_H && c->glyph > 0x4000) chars.push_back(c);
    ASSERT_EQ(chars.size(), 10u);
    for (std::size_t i = 1; i < chars.size(); ++i) EXPECT_GE(chars[i]->x - Right(*chars[i - 1]), m::LYRIC_H / 4 - EPS);
    // The quarters of the second bar are set as without lyrics.
    const MeasuredSong bareSong = Measure("2/4 s1 s2 s3 s4 s5 s6 s7 s1' | 1 2 |.");
        const auto& bare = bareSong.lines;
    const auto& with = lines[0].digits;
    const auto& without = bare[0].digits;
    ASSERT_EQ(with.size(), without.size());
    const double stretchWith = lines[0].lastBarRight, stretchWithout = bare[0].lastBarRight;
    // The sixteenths moved apart for the characters, the quarters' room is theirs as before.
    EXPECT_GT(with[7]->x - with[0]->x, without[7]->x - without[0]->x);
    EXPECT_NEAR((with[9]->x - with[8]->x) / stretchWith * stretchWithout, without[9]->x - without[8]->x, 0.02);
}

// Lines of a song: bars per line and room per beat, the last line and forced breaks too.
struct BreakCase {
    const char* name;
    std::string text;
    double beatsPerBar;
    std::vector<int> forcedAfter;     // bars after which a \break stands
};

std::string Bars(const char* time, int count, const char* bar, const std::vector<int>& breaks = {}) {
    std::string text = time;
    text += ' ';
    for (int i = 1; i <= count; ++i) {
        text += bar;
        text += i == count ? " |." : " |";
        if (std::find(breaks.begin(), breaks.end(), i) != breaks.end()) text += " \\break";
        text += i % 4 == 0 ? "\n" : " ";
    }
    return text;
}

class LineBreakTable : public ::testing::TestWithParam<BreakCase> {};

TEST_P(LineBreakTable, EveryLineHasAboutOneDensityAndAtLeastHalfTheBarsOfTheFullest) {
    const BreakCase& c = GetParam();
    const MeasuredSong linesSong = Measure(c.text);
        const auto& lines = linesSong.lines;
    ASSERT_GE(lines.size(), 2u) << c.name;
    int fullest = 0, bars = 0;
    double densest = 0, sparsest = 1e9;
    std::vector<int> ends;
    for (const SetLineInfo& line : lines) {
        fullest = std::max(fullest, line.bars);
        bars += line.bars;
        ends.push_back(bars);
        const double perBeat = (line.lastBarRight - PAGE.marginLeft) / (line.bars * c.beatsPerBar);
        densest = std::max(densest, perBeat);
        sparsest = std::min(sparsest, perBeat);
    }
    EXPECT_LE(densest, 1.4 * sparsest) << c.name;
    for (std::size_t l = 0; l < lines.size(); ++l) {
        const bool forcedShort = std::find(c.forcedAfter.begin(), c.forcedAfter.end(), ends[l]) != c.forcedAfter.end() ||
                                 (l > 0 && std::find(c.forcedAfter.begin(), c.forcedAfter.end(), ends[l - 1]) != c.forcedAfter.end());
        if (c.forcedAfter.empty() || !forcedShort) {
            EXPECT_GE(2 * lines[l].bars, fullest) << c.name << ", line " << l;
        }
    }
    for (const int forced : c.forcedAfter) EXPECT_NE(std::find(ends.begin(), ends.end(), forced), ends.end()) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Songs, LineBreakTable,
    ::testing::Values(
        BreakCase{"8 bars of 2/4", Bars("2/4", 8, "q1 q2 q3 q4"), 2, {}},
        BreakCase{"20 bars of 2/4, quarters", Bars("2/4", 20, "1 2"), 2, {}},
        BreakCase{"17 bars of 4/4", Bars("4/4", 17, "1 q2 q3 5 q6 q5"), 4, {}},
        BreakCase{"13 bars of 3/4 with sixteenths", Bars("3/4", 13, "s1 s2 s3 s4 5 q6 q5"), 3, {}},
        BreakCase{"a long song with two verses of Chinese lyrics", LongSong(), 4, {}},
        BreakCase{"a forced break after 3 of 12", Bars("4/4", 12, "1 q2 q3 5 q6 q5", {3}), 4, {3}},
        BreakCase{"quarters and eighths mixed",
                  Bars("4/4", 6, "1 2 3 4") + " " + Bars("", 6, "q1 q2 q3 q4 q5 q6 q7 q1'") + Bars("", 6, "1 2 3 4"), 4,
                  {}}),
    [](const auto& info) { return testing::CaseName(info.param.name); });

// 8 bars of 2/4 are two lines of four, not seven and one.
TEST(LineBreaking, EightBarsOfTwoFourAreTwoLinesOfFour) {
    const MeasuredSong linesSong = Measure(Bars("2/4", 8, "q1 q2 q3 q4"));
        const auto& lines = linesSong.lines;
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].bars, 4);
    EXPECT_EQ(lines[1].bars, 4);
}

// A line forced by \break keeps the song's density: it is not stretched to the margin but
// set at the room per beat of the other lines, within 1.4 times that of each.
TEST(LineBreaking, AForcedBreakStaysRaggedAtTheSongsDensity) {
    for (const int forced : {1, 2}) {
        const MeasuredSong song = Measure(Bars("4/4", 12, "1 q2 q3 5 q6 q5", {forced}));
        const auto& lines = song.lines;
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(lines[0].bars, forced);
        // One bar at the song's density is far from the margin; two may reach it.
        if (forced == 1) {
            EXPECT_LT(lines[0].lastBarRight, 1 - PAGE.marginRight - 0.1);
        }
        const double perBeat = (lines[0].lastBarRight - PAGE.marginLeft) / (4 * forced);
        for (std::size_t l = 1; l < lines.size(); ++l) {
            const double other = (lines[l].lastBarRight - PAGE.marginLeft) / (4 * lines[l].bars);
            EXPECT_LE(std::max(perBeat, other), 1.4 * std::min(perBeat, other)) << forced << ", line " << l;
        }
    }
}

// Lines prefer to end where the music rests: of two ways to set seven bars at about one
// density, the one whose first line ends after the bar that ends on a rest.
TEST(LineBreaking, LinesEndWherePhrasesEnd) {
    for (const int rest : {3, 4}) {
        std::string text = "2/4 ";
        for (int bar = 1; bar <= 7; ++bar) text += bar == rest ? "q1 q2 0 | " : "q1 q2 q3 q4 | ";
        const MeasuredSong song = Measure(text);
        ASSERT_EQ(song.lines.size(), 2u) << text;
        EXPECT_EQ(song.lines[0].bars, rest) << text;
    }
}

// Two or more whole-bar rests in a row are one bar with a single 0 and their count over
// it; a lone one, a bar with something on it, a pickup, a break or a bar line other than a
// plain one keeps them apart.
struct RestCase {
    const char* text;
    std::size_t zeros;                 // digits 0 of the note row
    std::vector<std::u16string> counts;
};

class MultiBarRestTable : public ::testing::TestWithParam<RestCase> {};

TEST_P(MultiBarRestTable, RunsOfWholeBarRestsAreOneBarWithTheirCount) {
    const RestCase& c = GetParam();
    const SetSong song = SetText(c.text, PAGE);
    const ObjectView music = Music(song);
    const auto digits = Digits(music);
    std::vector<const CMuChar*> zeros;
    for (const CMuChar* d : digits)
        if (d->glyph == u'0') zeros.push_back(d);
    EXPECT_EQ(zeros.size(), c.zeros) << c.text;
    // The counts: runs of digits at the count's size, each centred over a 0 and clear above it.
    std::vector<std::u16string> counts;
    for (const CMuChar* zero : zeros) {
        std::u16string count;
        double left = 1, right = 0, bottom = 0;
        for (const CMuObj* o : music)
            if (const CMuChar* ch = AsPlainChar(*o); ch != nullptr && ch->cy == m::REST_COUNT_H && ch->glyph >= u'0' &&
                                                     ch->glyph <= u'9' && std::abs(ch->x - zero->x) < m::DIGIT_W * 2) {
                count += ch->glyph;
                left = std::min(left, ch->x);
                right = std::max(right, Right(*ch));
                bottom = std::max(bottom, ch->y + 0.873 * ch->cy);
            }
        if (count.empty()) continue;
        counts.push_back(count);
        EXPECT_NEAR((left + right) / 2, DigitCentre(*zero), 1e-6) << c.text;
        EXPECT_LT(bottom, zero->y + m::INK_TOP) << c.text;
    }
    EXPECT_EQ(counts, c.counts) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Rests, MultiBarRestTable,
    ::testing::Values(RestCase{"4/4 1 2 3 4 | 0 0 0 0 | 0 0 0 0 | 0 0 0 0 | 1 - - - |.", 1, {u"3"}},
                      RestCase{"4/4 1 2 3 4 | 0 0 0 0 | 1 - - - |.", 4, {}},
                      RestCase{"3/4 0 0 0 | 0 0 0 | 1 2 3 |.", 1, {u"2"}},
                      RestCase{"6/8 0 0 0 | 0 0 0 | 1 q2 q3 5 |.", 1, {u"2"}},
                      RestCase{"2/4 q0 q0 q0 q0 | 0 0 | s0 s0 s0 s0 0 | 1 2 |.", 1, {u"3"}},
                      RestCase{"4/4 \"C\" 0 0 0 0 | 0 0 0 0 | 1 2 3 4 |.", 8, {}},
                      RestCase{"4/4 0 0 | 0 0 0 0 | 0 0 0 0 | 1 2 3 4 |.", 3, {u"2"}},
                      RestCase{"4/4 0 0 0 0 || 0 0 0 0 | 0 0 0 0 :| 1 2 3 4 |.", 5, {u"2"}},
                      RestCase{"4/4 0 0 0 0 | \\break 0 0 0 0 | 1 2 3 4 |.", 8, {}},
                      RestCase{"free 0 0 0 0 | 0 0 0 0 | 1 2 3 4 |.", 8, {}},
                      // A jump taken at a bar line keeps that bar line.
                      RestCase{"4/4 0 0 0 0 | \\fine 0 0 0 0 | 0 0 0 0 | 1 2 3 4 |.", 5, {u"2"}},
                      RestCase{"4/4 1 2 3 4 | 0 0 0 0 | 0 0 0 0 | 0 0 0 0 | 0 0 0 0 | 0 0 0 0 | 0 0 0 0 | 0 0 0 0 | 0 0 0 0 |"
                               " 0 0 0 0 | 0 0 0 0 | 0 0 0 0 | 0 0 0 0 | 1 |.",
                               1, {u"12"}},
                      RestCase{"4/4 1 2 3 4 |: [1. 0 0 0 0 | 0 0 0 0 :| ] [2. 1 2 3 4 | ] 0 0 0 0 | 0 0 0 0 |.", 2, {u"2", u"2"}}));

// A multi-bar rest is spaced as one bar of rest, not as the bars it stands for, and an
// ending over it covers it.
TEST(MultiBarRest, TakesTheRoomOfOneBarAndItsEndingCoversIt) {
    const auto barWidth = [](const char* text) {
        const SetSong song = SetText(text, PAGE);
        std::vector<double> bars;
        for (const CMuObj* o : Music(song))
            if (IsBarSign(*o) || ClassOf(*o) == "CMuLloop") bars.push_back(o->x);
        std::sort(bars.begin(), bars.end());
        return bars.size() >= 2 ? bars[1] - bars[0] : 0.0;
    };
    const double eight = barWidth("4/4 1 2 3 4 | 0 0 0 0 | 0 0 0 0 | 0 0 0 0 | 0 0 0 0 | 0 0 0 0 | 0 0 0 0 | 0 0 0 0 | 0 0 0 0 | 1 |.");
    const double one = barWidth("4/4 1 2 3 4 | 0 0 0 0 | 1 |.");
    EXPECT_GT(eight, 0);
    EXPECT_NEAR(eight, one, 1e-9);

    const SetSong song = SetText("4/4 1 2 3 4 | [1. 0 0 0 0 | 0 0 0 0 :| ] 1 2 3 4 |.", PAGE);
    const ObjectView music = Music(song);
    auto brackets = OfClass(music, "CMuPara");   // closed by its hook on this line
    for (const CMuObj* open : OfClass(music, "CMuParal")) brackets.push_back(open);
    ASSERT_EQ(brackets.size(), 1u);
    std::vector<const CMuChar*> zeros;
    for (const CMuChar* d : Digits(music))
        if (d->glyph == u'0') zeros.push_back(d);
    ASSERT_EQ(zeros.size(), 1u);
    EXPECT_LT(brackets[0]->x, zeros[0]->x);
    EXPECT_GT(Right(*brackets[0]), Right(*zeros[0]));
}

}  // namespace
}  // namespace tonvela::typeset
