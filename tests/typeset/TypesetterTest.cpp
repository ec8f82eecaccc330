// The typesetter, mark by mark: which objects a little shorthand becomes and where they
// stand relative to their digits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

#include "typeset/SetSupport.h"
#include "model/MuChar.h"

namespace tonvela::typeset {

using namespace melody;
using namespace shorthand;
namespace {

using namespace testing;
namespace m = metrics;

constexpr double EPS = 1e-9;

using Check = std::function<void(const ObjectView& all, const std::vector<const CMuChar*>& digits)>;

struct MarkCase {
    const char* text;
    std::map<std::string, int> counts;
    Check check;
};

class MarkTable : public ::testing::TestWithParam<MarkCase> {};

TEST_P(MarkTable, SetsTheseObjectsHere) {
    const MarkCase& c = GetParam();
    const SetSong song = SetText(c.text);
    const ObjectView music = Music(song);
    EXPECT_EQ(CountByClass(music), c.counts) << c.text;
    const std::vector<const CMuChar*> digits = Digits(music);
    ASSERT_FALSE(digits.empty()) << c.text;
    for (const CMuChar* digit : digits) {
        EXPECT_EQ(digit->faceName, u"新宋体");
        EXPECT_EQ(digit->cy, m::DIGIT_H);
    }
    if (c.check) c.check(music, digits);
}

template <class T = CMuObj>
std::vector<const T*> Of(const ObjectView& all, std::string_view name) {
    return OfClass<T>(all, name);
}

INSTANTIATE_TEST_SUITE_P(
    Digits, MarkTable,
    ::testing::Values(
        MarkCase{"1", {{"CMuChar", 1}},
                 [](const ObjectView&, const auto& d) {
                     EXPECT_EQ(d[0]->glyph, u'1');
                     EXPECT_EQ(d[0]->cx, m::DIGIT_W);
                     EXPECT_NEAR(d[0]->x, 0.08, EPS);
                 }},
        MarkCase{"0 x", {{"CMuChar", 2}},
                 [](const ObjectView&, const auto& d) {
                     EXPECT_EQ(d[0]->glyph, u'0');
                     EXPECT_EQ(d[1]->glyph, u'X');
                     EXPECT_EQ(d[1]->cx, m::X_W);
                 }},
        // Octave dots above, stacked upward; below, under the digit or its underlines.
        MarkCase{"1''", {{"CMuChar", 1}, {"CMuDot", 2}},
                 [](const ObjectView& all, const auto& d) {
                     const auto dots = Of(all, "CMuDot");
                     for (const CMuObj* dot : dots) EXPECT_NEAR(CentreX(*dot), DigitCentre(*d[0]), EPS);
                     EXPECT_LT(CentreY(*dots[0]) + m::DOT_RADIUS, d[0]->y + m::INK_TOP);
                     EXPECT_NEAR(CentreY(*dots[0]) - CentreY(*dots[1]), m::DOT_PITCH, EPS);
                 }},
        MarkCase{"1,", {{"CMuChar", 1}, {"CMuDot", 1}},
                 [](const ObjectView& all, const auto& d) {
                     const CMuObj& dot = *Of(all, "CMuDot")[0];
                     EXPECT_NEAR(CentreX(dot), DigitCentre(*d[0]), EPS);
                     EXPECT_GT(CentreY(dot) - m::DOT_RADIUS, d[0]->y + m::INK_BOTTOM);
                 }},
        MarkCase{"s1,,", {{"CMuChar", 1}, {"CMuDot", 2}, {"CMuLine", 2}},
                 [](const ObjectView& all, const auto&) {
                     double lowestLine = 0;
                     for (const CMuObj* line : Of(all, "CMuLine")) lowestLine = std::max(lowestLine, CentreY(*line));
                     for (const CMuObj* dot : Of(all, "CMuDot")) EXPECT_GT(CentreY(*dot) - m::DOT_RADIUS, lowestLine);
                 }},
        // The augmentation dot right of the digit at its middle.
        MarkCase{"1. 2..", {{"CMuChar", 2}, {"CMuDot", 3}},
                 [](const ObjectView& all, const auto& d) {
                     const auto dots = Of(all, "CMuDot");
                     EXPECT_NEAR(CentreY(*dots[0]), d[0]->y + m::INK_MIDDLE, EPS);
                     EXPECT_GT(CentreX(*dots[0]), Right(*d[0]));
                     EXPECT_LT(CentreX(*dots[0]), d[1]->x);
                     EXPECT_GT(CentreX(*dots[2]), CentreX(*dots[1]));
                 }},
        // Sharps and flats small at the upper left; a natural as its drawn sign.
        MarkCase{"#1 b2", {{"CMuChar", 4}},
                 [](const ObjectView& all, const auto& d) {
                     const CMuChar* sharp = CharsOf(all, u'\u266F').at(0);
                     const CMuChar* flat = CharsOf(all, u'\u266D').at(0);
                     EXPECT_LE(Right(*sharp), d[0]->x);
                     EXPECT_LE(Right(*flat), d[1]->x);
                     EXPECT_GE(flat->x, Right(*d[0]));
                     EXPECT_LT(sharp->cy, m::DIGIT_H);
                     EXPECT_LE(sharp->y, d[0]->y);
                     EXPECT_LT(Bottom(*sharp), d[0]->y + m::INK_BOTTOM);
                 }},
        MarkCase{"n4", {{"CMuChar", 1}, {"CMuNature", 1}},
                 [](const ObjectView& all, const auto& d) {
                     const CMuObj& natural = *Of(all, "CMuNature")[0];
                     EXPECT_LE(Right(natural), d[0]->x);
                     EXPECT_LT(natural.cy, m::DIGIT_H);
                 }}));

INSTANTIATE_TEST_SUITE_P(
    Durations, MarkTable,
    ::testing::Values(
        // Dashes at the digits' middle height, one per beat.
        MarkCase{"1 - - -", {{"CMuChar", 1}, {"CMuHoldline", 3}},
                 [](const ObjectView& all, const auto& d) {
                     double x = Right(*d[0]);
                     for (const CMuObj* dash : Of(all, "CMuHoldline")) {
                         EXPECT_NEAR(CentreY(*dash), d[0]->y + m::INK_MIDDLE, EPS);
                         EXPECT_GT(dash->x, x);
                         x = Right(*dash);
                     }
                 }},
        // One continuous underline per beat group.
        MarkCase{"q1 q2", {{"CMuChar", 2}, {"CMuLine", 1}},
                 [](const ObjectView& all, const auto& d) {
                     const CMuObj& line = *Of(all, "CMuLine")[0];
                     EXPECT_LE(line.x, d[0]->x + m::UNDERLINE_INSET + EPS);
                     EXPECT_GE(Right(line), Right(*d[1]) - EPS);
                     EXPECT_GT(CentreY(line), d[0]->y + m::INK_BOTTOM);
                     EXPECT_LT(CentreY(line), d[0]->y + m::INK_BOTTOM + 0.004);
                 }},
        // The longest line nearest the digits: the 16th's second line only under it.
        MarkCase{"q1. s2", {{"CMuChar", 2}, {"CMuDot", 1}, {"CMuLine", 2}},
                 [](const ObjectView& all, const auto& d) {
                     const auto lines = Of(all, "CMuLine");
                     const CMuObj* upper = CentreY(*lines[0]) < CentreY(*lines[1]) ? lines[0] : lines[1];
                     const CMuObj* lower = upper == lines[0] ? lines[1] : lines[0];
                     EXPECT_LE(upper->x, d[0]->x + m::UNDERLINE_INSET + EPS);
                     EXPECT_GE(lower->x, Right(*d[0]));
                     EXPECT_NEAR(CentreY(*lower) - CentreY(*upper), m::UNDERLINE_PITCH, EPS);
                 }},
        MarkCase{"q1 q2 q3 q4", {{"CMuChar", 4}, {"CMuLine", 2}}, {}},
        MarkCase{"q1 q2 | q3 q4", {{"CMuChar", 4}, {"CMuLine", 2}, {"CMuBar", 1}}, {}},
        MarkCase{"q1 1 q2", {{"CMuChar", 3}, {"CMuLine", 2}}, {}},
        MarkCase{"q1 q0 q2 q3", {{"CMuChar", 4}, {"CMuLine", 2}}, {}},
        MarkCase{"6/8 q1 q2 q3 q4 q5 q6", {{"CMuChar", 6}, {"CMuLine", 2}}, {}},
        MarkCase{"3/8 q1 q2 q3", {{"CMuChar", 3}, {"CMuLine", 1}}, {}},
        MarkCase{"12/8 s1 s2 q3 q4 q5 s6 s7 s1 s2 s3 s4", {{"CMuChar", 11}, {"CMuLine", 6}}, {}},
        // A tuplet stays one group, its figure over an arc.
        MarkCase{"3[ q1 q2 q3 ]", {{"CMuChar", 4}, {"CMuLine", 1}, {"CMuLegato", 1}},
                 [](const ObjectView& all, const auto& d) {
                     const CMuObj& arc = *Of(all, "CMuLegato")[0];
                     const CMuChar* figure = CharsOf(all, u'3').at(1) == d[2] ? CharsOf(all, u'3').at(0) : CharsOf(all, u'3').at(1);
                     EXPECT_LT(figure->cy, m::DIGIT_H);
                     EXPECT_NEAR(CentreX(*figure), CentreX(arc), 1e-6);
                     EXPECT_LT(Bottom(*figure), CentreY(arc) + EPS);
                 }},
        // Long notes written as halves and wholes print as digits and dashes.
        MarkCase{"1 - - - | 2 -", {{"CMuChar", 2}, {"CMuHoldline", 4}, {"CMuBar", 1}}, {}}));

INSTANTIATE_TEST_SUITE_P(
    Signs, MarkTable,
    ::testing::Values(
        MarkCase{"1/4 1 | 2 || 3 |.", {{"CMuChar", 3}, {"CMuBar", 3}, {"CMuEnd", 1}},
                 [](const ObjectView& all, const auto& d) {
                     for (const CMuObj* bar : Of(all, "CMuBar")) {
                         EXPECT_LT(bar->y, d[0]->y + m::INK_TOP);
                         EXPECT_GT(Bottom(*bar), d[0]->y + m::INK_BOTTOM);
                     }
                     const auto bars = Of(all, "CMuBar");
                     EXPECT_GT(bars[0]->x, Right(*d[0]));
                     EXPECT_LT(Right(*bars[0]), d[1]->x);
                 }},
        MarkCase{"1/4 |: 1 :| 2 :|: 3", {{"CMuChar", 3}, {"CMuLloop", 2}, {"CMuRloop", 2}}, {}},
        // Ties and slurs arch over the notes from digit to digit.
        MarkCase{"1~ 1 ( 2 3 )", {{"CMuChar", 4}, {"CMuLegato", 2}},
                 [](const ObjectView& all, const auto& d) {
                     const auto arcs = Of(all, "CMuLegato");
                     EXPECT_NEAR(arcs[0]->x, DigitCentre(*d[0]), EPS);
                     EXPECT_NEAR(Right(*arcs[0]), DigitCentre(*d[1]), EPS);
                     EXPECT_NEAR(arcs[1]->x, DigitCentre(*d[1]), EPS);
                     EXPECT_NEAR(Right(*arcs[1]), DigitCentre(*d[3]), EPS);
                     // The slur over the tie's end goes above it.
                     EXPECT_LT(Bottom(*arcs[1]), Bottom(*arcs[0]));
                     for (const CMuObj* arc : arcs) EXPECT_LT(Bottom(*arc), d[0]->y + m::INK_TOP);
                 }},
        MarkCase{"1 \\fermata 2 \\breath 3", {{"CMuChar", 3}, {"CMuHold", 1}, {"CMuBreath", 1}},
                 [](const ObjectView& all, const auto& d) {
                     const CMuObj& hold = *Of(all, "CMuHold")[0];
                     EXPECT_NEAR(CentreX(hold), DigitCentre(*d[0]), EPS);
                     EXPECT_LT(hold.y, d[0]->y);
                     const CMuObj& breath = *Of(all, "CMuBreath")[0];
                     EXPECT_GE(breath.x, Right(*d[1]));
                     EXPECT_LE(Right(breath), d[2]->x);
                 }},
        // Grace notes: smaller digits before their note, with their own underlines.
        MarkCase{"g[12] 3", {{"CMuChar", 3}, {"CMuLine", 2}},
                 [](const ObjectView& all, const auto& d) {
                     ASSERT_EQ(d.size(), 1u);
                     const auto ones = CharsOf(all, u'1');
                     const auto twos = CharsOf(all, u'2');
                     ASSERT_EQ(ones.size(), 1u);
                     EXPECT_LT(ones[0]->cy, m::DIGIT_H);
                     EXPECT_LE(Right(*ones[0]), twos[0]->x + EPS);
                     EXPECT_LE(Right(*twos[0]), d[0]->x);
                     EXPECT_LT(ones[0]->y, d[0]->y);
                 }}));

// Grace notes after a note: small, raised, right of the digit and its dots (or its dash),
// with their own accidentals, octave dots and underlines, before what follows the note.
INSTANTIATE_TEST_SUITE_P(
    AfterGraces, MarkTable,
    ::testing::Values(
        MarkCase{"3 a[12]", {{"CMuChar", 3}, {"CMuLine", 2}},
                 [](const ObjectView& all, const auto& d) {
                     ASSERT_EQ(d.size(), 1u);
                     const auto small = SmallDigits(all);
                     ASSERT_EQ(small.size(), 2u);
                     EXPECT_EQ(small[0]->glyph, u'1');
                     EXPECT_EQ(small[1]->glyph, u'2');
                     EXPECT_GT(small[0]->x, Right(*d[0]));
                     EXPECT_LE(Right(*small[0]), small[1]->x + EPS);
                     EXPECT_LT(small[0]->y, d[0]->y);
                     // Their two 16th lines under them only, above where the note's own would be.
                     for (const CMuObj* line : Of(all, "CMuLine")) {
                         EXPECT_GE(line->x, small[0]->x - EPS);
                         EXPECT_LE(Right(*line), Right(*small[1]) + EPS);
                         EXPECT_GT(CentreY(*line), small[0]->y + m::SMALL_INK_BOTTOM);
                         EXPECT_LT(CentreY(*line), d[0]->y + m::INK_BOTTOM);
                     }
                 }},
        // After the augmentation dot: the grace's sharp, its digit and its octave dot; the
        // next note right of them, the note's underline running on under them.
        MarkCase{"q3. a[#1'] q4", {{"CMuChar", 4}, {"CMuDot", 2}, {"CMuLine", 3}},
                 [](const ObjectView& all, const auto& d) {
                     ASSERT_EQ(d.size(), 2u);
                     const auto small = SmallDigits(all);
                     ASSERT_EQ(small.size(), 1u);
                     const auto dots = Of(all, "CMuDot");
                     ASSERT_EQ(dots.size(), 2u);
                     const CMuObj* aug = dots[0]->cx == m::DOT_BOX ? dots[0] : dots[1];
                     const CMuObj* octave = aug == dots[0] ? dots[1] : dots[0];
                     const CMuChar* sharp = CharsOf(all, u'\u266F').at(0);
                     EXPECT_GT(sharp->x, CentreX(*aug) + m::DOT_RADIUS);
                     EXPECT_LE(Right(*sharp), small[0]->x + EPS);
                     EXPECT_LT(sharp->cy, m::ACC_H);
                     EXPECT_NEAR(CentreX(*octave), small[0]->x + m::SMALL_INK_CENTRE, EPS);
                     EXPECT_LT(CentreY(*octave), small[0]->y + m::SMALL_INK_TOP);
                     EXPECT_GE(d[1]->x, Right(*small[0]) + m::INK_GAP - EPS);
                     const auto lines = Of(all, "CMuLine");
                     EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                             [&](const CMuObj* l) { return l->x < d[0]->x + m::UNDERLINE_INSET + EPS &&
                                                                           Right(*l) > d[1]->x; }),
                               1);
                 }},
        // After a held note the graces follow its dash, before the bar line; a dot below.
        MarkCase{"1 - a[2,] |", {{"CMuChar", 2}, {"CMuHoldline", 1}, {"CMuLine", 2}, {"CMuDot", 1}, {"CMuBar", 1}},
                 [](const ObjectView& all, const auto&) {
                     const auto small = SmallDigits(all);
                     ASSERT_EQ(small.size(), 1u);
                     const CMuObj& dash = *Of(all, "CMuHoldline").at(0);
                     const CMuObj& bar = *Of(all, "CMuBar").at(0);
                     const CMuObj& dot = *Of(all, "CMuDot").at(0);
                     EXPECT_GT(small[0]->x, Right(dash));
                     EXPECT_LT(Right(*small[0]), bar.x);
                     EXPECT_NEAR(CentreX(dot), small[0]->x + m::SMALL_INK_CENTRE, EPS);
                     for (const CMuObj* line : Of(all, "CMuLine")) EXPECT_GT(CentreY(dot), CentreY(*line));
                 }},
        // The last notes of a song, with no main note after them.
        MarkCase{"1 2 a[3]", {{"CMuChar", 3}, {"CMuLine", 2}},
                 [](const ObjectView& all, const auto& d) {
                     const auto small = SmallDigits(all);
                     ASSERT_EQ(small.size(), 1u);
                     EXPECT_EQ(small[0]->glyph, u'3');
                     EXPECT_GT(small[0]->x, Right(*d[1]));
                 }},
        MarkCase{"3 a[1] | 4", {{"CMuChar", 3}, {"CMuLine", 2}, {"CMuBar", 1}},
                 [](const ObjectView& all, const auto& d) {
                     const auto small = SmallDigits(all);
                     ASSERT_EQ(small.size(), 1u);
                     EXPECT_GT(small[0]->x, Right(*d[0]));
                     EXPECT_LT(Right(*small[0]), Of(all, "CMuBar").at(0)->x);
                 }},
        MarkCase{"g[5] 3 a[1]", {{"CMuChar", 3}, {"CMuLine", 4}},
                 [](const ObjectView& all, const auto& d) {
                     const auto small = SmallDigits(all);
                     ASSERT_EQ(small.size(), 2u);
                     EXPECT_EQ(small[0]->glyph, u'5');
                     EXPECT_LT(Right(*small[0]), d[0]->x);
                     EXPECT_GT(small[1]->x, Right(*d[0]));
                 }},
        // The breath mark after the graces; after a held note, after its dash.
        MarkCase{"3 a[1] \\breath 4", {{"CMuChar", 3}, {"CMuLine", 2}, {"CMuBreath", 1}},
                 [](const ObjectView& all, const auto& d) {
                     const CMuObj& breath = *Of(all, "CMuBreath").at(0);
                     EXPECT_GE(breath.x, Right(*SmallDigits(all).at(0)));
                     EXPECT_LE(Right(breath), d[1]->x);
                 }},
        MarkCase{"1 - \\breath 2", {{"CMuChar", 2}, {"CMuHoldline", 1}, {"CMuBreath", 1}},
                 [](const ObjectView& all, const auto& d) {
                     const CMuObj& breath = *Of(all, "CMuBreath").at(0);
                     EXPECT_GE(breath.x, Right(*Of(all, "CMuHoldline").at(0)));
                     EXPECT_LE(Right(breath), d[1]->x);
                 }},
        // A tie over a note with high after-graces arches over their dots.
        MarkCase{"1~ 1 a[2'']", {{"CMuChar", 3}, {"CMuLegato", 1}, {"CMuDot", 2}, {"CMuLine", 2}},
                 [](const ObjectView& all, const auto&) {
                     const CMuObj& arc = *Of(all, "CMuLegato").at(0);
                     for (const CMuObj* dot : Of(all, "CMuDot")) EXPECT_LT(Bottom(arc), CentreY(*dot) - m::SMALL_DOT_RADIUS);
                 }},
        // Grace notes after a note take no syllable.
        MarkCase{"1 a[2] 3\nL: 你 好", {{"CMuChar", 5}, {"CMuLine", 2}},
                 [](const ObjectView& all, const auto& d) {
                     EXPECT_NEAR(CentreX(*CharsOf(all, u'你').at(0)), DigitCentre(*d[0]), EPS);
                     EXPECT_NEAR(CentreX(*CharsOf(all, u'好').at(0)), DigitCentre(*d[1]), EPS);
                 }}));

// Chords within a note's or dash's time stand on the chord row between its column and the
// next, at the share of the way that their offset is of its length; the spacing keeps all
// chord names apart.
void ExpectChordsApart(const std::vector<ChordRun>& chords) {
    for (std::size_t i = 1; i < chords.size(); ++i) {
        EXPECT_EQ(chords[i].y, chords[0].y) << Utf8(chords[i].text);
        EXPECT_GE(chords[i].left, chords[i - 1].right + m::CHORD_GAP - EPS) << Utf8(chords[i].text);
    }
}

INSTANTIATE_TEST_SUITE_P(
    ChordTimes, MarkTable,
    ::testing::Values(
        MarkCase{"\"Am\" \"E\"@1/8 1 2", {{"CMuChar", 5}},
                 [](const ObjectView& all, const auto& d) {
                     const auto chords = ChordRuns(all);
                     ASSERT_EQ(chords.size(), 2u);
                     EXPECT_EQ(chords[0].text, u"Am");
                     EXPECT_NEAR(chords[0].left, d[0]->x, EPS);
                     EXPECT_EQ(chords[1].text, u"E");
                     EXPECT_NEAR(chords[1].left, (d[0]->x + d[1]->x) / 2, EPS);
                     ExpectChordsApart(chords);
                 }},
        // An eighth into a dotted quarter: a third of the way.
        MarkCase{"\"C\" \"G\"@1/8 1. q2", {{"CMuChar", 4}, {"CMuDot", 1}, {"CMuLine", 1}},
                 [](const ObjectView& all, const auto& d) {
                     const auto chords = ChordRuns(all);
                     ASSERT_EQ(chords.size(), 2u);
                     EXPECT_NEAR(chords[1].left, d[0]->x + (d[1]->x - d[0]->x) / 3, EPS);
                 }},
        // Over a dash: a quarter long, between it and the next note.
        MarkCase{"\"C\" 1 \"G\"@1/8 - 2", {{"CMuChar", 4}, {"CMuHoldline", 1}},
                 [](const ObjectView& all, const auto& d) {
                     const auto chords = ChordRuns(all);
                     ASSERT_EQ(chords.size(), 2u);
                     const CMuObj& dash = *Of(all, "CMuHoldline").at(0);
                     const double dashAnchor = CentreX(dash) - m::DIGIT_CENTRE;
                     EXPECT_NEAR(chords[1].left, (dashAnchor + d[1]->x) / 2, EPS);
                 }},
        // Long names a 32nd apart in 16ths: the notes move apart until no name touches the next.
        MarkCase{"\"Cmaj7\" \"Gmaj7\"@1/32 s1 \"Dm7\" s2", {{"CMuChar", 15}, {"CMuLine", 2}},
                 [](const ObjectView& all, const auto& d) {
                     const auto chords = ChordRuns(all);
                     ASSERT_EQ(chords.size(), 3u);
                     EXPECT_EQ(chords[1].text, u"Gmaj7");
                     EXPECT_NEAR(chords[1].left, (d[0]->x + d[1]->x) / 2, EPS);
                     EXPECT_NEAR(chords[2].left, d[1]->x, EPS);
                     ExpectChordsApart(chords);
                 }},
        // The last note's chord stands on the way to where a next note would come.
        MarkCase{"1 \"G\"@1/8 2", {{"CMuChar", 3}},
                 [](const ObjectView& all, const auto& d) {
                     const auto chords = ChordRuns(all);
                     ASSERT_EQ(chords.size(), 1u);
                     EXPECT_GT(chords[0].left, Right(*d[1]));
                     EXPECT_LT(chords[0].left, d[1]->x + m::QUARTER_SLOT);
                 }}));

// Where an arc ends over a grace note: over its small digit's ink.
double SmallCentre(const CMuChar& grace) { return grace.x + m::SMALL_INK_CENTRE; }

// Slurs on grace notes arch from the grace digit to the note they reach, above both.
INSTANTIATE_TEST_SUITE_P(
    GraceSlurs, MarkTable,
    ::testing::Values(
        MarkCase{"g[5(] 3)", {{"CMuChar", 2}, {"CMuLine", 2}, {"CMuLegato", 1}},
                 [](const ObjectView& all, const auto& d) {
                     const CMuObj& arc = *Of(all, "CMuLegato").at(0);
                     const CMuChar& grace = *SmallDigits(all).at(0);
                     EXPECT_NEAR(arc.x, SmallCentre(grace), EPS);
                     EXPECT_NEAR(Right(arc), DigitCentre(*d[0]), EPS);
                     EXPECT_LT(Bottom(arc), grace.y + m::SMALL_INK_TOP);
                 }},
        MarkCase{"3 a[q7(] 1')", {{"CMuChar", 3}, {"CMuLine", 1}, {"CMuDot", 1}, {"CMuLegato", 1}},
                 [](const ObjectView& all, const auto& d) {
                     const CMuObj& arc = *Of(all, "CMuLegato").at(0);
                     EXPECT_NEAR(arc.x, SmallCentre(*SmallDigits(all).at(0)), EPS);
                     EXPECT_NEAR(Right(arc), DigitCentre(*d[1]), EPS);
                     EXPECT_LT(Bottom(arc), CentreY(*Of(all, "CMuDot").at(0)) - m::DOT_RADIUS);
                 }},
        MarkCase{"3( a[1)]", {{"CMuChar", 2}, {"CMuLine", 2}, {"CMuLegato", 1}},
                 [](const ObjectView& all, const auto& d) {
                     const CMuObj& arc = *Of(all, "CMuLegato").at(0);
                     EXPECT_NEAR(arc.x, DigitCentre(*d[0]), EPS);
                     EXPECT_NEAR(Right(arc), SmallCentre(*SmallDigits(all).at(0)), EPS);
                 }},
        MarkCase{"1( g[5)] 3", {{"CMuChar", 3}, {"CMuLine", 2}, {"CMuLegato", 1}},
                 [](const ObjectView& all, const auto& d) {
                     const CMuObj& arc = *Of(all, "CMuLegato").at(0);
                     EXPECT_NEAR(arc.x, DigitCentre(*d[0]), EPS);
                     EXPECT_NEAR(Right(arc), SmallCentre(*SmallDigits(all).at(0)), EPS);
                 }},
        // Between two grace notes, too close for an arc: widened about their middle.
        MarkCase{"g[5( 3)] 1", {{"CMuChar", 3}, {"CMuLine", 2}, {"CMuLegato", 1}},
                 [](const ObjectView& all, const auto&) {
                     const CMuObj& arc = *Of(all, "CMuLegato").at(0);
                     const auto small = SmallDigits(all);
                     EXPECT_NEAR(CentreX(arc), (SmallCentre(*small[0]) + SmallCentre(*small[1])) / 2, EPS);
                     EXPECT_NEAR(arc.cx, m::ARC_MIN_W, EPS);
                 }},
        // Nested: the grace note's short slur inside the long one, which goes above it.
        MarkCase{"1( g[5(] 3) 2)", {{"CMuChar", 4}, {"CMuLine", 2}, {"CMuLegato", 2}},
                 [](const ObjectView& all, const auto& d) {
                     auto arcs = Of(all, "CMuLegato");
                     ASSERT_EQ(arcs.size(), 2u);
                     std::sort(arcs.begin(), arcs.end(), [](const CMuObj* a, const CMuObj* b) { return a->cx < b->cx; });
                     EXPECT_NEAR(arcs[0]->x, SmallCentre(*SmallDigits(all).at(0)), EPS);
                     EXPECT_NEAR(Right(*arcs[0]), DigitCentre(*d[1]), EPS);
                     EXPECT_NEAR(arcs[1]->x, DigitCentre(*d[0]), EPS);
                     EXPECT_NEAR(Right(*arcs[1]), DigitCentre(*d[2]), EPS);
                     EXPECT_LT(Bottom(*arcs[1]), Bottom(*arcs[0]));
                 }}));

INSTANTIATE_TEST_SUITE_P(
    Texts, MarkTable,
    ::testing::Values(
        // Chord names above the note, starting at its digit; flats and sharps as signs.
        MarkCase{"\"Bb7\" 1 \"F#m\" 2", {{"CMuChar", 8}},
                 [](const ObjectView& all, const auto& d) {
                     const CMuChar* b = CharsOf(all, u'B').at(0);
                     EXPECT_NEAR(b->x, d[0]->x, EPS);
                     EXPECT_LE(Bottom(*b), d[0]->y);
                     EXPECT_EQ(CharsOf(all, u'\u266D').size(), 1u);
                     EXPECT_EQ(CharsOf(all, u'\u266F').size(), 1u);
                     EXPECT_NEAR(CharsOf(all, u'F').at(0)->x, d[1]->x, EPS);
                 }},
        MarkCase{"1 ^\"rit\" _\"慢\"", {{"CMuChar", 5}},
                 [](const ObjectView& all, const auto& d) {
                     EXPECT_LE(Bottom(*CharsOf(all, u'r').at(0)), d[0]->y);
                     EXPECT_GT(CharsOf(all, u'慢').at(0)->y, d[0]->y + m::INK_BOTTOM);
                 }},
        // Lyrics centred under their notes.
        MarkCase{"1 q2 q3\nL: 你 好 啊", {{"CMuChar", 6}, {"CMuLine", 1}},
                 [](const ObjectView& all, const auto& d) {
                     const char16_t words[] = u"你好啊";
                     for (int i = 0; i < 3; ++i) {
                         const CMuChar* c = CharsOf(all, words[i]).at(0);
                         EXPECT_NEAR(CentreX(*c), DigitCentre(*d[static_cast<std::size_t>(i)]), EPS);
                         EXPECT_GT(c->y, d[0]->y + m::DIGIT_H);
                     }
                 }}));

// Underlines by written type, one per halving below a quarter and at most five (a 128th
// and anything shorter); the octave dots below and the lyrics move down with them. Built
// in code: the shorthand writes nothing shorter than a 32nd, MusicXML does.
struct UnderlineCase {
    Fraction written;
    int lines;
};

class UnderlineTable : public ::testing::TestWithParam<UnderlineCase> {};

TEST_P(UnderlineTable, TwoNotesOfABeatShareOneLinePerLevelWithTheirDotsAndLyricsBelow) {
    const UnderlineCase& c = GetParam();
    Note note;
    note.written = c.written;
    note.octave = -2;
    Melody melody;
    melody.events = {note, note};
    melody.verses = {Verse{u"", {Syllable{u"啊"}, Syllable{u"哦"}}}};
    const SetSong song = SetMelody(melody, {});
    const ObjectView music = Music(song);
    const auto digits = Digits(music);
    ASSERT_EQ(digits.size(), 2u);
    auto lines = OfClass(music, "CMuLine");
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(c.lines)) << c.written.num << "/" << c.written.den;
    std::sort(lines.begin(), lines.end(), [](const CMuObj* a, const CMuObj* b) { return a->y < b->y; });
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const double depth = m::INK_BOTTOM + m::UNDERLINE_FIRST + static_cast<double>(i) * m::UNDERLINE_PITCH;
        EXPECT_NEAR(CentreY(*lines[i]) - digits[0]->y, depth, EPS);
        EXPECT_NEAR(lines[i]->x, digits[0]->x + m::UNDERLINE_INSET, EPS);
        EXPECT_NEAR(Right(*lines[i]), Right(*digits[1]), EPS);
    }
    const auto dots = OfClass(music, "CMuDot");
    ASSERT_EQ(dots.size(), 4u);
    double lowestDot = 0;
    for (const CMuObj* dot : dots) {
        EXPECT_GT(CentreY(*dot) - m::DOT_RADIUS, CentreY(*lines.back())) << "an octave dot on an underline";
        lowestDot = std::max(lowestDot, Bottom(*dot));
    }
    for (char16_t syllable : {u'啊', u'哦'}) {
        const auto found = CharsOf(music, syllable);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_GT(found[0]->y, lowestDot) << "a syllable over the octave dots";
    }
}

INSTANTIATE_TEST_SUITE_P(Durations, UnderlineTable,
                         ::testing::Values(UnderlineCase{{1, 8}, 1}, UnderlineCase{{1, 16}, 2}, UnderlineCase{{1, 32}, 3},
                                           UnderlineCase{{1, 64}, 4}, UnderlineCase{{1, 128}, 5},
                                           UnderlineCase{{1, 256}, 5}));

// A grace note takes its underlines by its written type too, small, above its note's.
TEST(Typesetter, A128thGraceNoteHasFiveSmallUnderlines) {
    Note grace;
    grace.grace = true;
    grace.written = {1, 128};
    Melody melody;
    melody.events = {grace, Note{}};
    const SetSong song = SetMelody(melody, {});
    const ObjectView music = Music(song);
    const auto digits = Digits(music);
    ASSERT_EQ(digits.size(), 1u);
    const auto lines = OfClass(music, "CMuLine");
    ASSERT_EQ(lines.size(), 5u);
    for (const CMuObj* line : lines) {
        EXPECT_LT(Right(*line), digits[0]->x);
        EXPECT_LT(CentreY(*line), digits[0]->y + m::INK_BOTTOM);
    }
}

Note GraceNote(int degree, bool after) {
    Note grace;
    grace.degree = degree;
    grace.grace = true;
    grace.graceAfter = after;
    grace.written = {1, 16};
    return grace;
}

// At most MAX_GRACES after one note (a melody from elsewhere may hold more), all before
// the bar line that follows them.
TEST(Typesetter, AtMostMaxGracesFollowANote) {
    Melody melody;
    melody.events.push_back(Note{});
    for (int i = 0; i < 10; ++i) melody.events.push_back(GraceNote(1 + i % 7, true));
    melody.events.push_back(Bar{});
    melody.events.push_back(Note{});
    const SetSong song = SetMelody(melody, {});
    const ObjectView music = Music(song);
    const auto digits = Digits(music);
    ASSERT_EQ(digits.size(), 2u);
    const auto small = SmallDigits(music);
    ASSERT_EQ(small.size(), MAX_GRACES);
    for (std::size_t g = 0; g < small.size(); ++g) EXPECT_EQ(small[g]->glyph, u'1' + static_cast<char16_t>(g % 7));
    EXPECT_GT(small.front()->x, Right(*digits[0]));
    const auto bars = OfClass(music, "CMuBar");
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_LT(Right(*small.back()), bars[0]->x);
}

// A bar longer than a line breaks between notes; where a line ends on a note's grace note,
// its octave dot stays within the margin too.
TEST(Typesetter, AGraceNoteEndingALineKeepsItsDotsWithinTheMargin) {
    std::string text = "free ";
    for (int i = 0; i < 40; ++i) text += "5 a[6'] ";
    const SetSong song = SetText(text);
    const ObjectView music = Music(song);
    EXPECT_EQ(SmallDigits(music).size(), 40u);
    EXPECT_GT(song.blocks.size(), 2u);
    for (const CMuObj* o : music) {
        EXPECT_GE(o->x, 0.08 - EPS) << ClassOf(*o);
        EXPECT_LE(Right(*o), 0.92 + EPS) << ClassOf(*o);
    }
}

// Grace notes marked as following a note, with no note before them, lead to the next one.
TEST(Typesetter, GracesAfterNothingStandBeforeTheNextNote) {
    Melody melody;
    melody.events = {Bar{}, GraceNote(5, true), Note{}};
    const SetSong song = SetMelody(melody, {});
    const ObjectView music = Music(song);
    const auto digits = Digits(music);
    const auto small = SmallDigits(music);
    ASSERT_EQ(digits.size(), 1u);
    ASSERT_EQ(small.size(), 1u);
    EXPECT_LT(Right(*small[0]), digits[0]->x);
}

// An ending that closes on a note covers the grace notes after it.
TEST(Typesetter, AnEndingCoversTheGraceNotesAfterItsLastNote) {
    Melody melody;
    melody.events = {Note{}, VoltaStart{u"1."}, Note{}, GraceNote(2, true), GraceNote(3, true), VoltaEnd{}, Note{}};
    const SetSong song = SetMelody(melody, {});
    const ObjectView music = Music(song);
    const auto brackets = OfClass(music, "CMuPara");
    ASSERT_EQ(brackets.size(), 1u);
    const auto small = SmallDigits(music);
    ASSERT_EQ(small.size(), 2u);
    EXPECT_GE(Right(*brackets[0]), Right(*small[1]));
    EXPECT_LT(Right(*brackets[0]), Digits(music).at(2)->x);
}

// The lowest dots of grace notes before and after a note, under five small underlines,
// stay above the text below the note and the lyrics.
TEST(Typesetter, TextBelowAndLyricsStandBelowTheDotsOfLowGraceNotes) {
    for (const bool after : {false, true}) {
        Note grace = GraceNote(1, after);
        grace.written = {1, 128};
        grace.octave = -3;
        Note note;
        note.textBelow = u"慢";
        Melody melody;
        melody.events = after ? std::vector<Event>{note, grace} : std::vector<Event>{grace, note};
        melody.verses = {Verse{u"", {Syllable{u"啊"}}}};
        const SetSong song = SetMelody(melody, {});
        const ObjectView music = Music(song);
        const auto dots = OfClass(music, "CMuDot");
        ASSERT_EQ(dots.size(), 3u);
        for (const char16_t below : {u'慢', u'啊'}) {
            const auto found = CharsOf(music, below);
            ASSERT_EQ(found.size(), 1u);
            for (const CMuObj* dot : dots) EXPECT_GE(found[0]->y, Bottom(*dot)) << (after ? "after" : "before");
        }
    }
}

// Slurs from and to grace notes across a line break: the half arcs end at the grace digits.
TEST(Typesetter, AGraceNoteSlurAcrossALineBreakIsSplitAtItsGraceDigit) {
    struct SplitCase {
        const char* text;
        bool toGrace;   // from a note to a grace note, or from a grace note to a note
    };
    for (const auto& [text, toGrace] : {SplitCase{"1 2 3 4( | \\break g[5)] 3 2 1", true},
                                        SplitCase{"1 2 3 4 a[5(] | \\break 3) 2 1", false}}) {
        const SetSong song = SetText(text);
        const ObjectView music = Music(song);
        const auto left = OfClass(music, "CMuLLegato");
        const auto right = OfClass(music, "CMuRLegato");
        ASSERT_EQ(left.size(), 1u) << text;
        ASSERT_EQ(right.size(), 1u) << text;
        const auto digits = Digits(music);
        const auto grace = SmallDigits(music);
        ASSERT_EQ(digits.size(), 7u);
        ASSERT_EQ(grace.size(), 1u);
        EXPECT_NEAR(left[0]->x, toGrace ? DigitCentre(*digits[3]) : SmallCentre(*grace[0]), EPS) << text;
        // The first half stops at its line's last bar line.
        const auto bars = OfClass(music, "CMuBar");
        ASSERT_FALSE(bars.empty());
        EXPECT_NEAR(Right(*left[0]), bars[0]->x, EPS) << text;
        EXPECT_NEAR(right[0]->x, 0.08, EPS) << text;
        const double end = toGrace ? SmallCentre(*grace[0]) : DigitCentre(*digits[4]);
        EXPECT_NEAR(Right(*right[0]), std::max(end, 0.08 + m::SPLIT_ARC_MIN_W), EPS) << text;
        EXPECT_GT(right[0]->y, Bottom(*left[0])) << text;
    }
}

// A slur mark on a grace note left out (past MAX_GRACES) goes to the last one kept, so that
// the slurs around it still pair as written.
TEST(Typesetter, ASlurOnAGraceNoteLeftOutStartsOnTheLastOneKept) {
    Note first, second, third;
    first.slurStart = true;
    second.slurEnd = true;
    third.slurEnd = true;
    Melody melody;
    melody.events.push_back(first);
    for (std::size_t i = 0; i <= MAX_GRACES; ++i) {
        Note grace = GraceNote(2, false);
        grace.slurStart = i == MAX_GRACES;
        melody.events.push_back(grace);
    }
    melody.events.push_back(second);
    melody.events.push_back(third);
    const SetSong song = SetMelody(melody, {});
    const ObjectView music = Music(song);
    const auto digits = Digits(music);
    const auto graces = SmallDigits(music);
    ASSERT_EQ(graces.size(), MAX_GRACES);
    auto arcs = OfClass(music, "CMuLegato");
    ASSERT_EQ(arcs.size(), 2u);
    std::sort(arcs.begin(), arcs.end(), [](const CMuObj* a, const CMuObj* b) { return a->cx < b->cx; });
    EXPECT_NEAR(arcs[0]->x, SmallCentre(*graces.back()), EPS);
    EXPECT_NEAR(Right(*arcs[0]), DigitCentre(*digits[1]), EPS);
    EXPECT_NEAR(arcs[1]->x, DigitCentre(*digits[0]), EPS);
    EXPECT_NEAR(Right(*arcs[1]), DigitCentre(*digits[2]), EPS);
}

// Grace notes before a note that never comes (a melody from elsewhere) follow the last
// note, with their slur.
TEST(Typesetter, GracesBeforeNoNoteFollowTheLastOneWithTheirSlur) {
    Note note;
    note.slurStart = true;
    Note grace = GraceNote(5, false);
    grace.slurEnd = true;
    Melody melody;
    melody.events = {note, grace, Bar{BarKind::Final}};
    const SetSong song = SetMelody(melody, {});
    const ObjectView music = Music(song);
    const auto digits = Digits(music);
    const auto graces = SmallDigits(music);
    ASSERT_EQ(digits.size(), 1u);
    ASSERT_EQ(graces.size(), 1u);
    EXPECT_GT(graces[0]->x, Right(*digits[0]));
    const auto arcs = OfClass(music, "CMuLegato");
    ASSERT_EQ(arcs.size(), 1u);
    EXPECT_NEAR(arcs[0]->x, DigitCentre(*digits[0]), EPS);
    EXPECT_NEAR(Right(*arcs[0]), SmallCentre(*graces[0]), EPS);
}

TimedChord Chord(const char16_t* name, Fraction offset) { return {ParseChordSymbol(name), offset}; }

// A half note from elsewhere prints as a digit and a dash: a chord a quarter in stands over
// the dash, one later between the dash and the next note; two at one time are one text.
TEST(Typesetter, ChordsWithinAHalfNoteStandOverItsDashOrBetween) {
    Note half;
    half.written = {1, 2};
    half.chords = {Chord(u"C", {0, 1}), Chord(u"F", {0, 1}), Chord(u"G", {1, 4}), Chord(u"D", {3, 8})};
    Melody melody;
    melody.events = {half, Note{}};
    const SetSong song = SetMelody(melody, {});
    const ObjectView music = Music(song);
    const auto digits = Digits(music);
    ASSERT_EQ(digits.size(), 2u);
    const auto dashes = OfClass(music, "CMuHoldline");
    ASSERT_EQ(dashes.size(), 1u);
    const double dashAnchor = CentreX(*dashes[0]) - m::DIGIT_CENTRE;
    const auto chords = ChordRuns(music);
    ASSERT_EQ(chords.size(), 3u);
    EXPECT_EQ(chords[0].text, u"C F");
    EXPECT_NEAR(chords[0].left, digits[0]->x, EPS);
    EXPECT_EQ(chords[1].text, u"G");
    EXPECT_NEAR(chords[1].left, dashAnchor, EPS);
    EXPECT_EQ(chords[2].text, u"D");
    EXPECT_NEAR(chords[2].left, (dashAnchor + digits[1]->x) / 2, EPS);
    ExpectChordsApart(chords);
}

// Offsets a melody from elsewhere may hold: past the note's end, at its very start, just
// after it. None is lost; each stands between its note and the next, before the next one's.
TEST(Typesetter, ChordsAtOddOffsetsStayBetweenTheirNoteAndTheNext) {
    for (const Fraction offset : {Fraction{1, 4}, Fraction{7, 1}, Fraction{1, 1024}, Fraction{-1, 8}}) {
        Note first, second;
        first.chords = {Chord(u"C", {0, 1}), Chord(u"G7", offset)};
        second.chords = {Chord(u"Am", {0, 1})};
        Melody melody;
        melody.events = {first, second};
        const SetSong song = SetMelody(melody, {});
        const ObjectView music = Music(song);
        const auto digits = Digits(music);
        ASSERT_EQ(digits.size(), 2u);
        const auto chords = ChordRuns(music);
        const std::string what = std::to_string(offset.num) + "/" + std::to_string(offset.den);
        if (offset.num < 0) {
            ASSERT_EQ(chords.size(), 2u) << what;   // at the note's start, with its chord
            EXPECT_EQ(chords[0].text, u"C G7") << what;
            continue;
        }
        ASSERT_EQ(chords.size(), 3u) << what;
        EXPECT_EQ(chords[1].text, u"G7") << what;
        EXPECT_GT(chords[1].left, digits[0]->x) << what;
        EXPECT_LT(chords[1].left, digits[1]->x) << what;
        EXPECT_NEAR(chords[2].left, digits[1]->x, EPS) << what;
        ExpectChordsApart(chords);
    }
}

// A small song with most marks: header, chord, accidentals, dots, underlines, graces, a
// fermata, slur, breath, tuplet, tie, texts, repeats, a forced break and a labelled verse.
const char* const GOLDEN_SONG = R"(title=小歌
composer=某
1=bE 4/4 4=88
|: "Bb7" 1 q2 q3 #4. q5 | g[#12] 3' \fermata ( 2, b7,, ) \breath 0 | 3[ q1 q2 q3 ] s4 s5 q6 n4 2 | x 0 0 0 :| \break
5~ 5 - - | 6 ^"rit." _"慢" 5 4 3 | 1 - - - |.
L: 1. 月 亮 hap-py 出 来 亮 汪 汪 想 起 我 的 阿 哥 在 深 山
)";

// One line per object: its class, its box rounded to a millionth of the page width, and a
// character's glyph (code and character).
std::string Describe(const SetSong& song) {
    const auto rounded = [](double v) {
        const double r = std::round(v * 1e6) / 1e6;
        char text[32];
        std::snprintf(text, sizeof text, "%.6f", r == 0 ? 0.0 : r);
        return std::string(text);
    };
    std::ostringstream out;
    for (const auto& object : song.objects) {
        out << ClassOf(*object) << ' ' << rounded(object->x) << ' ' << rounded(object->y) << ' ' << rounded(object->cx)
            << ' ' << rounded(object->cy);
        if (const auto* c = dynamic_cast<const CMuChar*>(object.get())) {
            char code[16];
            std::snprintf(code, sizeof code, " U+%04X ", static_cast<unsigned>(c->glyph));
            out << code << Utf8(std::u16string(1, c->glyph));
        }
        out << '\n';
    }
    return out.str();
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The kept description of GOLDEN_SONG as set: a change of the typesetter's output, from a
// change of its code or from a build that computes otherwise, shows here. To accept a
// deliberate change, run this test once with TONVELA_UPDATE_GOLDEN=1 in its environment
//   TONVELA_UPDATE_GOLDEN=1 build/test/tests/typeset/typeset_test --gtest_filter='*Golden*'
// (it rewrites the file and skips), then read the file's diff before committing it.
TEST(Typesetter, TheSameMelodyGivesTheObjectsOfItsKeptGolden) {
    const std::string fresh = Describe(SetText(GOLDEN_SONG));
    if (std::getenv("TONVELA_UPDATE_GOLDEN") != nullptr) {
        std::ofstream(TONVELA_TYPESET_GOLDEN, std::ios::binary) << fresh;
        GTEST_SKIP() << "wrote " << TONVELA_TYPESET_GOLDEN;
    }
    std::ifstream in(TONVELA_TYPESET_GOLDEN, std::ios::binary);
    ASSERT_TRUE(in) << "no golden at " << TONVELA_TYPESET_GOLDEN;
    const std::vector<std::string> kept = Lines(std::string(std::istreambuf_iterator<char>(in), {}));
    const std::vector<std::string> now = Lines(fresh);
    for (std::size_t i = 0; i < std::min(kept.size(), now.size()); ++i)
        ASSERT_EQ(now[i], kept[i]) << "object " << i << " of the golden song";
    EXPECT_EQ(now.size(), kept.size()) << "objects of the golden song";
}

// Setting other songs, on other pages, in between leaves nothing behind: the same melody
// gives exactly the same objects and blocks again.
TEST(Typesetter, TheSameMelodyGivesTheSameObjectsAfterOtherMelodies) {
    const Melody melody = ReadClean(GOLDEN_SONG);
    const SetSong first = SetMelody(melody, {});
    LayoutSettings narrow;
    narrow.marginLeft = narrow.marginRight = 0.3;
    narrow.top = 2.5;
    for (const char* other : {"g[b1,,, n2'''] d3''' \\breath | 12/8 s1 s2 q3 q4 q5 s6 s7 s1 s2 s3 s4",
                              "title=别的歌\nsubtitle=x\n7[ s1 s2 s3 s4 s5 s6 s7 ] 2.. s3 |\nL: 2. 一 二 三 四 五 六 七 八 九"}) {
        SetText(other);
        SetText(other, narrow);
    }
    SetMelody(Melody{}, {});
    const SetSong again = SetMelody(melody, {});

    ASSERT_EQ(again.objects.size(), first.objects.size());
    for (std::size_t i = 0; i < first.objects.size(); ++i) {
        const CMuObj& a = *first.objects[i];
        const CMuObj& b = *again.objects[i];
        ASSERT_EQ(ClassOf(b), ClassOf(a)) << "object " << i;
        EXPECT_TRUE(b.IsEqual(a)) << "object " << i;
        EXPECT_EQ(b.x, a.x) << "object " << i;
        EXPECT_EQ(b.y, a.y) << "object " << i;
        EXPECT_EQ(b.cx, a.cx) << "object " << i;
        EXPECT_EQ(b.cy, a.cy) << "object " << i;
        if (const auto* glyph = dynamic_cast<const CMuChar*>(&a)) {
            EXPECT_TRUE(static_cast<const CMuChar&>(b).IsEqualChar(*glyph)) << "object " << i;
        }
    }
    ASSERT_EQ(again.blocks.size(), first.blocks.size());
    for (std::size_t i = 0; i < first.blocks.size(); ++i) {
        EXPECT_EQ(again.blocks[i].firstObject, first.blocks[i].firstObject);
        EXPECT_EQ(again.blocks[i].endObject, first.blocks[i].endObject);
        EXPECT_EQ(again.blocks[i].top, first.blocks[i].top);
        EXPECT_EQ(again.blocks[i].bottom, first.blocks[i].bottom);
        EXPECT_EQ(again.blocks[i].header, first.blocks[i].header);
    }
    EXPECT_EQ(again.bottom, first.bottom);
}

TEST(Typesetter, StartsWhereItIsToldAndMovesToTheNextPageWhenTheLineDoesNotFit) {
    const Melody melody = ReadClean("1 2 3 4");
    LayoutSettings settings;
    settings.top = 0.5;
    const SetSong middle = SetMelody(melody, settings);
    ASSERT_EQ(middle.blocks.size(), 2u);   // the key and time, and the line
    EXPECT_NEAR(middle.blocks[0].top, 0.5, EPS);

    settings.top = settings.pageHeight - settings.marginBottom - 0.01;
    const SetSong moved = SetMelody(melody, settings);
    for (const SetBlock& block : moved.blocks) EXPECT_GE(block.top, settings.pageHeight + settings.marginTop - EPS);
    EXPECT_NEAR(moved.blocks[0].top, settings.pageHeight + settings.marginTop, EPS);
}

TEST(Typesetter, AHeaderIsNeverLeftAtAPageFootWithoutItsFirstLine) {
    for (const char* text : {"title=Song\n1 2 3 4 | 5 6 7 1' |", "title=Song\ndiagrams=guitar\n\"C\" 1 2 \"G\" 3 4 |"}) {
        const Melody melody = ReadClean(text);
        LayoutSettings settings;
        const SetSong alone = SetMelody(melody, settings);
        ASSERT_GE(alone.blocks.size(), 2u);
        const SetBlock& firstLine = alone.blocks.back();
        const double opening = firstLine.bottom - alone.blocks[0].top;
        // Where the header alone would fit but not its first line, the song starts on the
        // next page; where both fit, it stays.
        const double foot = settings.pageHeight - settings.marginBottom;
        settings.top = foot - opening + alone.blocks[0].bottom - alone.blocks[0].top;
        const SetSong moved = SetMelody(melody, settings);
        EXPECT_NEAR(moved.blocks[0].top, settings.pageHeight + settings.marginTop, EPS) << text;
        for (const SetBlock& block : moved.blocks) EXPECT_GE(block.top, settings.pageHeight + settings.marginTop - EPS);
        settings.top = foot - opening - 0.001;
        const SetSong kept = SetMelody(melody, settings);
        EXPECT_NEAR(kept.blocks[0].top, settings.top, EPS) << text;
        EXPECT_LE(kept.blocks.back().bottom, foot + EPS) << text;
    }
}

TEST(Typesetter, ATieAcrossALineBreakIsSplitIntoItsTwoHalves) {
    const SetSong song = SetText("1 2 3 4~ | \\break 4 3 2 1");
    const ObjectView music = Music(song);
    ASSERT_TRUE(OfClass(music, "CMuLegato").empty());
    const auto left = OfClass(music, "CMuLLegato");
    const auto right = OfClass(music, "CMuRLegato");
    ASSERT_EQ(left.size(), 1u);
    ASSERT_EQ(right.size(), 1u);
    const auto digits = Digits(music);
    ASSERT_EQ(digits.size(), 8u);
    // From the fourth note to the end of its line; from the start of the next to its first.
    EXPECT_NEAR(left[0]->x, DigitCentre(*digits[3]), 1e-9);
    const auto bars = OfClass(music, "CMuBar");
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_NEAR(Right(*left[0]), bars[0]->x, 1e-9);
    EXPECT_LT(Bottom(*left[0]), digits[3]->y + m::INK_TOP);
    EXPECT_NEAR(right[0]->x, 0.08, 1e-9);
    // Over its note, never a stub: at least a digit wide.
    EXPECT_NEAR(Right(*right[0]), std::max(DigitCentre(*digits[4]), 0.08 + m::DIGIT_W), 1e-9);
    EXPECT_LT(Bottom(*right[0]), digits[4]->y + m::INK_TOP);
    EXPECT_GT(digits[4]->y, digits[3]->y);
}

// Endings have no shorthand; a melody from elsewhere may have them.
TEST(Typesetter, AnEndingIsABracketWithItsLabelOverItsNotes) {
    Melody melody;
    Note note;
    melody.events = {note, Bar{}, VoltaStart{u"1."}, note, note, Bar{BarKind::RepeatEnd}, VoltaEnd{}, note};
    const SetSong song = SetMelody(melody, {});
    const ObjectView music = Music(song);
    const auto brackets = OfClass(music, "CMuPara");
    ASSERT_EQ(brackets.size(), 1u);
    const auto digits = Digits(music);
    ASSERT_EQ(digits.size(), 4u);
    EXPECT_LE(brackets[0]->x, digits[1]->x);
    EXPECT_GE(Right(*brackets[0]), Right(*digits[2]));
    EXPECT_LT(Right(*brackets[0]), digits[3]->x);
    EXPECT_LT(Bottom(*brackets[0]), digits[1]->y);
    const auto label = CharsOf(music, u'1');
    ASSERT_EQ(label.size(), 5u);  // four digits and the label's figure
}

// A chord that changes while a note is held stands over the dash it changes on, on the row
// of the note's own chord.
TEST(Typesetter, AChordOverADashStandsOverThatDash) {
    const SetSong song = SetText("\"C\" 1 - \"G7\" - - |");
    const ObjectView music = Music(song);
    const auto c = CharsOf(music, u'C');
    const auto g = CharsOf(music, u'G');
    ASSERT_EQ(c.size(), 1u);
    ASSERT_EQ(g.size(), 1u);
    const auto dashes = OfClass(music, "CMuHoldline");
    ASSERT_EQ(dashes.size(), 3u);
    EXPECT_EQ(g[0]->y, c[0]->y);
    EXPECT_EQ(g[0]->cy, m::CHORD_H);
    // Over the second dash: right of the first, left of the third.
    EXPECT_GT(CentreX(*g[0]), Right(*dashes[0]));
    EXPECT_LT(g[0]->x, dashes[2]->x);
    EXPECT_LT(Bottom(*g[0]), dashes[1]->y);
}

TEST(Typesetter, AnEmptyMelodySetsNothing) {
    const SetSong song = SetMelody(Melody{}, {});
    EXPECT_TRUE(song.objects.empty());
    EXPECT_TRUE(song.blocks.empty());
}

}  // namespace
}  // namespace tonvela::typeset
