// The marks over the notes, measured on the set objects: chord names and their gaps, the
// band of texts above the line, arcs and their halves at line breaks, endings, tuplet
// figures and labels, the fermata.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "typeset/SetSupport.h"
#include "model/MuChar.h"

namespace tonvela::typeset {

using namespace melody;
namespace {

using namespace testing;
namespace m = metrics;

constexpr double EPS = 1e-9;
constexpr double LEFT = 0.08;   // the default margins
constexpr double RIGHT = 0.92;

struct Box {
    double left, top, right, bottom;
};
Box BoxOf(const CMuObj& o) { return {o.x, o.y, o.x + o.cx, o.y + o.cy}; }
Box BoxOf(const ChordRun& run, double height) { return {run.left, run.y, run.right, run.y + height}; }

// The music lines, one view each.
std::vector<ObjectView> Lines(const SetSong& song) {
    std::vector<ObjectView> lines;
    for (const SetBlock& block : song.blocks)
        if (!block.header) lines.push_back(BlockObjects(song, block));
    return lines;
}

std::vector<const CMuObj*> Arcs(const ObjectView& objects) {
    std::vector<const CMuObj*> arcs;
    for (const char* name : {"CMuLegato", "CMuLLegato", "CMuRLegato"})
        for (const CMuObj* o : OfClass(objects, name)) arcs.push_back(o);
    return arcs;
}

// The characters of the texts above the notes (changes, jump marks, a note's own text),
// by runs of touching characters, left to right.
struct AboveRun {
    std::u16string text;
    Box box;
};
std::vector<AboveRun> AboveTexts(const ObjectView& objects) {
    const auto digits = Digits(objects);
    const double digitTop = digits.empty() ? 0 : digits.front()->y;
    std::vector<const CMuChar*> chars;
    for (const CMuObj* o : objects)
        if (const CMuChar* c = AsPlainChar(*o); c != nullptr && c->cy == m::TEXT_H && c->y < digitTop) chars.push_back(c);
    std::sort(chars.begin(), chars.end(), [](const CMuChar* a, const CMuChar* b) { return a->x < b->x; });
    std::vector<AboveRun> runs;
    for (const CMuChar* c : chars) {
        if (runs.empty() || std::abs(runs.back().box.right - c->x) > EPS) runs.push_back({u"", BoxOf(*c)});
        runs.back().text += c->glyph;
        runs.back().box.right = Right(*c);
    }
    return runs;
}

// What stands below the texts over a line: digits and their dots, bar lines, arcs and
// their figures, fermatas.
std::vector<Box> MarksBelowTexts(const ObjectView& objects) {
    std::vector<Box> boxes;
    for (const CMuChar* d : Digits(objects)) boxes.push_back(BoxOf(*d));
    for (const CMuChar* d : SmallDigits(objects)) boxes.push_back(BoxOf(*d));
    for (const CMuObj* a : Arcs(objects)) boxes.push_back(BoxOf(*a));
    for (const char* name : {"CMuBar", "CMuLloop", "CMuRloop", "CMuEnd", "CMuHold"})
        for (const CMuObj* o : OfClass(objects, name)) boxes.push_back(BoxOf(*o));
    for (const CMuObj* dot : OfClass(objects, "CMuDot"))   // a dot's ink, a seventh of its box
        boxes.push_back({CentreX(*dot) - dot->cx / 7, CentreY(*dot) - dot->cx / 7, CentreX(*dot) + dot->cx / 7,
                         CentreY(*dot) + dot->cx / 7});
    return boxes;
}

// A chord name's characters: L the letters' size, s a sign beside them, x the smaller
// extension, z a sign in it.
double HeightOf(char size) {
    switch (size) {
    case 'L': return m::CHORD_H;
    default: return m::CHORD_SMALL_H;
    }
}

TEST(MarksLayout, ChordNamesJoinTheirSignsAndSetLongExtensionsSmallAndRaised) {
    struct ChordCase {
        const char* text;
        std::u16string printed;
        const char* sizes;
    };
    for (const ChordCase& c : {ChordCase{"\"Bb7\" 1", u"B♭7", "LsL"}, ChordCase{"\"F#m7\" 1", u"F♯m7", "LsLL"},
                               ChordCase{"\"Ebm7b5\" 1", u"E♭m7♭5", "LsLLsL"},
                               ChordCase{"\"Bb7(addb9)\" 1", u"B♭7(add♭9)", "LsLxxxxzxx"},
                               ChordCase{"\"C7(b9)/E\" 1", u"C7(♭9)/E", "LLxzxxLL"},
                               ChordCase{"\"Cadd9\" 1", u"Cadd9", "Lxxxx"}, ChordCase{"\"N.C.\" 1", u"N.C.", "LLLL"}}) {
        SCOPED_TRACE(c.text);
        const SetSong song = SetText(c.text);
        const ObjectView music = Music(song);
        const auto runs = ChordRuns(music);
        ASSERT_EQ(runs.size(), 1u);
        EXPECT_EQ(Utf8(runs[0].text), Utf8(c.printed));
        std::vector<const CMuChar*> chars;
        for (const CMuObj* o : music)
            if (const CMuChar* ch = AsPlainChar(*o); ch != nullptr && IsChordChar(*ch)) chars.push_back(ch);
        ASSERT_EQ(chars.size(), c.printed.size());
        for (std::size_t i = 0; i < chars.size(); ++i) {
            EXPECT_NEAR(chars[i]->cy, HeightOf(c.sizes[i]), EPS) << i;
            // One text: each box from the one before, all on one top, so the smaller stand raised.
            if (i > 0) {
                EXPECT_NEAR(chars[i]->x, Right(*chars[i - 1]), EPS) << i;
            }
            EXPECT_EQ(chars[i]->y, chars[0]->y) << i;
            // A sign is no wider than a letter beside it, never the square cell it once had.
            if (c.sizes[i] == 's' || c.sizes[i] == 'z') {
                EXPECT_LT(chars[i]->cx, 0.6 * m::CHORD_H) << i;
            }
        }
    }
}

// A chord name wider than the widest text is cut between characters, never inside a pair of
// surrogates, and stays within the line.
TEST(MarksLayout, AChordNameTooWideIsCutBetweenWholeCharacters) {
    std::u16string wide;
    for (int i = 0; i < 40; ++i) wide += u"\U0001D11E";
    Note note;
    note.chords = {{ChordSymbol{0, 0, u"", 0, 0, wide}, {0, 1}}};
    Melody melody;
    melody.events = {note, Bar{BarKind::Final}};
    const SetSong song = SetMelody(melody, {});
    const auto runs = ChordRuns(Music(song));
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_GT(runs[0].text.size(), 0u);
    EXPECT_LT(runs[0].text.size(), wide.size());
    EXPECT_EQ(runs[0].text.size() % 2, 0u);
    EXPECT_LE(runs[0].right, RIGHT + EPS);
    EXPECT_GE(runs[0].left, LEFT - EPS);
}

// Songs whose chord names crowd: short notes under long names, chords within a note's time,
// ties and slurs over high notes, a tuplet's arc and figure.
const char* const CROWDED_CHORDS[] = {
    "\"Ebm7b5\" s1 \"Ab7(addb9)\" s2 \"Dbmaj7\" s3 \"Gb\" s4 \"B7\" q5 \"E\" q6 | \"C#m7\" s1' s2' s3' s4' 5 6 |",
    "\"C\" 1''~ \"G7\" 1'' ( 2'' 3'' ) | \"Am\" 3[ q5' q6' q7' ] \"F#m7b5\" 4'' - 3 | \"Bbmaj7\" 1 \"Eb\" - \"Ab\" - \"Db\" - |",
    "\"C\" 1 \"G\" - \"Am\" - \"F\" - | \"Bb7(addb9)\" 2 \"Ebmaj7\" - \"Abm\" - \"Dbsus4\" - | \\break "
    "\"F#\" 5'~ 5' - - | \"B\" 5' ( 6' 7' 1'' ) |",
};

TEST(MarksLayout, ChordNamesKeepClearOfEachOtherAndOfTheArcsOnOneLevel) {
    for (const char* text : CROWDED_CHORDS) {
        SCOPED_TRACE(text);
        const SetSong song = SetText(text);
        for (const ObjectView& line : Lines(song)) {
            const auto chords = ChordRuns(line);
            ASSERT_FALSE(chords.empty());
            const auto arcs = Arcs(line);
            for (std::size_t i = 0; i < chords.size(); ++i) {
                SCOPED_TRACE(Utf8(chords[i].text));
                EXPECT_EQ(chords[i].y, chords[0].y);
                if (i > 0) {
                    EXPECT_GE(chords[i].left - chords[i - 1].right, m::CHORD_H / 2 - EPS);
                }
                const Box chord = BoxOf(chords[i], m::CHORD_H);
                for (const CMuObj* arc : arcs) EXPECT_GE(arc->y - chord.bottom, m::CHORD_H / 3 - EPS);
                for (const CMuChar* figure : SmallDigits(line)) EXPECT_GE(figure->y - chord.bottom, m::CHORD_H / 3 - EPS);
                for (const Box& below : MarksBelowTexts(line)) EXPECT_GE(below.top, chord.bottom - EPS);
            }
        }
    }
}

TEST(MarksLayout, ChangesAndJumpMarksStandInABandOfTheirOwnOverTheLine) {
    struct BandCase {
        const char* text;
        std::u16string shown;   // one of the texts above
    };
    for (const BandCase& c : {
             BandCase{"1 2 | 1=D 3/4 4=60 3 4 5 | 6 5 4 |", u"1=D 3/4 ♩=60"},
             BandCase{"\"C\" 1''~ 1'' | 3/4 \"G7\" 1''' ( 2'' 3'' ) | 4=72 \"Am\" 3[ q5' q6' q7' ] 5 6 |", u"3/4"},
             BandCase{"1 2( | 1=F 3 4) 5 6 | 5 \\fermata 6 ^\"rit.\" 5 4 |", u"rit."},
             BandCase{"\\segno 1'' 2 3 4 | 5 6 7 1' \\tocoda | 2 3 2 1 \\dc |", u"To Coda"},
         }) {
        SCOPED_TRACE(c.text);
        const SetSong song = SetText(c.text);
        const auto lines = Lines(song);
        ASSERT_EQ(lines.size(), 1u);
        const auto texts = AboveTexts(lines[0]);
        ASSERT_FALSE(texts.empty());
        EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&](const AboveRun& t) { return t.text == c.shown; }));
        const auto chords = ChordRuns(lines[0]);
        for (std::size_t i = 0; i < texts.size(); ++i) {
            SCOPED_TRACE(Utf8(texts[i].text));
            EXPECT_EQ(texts[i].box.top, texts[0].box.top);
            if (i > 0) {
                EXPECT_GT(texts[i].box.left, texts[i - 1].box.right);
            }
            for (const Box& below : MarksBelowTexts(lines[0])) EXPECT_GE(below.top - texts[i].box.bottom, m::TEXT_H / 3 - EPS);
            for (const ChordRun& chord : chords) EXPECT_GE(chord.y - texts[i].box.bottom, m::TEXT_H / 3 - EPS);
        }
    }
}

// A sign marks the note after it; a jump stands at the bar line where it is written, its
// text ending with the bar's signs; one after the song's last note or bar line is kept.
TEST(MarksLayout, JumpMarksStandWhereTheyAreWrittenAndNoneIsLost) {
    struct JumpCase {
        const char* text;
        std::u16string mark;
        int bar;    // the bar line (counted from 0) the mark ends at; -1 over the first digit
    };
    for (const JumpCase& c : {JumpCase{"1 2 3 4 \\dc | 5 6 7 1' |", u"D.C.", 0},
                              JumpCase{"1 2 3 4 | \\fine 5 6 7 1' |", u"Fine", 0},
                              JumpCase{"1 2 3 4 | 5 6 7 1' |. \\fine", u"Fine", 1},
                              JumpCase{"1 2 3 4 | 5 6 7 1' \\ds", u"D.S.", -2},
                              JumpCase{"\\segno 1 2 3 4 | 5 6 7 1' |", u"\U0001D10B", -1},
                              JumpCase{"1 2 3 4 | 5 6 7 1' | \\coda", u"\u2295", 1}}) {
        SCOPED_TRACE(c.text);
        const SetSong song = SetText(c.text);
        const ObjectView music = Music(song);
        const auto texts = AboveTexts(music);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(Utf8(texts[0].text), Utf8(c.mark));
        std::vector<const CMuObj*> bars = OfClass(music, "CMuBar");
        for (const CMuObj* end : OfClass(music, "CMuEnd")) bars.push_back(end);
        std::sort(bars.begin(), bars.end(), [](const CMuObj* a, const CMuObj* b) { return a->x < b->x; });
        const auto digits = Digits(music);
        if (c.bar >= 0) {
            EXPECT_NEAR(texts[0].box.right, Right(*bars.at(static_cast<std::size_t>(c.bar))), EPS);
        }
        if (c.bar == -1) {
            EXPECT_NEAR(texts[0].box.left, digits.front()->x, EPS);
        }
        if (c.bar == -2) {   // over the last note
            EXPECT_NEAR(texts[0].box.left, digits.back()->x, EPS);
        }
    }
}

// The halves of an arc across a line break: the first from its note to the line's last bar
// line, never into the margin; the second from the next line's left edge over its note,
// at least a digit wide.
TEST(MarksLayout, AnArcSplitByALineBreakStopsAtTheBarAndGoesOnFromTheEdge) {
    for (const char* text : {"1 2 3 4~ | \\break 4 3 2 1", "1 2 3 4( | \\break 5) 3 2 1",
                             "1 2 3 #4~ || \\break #4 3 2 1", "s1 s2 s3 s4 q5 q6 6 q5 q5~ | \\break q5 q6 4 3 2",
                             "1 2 3 4( :|: \\break 5) 3 2 1 :|", "1 2 3 4~ |: \\break 4 3 2 1 :|"}) {
        SCOPED_TRACE(text);
        const SetSong song = SetText(text);
        const auto lines = Lines(song);
        ASSERT_EQ(lines.size(), 2u);
        const auto first = OfClass(lines[0], "CMuLLegato");
        const auto second = OfClass(lines[1], "CMuRLegato");
        ASSERT_EQ(first.size(), 1u);
        ASSERT_EQ(second.size(), 1u);
        // The last bar line's signs (two for a double bar) start at its place.
        std::vector<double> bars;
        for (const char* name : {"CMuBar", "CMuRloop"})
            for (const CMuObj* bar : OfClass(lines[0], name)) bars.push_back(bar->x);
        ASSERT_FALSE(bars.empty());
        std::sort(bars.begin(), bars.end());
        double lastBar = bars.back();
        if (bars.size() > 1 && bars.back() - bars[bars.size() - 2] <= m::DOUBLE_BAR_GAP + EPS) lastBar = bars[bars.size() - 2];
        const auto before = Digits(lines[0]);
        const auto after = Digits(lines[1]);
        EXPECT_NEAR(first[0]->x, DigitCentre(*before.back()), EPS);
        EXPECT_NEAR(Right(*first[0]), lastBar, EPS);
        EXPECT_GE(first[0]->cx, m::DIGIT_W - EPS);
        EXPECT_NEAR(second[0]->x, LEFT, EPS);
        EXPECT_GE(second[0]->cx, m::DIGIT_W - EPS);
        EXPECT_GE(Right(*second[0]), DigitCentre(*after.front()) - EPS);
        EXPECT_LE(Right(*second[0]), Right(*after.front()) + EPS);
    }
}

// An arch's height (the lower half of its box) grows with its width up to a cap; a tie is
// lower and flatter than a slur of the same width.
TEST(MarksLayout, ArchesGrowWithTheirWidthUpToACapAndTiesAreLower) {
    const auto arc = [](const std::string& text) {
        const SetSong song = SetText(text);
        const auto arcs = Arcs(Music(song));
        EXPECT_EQ(arcs.size(), 1u) << text;
        return arcs.empty() ? Box{} : BoxOf(*arcs[0]);
    };
    const auto height = [](const Box& b) { return (b.bottom - b.top) / 2; };
    double lastWidth = 0, lastHeight = 0;
    std::vector<double> heights;
    for (const char* notes : {"d1 d1", "q1 q1", "1 1", "1 2 3", "1 2 3 4 5", "1 2 3 4 5 6 7 1'"}) {
        // The mark glued after the first note: "1( 2 3)", "1~ 1".
        const std::string_view text = notes;
        const std::size_t space = text.find(' ');
        const auto marked = [&](std::string_view mark) {
            std::string out(text.substr(0, space));
            return out.append(mark).append(text.substr(space));
        };
        const std::string slurred = marked("(") + ")";
        const Box slur = arc(std::string("free ") + slurred);
        EXPECT_GT(slur.right - slur.left, lastWidth) << slurred;
        EXPECT_GE(height(slur), lastHeight - EPS) << slurred;
        EXPECT_LE(height(slur), slur.right - slur.left) << slurred;
        lastWidth = slur.right - slur.left;
        lastHeight = height(slur);
        heights.push_back(lastHeight);
        if (std::string(notes).find(' ', 3) != std::string::npos) continue;   // a tie joins two notes
        const std::string tied = marked("~");
        const Box tie = arc(std::string("free ") + tied);
        EXPECT_NEAR(tie.right - tie.left, slur.right - slur.left, EPS) << tied;
        EXPECT_LT(height(tie), height(slur)) << tied;
    }
    EXPECT_LT(heights.front(), heights[2]);        // a short arc is lower ...
    EXPECT_EQ(heights[heights.size() - 2], heights.back());   // ... a long one at the cap
}

// Each arc stands over the ink under it, not over the line's highest dots: clear of the
// digits, octave dots and bar lines it passes over, and lower than the dots it does not.
TEST(MarksLayout, ArcsStandJustOverTheInkUnderThem) {
    for (const char* text : {"1~ 1 5''' 6''' | 2( 3) 4 5~ | 5 - - - |", "3[ q1 q2 q3 ] 1''' 2,,, q3( q4 | 5) 6 7 1' |",
                             "s1' s2'' s3''' s4'' 1( 2 3) | 5' 5'~ 5' 5 |", "1 2 3 4~ |: \\break 4 3 2 1'' :|"}) {
        SCOPED_TRACE(text);
        const SetSong song = SetText(text);
        std::size_t low = 0;   // arcs over low notes in a line with high ones
        for (const ObjectView& line : Lines(song)) {
            const double digitTop = Digits(line).front()->y;
            // The ink under the arcs: digits, dots, bar lines and repeat signs.
            std::vector<Box> ink;
            for (const CMuChar* d : Digits(line)) ink.push_back({d->x, d->y + m::INK_TOP, Right(*d), Bottom(*d)});
            for (const char* name : {"CMuBar", "CMuLloop", "CMuRloop", "CMuEnd"})
                for (const CMuObj* o : OfClass(line, name)) ink.push_back(BoxOf(*o));
            double highestDot = digitTop;
            for (const CMuObj* dot : OfClass(line, "CMuDot")) {
                const double r = dot->cx / 7;
                ink.push_back({CentreX(*dot) - r, CentreY(*dot) - r, CentreX(*dot) + r, CentreY(*dot) + r});
                highestDot = std::min(highestDot, CentreY(*dot) - r);
            }
            for (const CMuObj* arc : Arcs(line)) {
                const Box a = BoxOf(*arc);
                bool overDots = false;
                for (const Box& b : ink) {
                    if (b.right <= a.left + EPS || a.right <= b.left + EPS) continue;
                    EXPECT_LE(a.bottom, b.top + EPS);
                    overDots = overDots || b.top < digitTop + m::BAR_TOP;   // octave dots over the bar lines' top
                }
                if (!overDots && highestDot < digitTop + m::BAR_TOP) {
                    ++low;
                    EXPECT_GT(a.bottom, highestDot) << "an arc over low notes stays down";
                }
            }
        }
        EXPECT_GT(low, 0u);
    }
}

Melody EndingMelody(int breaks) {
    Melody melody;
    melody.events = {Note{}, Bar{}, VoltaStart{u"1."}, Note{}, Note{}, Bar{}};
    for (int b = 0; b < breaks; ++b) {
        melody.events.push_back(LineBreak{});
        melody.events.insert(melody.events.end(), {Note{}, Note{}, Bar{}});
    }
    melody.events.insert(melody.events.end(), {Note{}, Bar{BarKind::RepeatEnd}, VoltaEnd{}, Note{}, Bar{BarKind::Final}});
    return melody;
}

// An ending's bracket: a hook at its start, a hook where it ends, carried over line breaks
// without its label; its label, like a tuplet's figure, at least 0.6 of a digit's height.
TEST(MarksLayout, AnEndingIsClosedByAHookAndGoesOnOverLineBreaks) {
    struct EndingCase {
        int breaks;
        std::vector<const char*> brackets;   // per line
    };
    for (const EndingCase& c : {EndingCase{0, {"CMuPara"}}, EndingCase{1, {"CMuParal", "CMuParar"}},
                                EndingCase{2, {"CMuParal", "CMuLine", "CMuParar"}}}) {
        SCOPED_TRACE(c.breaks);
        const SetSong song = SetMelody(EndingMelody(c.breaks), {});
        const auto lines = Lines(song);
        ASSERT_EQ(lines.size(), c.brackets.size());
        for (std::size_t l = 0; l < lines.size(); ++l) {
            SCOPED_TRACE(l);
            const auto bracket = OfClass(lines[l], c.brackets[l]);
            ASSERT_EQ(bracket.size(), 1u);
            std::size_t hooked = 0;
            for (const char* name : {"CMuPara", "CMuParal", "CMuParar"}) hooked += OfClass(lines[l], name).size();
            EXPECT_EQ(hooked, std::string(c.brackets[l]) == "CMuLine" ? 0u : 1u);
            const auto digits = Digits(lines[l]);
            const auto labels = CharsOf(lines[l], u'.');
            EXPECT_EQ(labels.size(), l == 0 ? 1u : 0u);
            for (const CMuChar* label : labels) {
                EXPECT_GE(label->cy, 0.6 * m::DIGIT_H);
                EXPECT_GT(label->y, bracket[0]->y);
                EXPECT_LT(Bottom(*label), digits.front()->y);
            }
            if (l > 0) {
                EXPECT_NEAR(bracket[0]->x, LEFT, EPS);
            }
            // It ends past its last note's ink and before the note after the ending.
            if (l + 1 == lines.size()) {
                EXPECT_GE(Right(*bracket[0]), Right(*digits.at(digits.size() - 2)));
                EXPECT_LT(Right(*bracket[0]), digits.back()->x);
            } else {
                EXPECT_LE(Right(*bracket[0]), RIGHT + EPS);
            }
        }
    }
    const SetSong song = SetText("3[ q1 q2 q3 ] 5[ s1 s2 s3 s4 s5 ]");
    const ObjectView tuplets = Music(song);
    std::size_t found = 0;
    for (const CMuObj* o : tuplets)
        if (const CMuChar* c = AsPlainChar(*o); c != nullptr && c->cy < m::DIGIT_H && (c->glyph == u'3' || c->glyph == u'5')) {
            ++found;
            EXPECT_GE(c->cy, 0.6 * m::DIGIT_H);
        }
    EXPECT_EQ(found, 2u);
}

// A fermata stands clear over its note's octave dots and the arcs under it.
TEST(MarksLayout, AFermataClearsOctaveDotsAndArcs) {
    for (const char* text : {"1''' \\fermata 2", "1'' \\fermata ( 2'' )", "1~ 1 \\fermata 3[ q1'' q2'' q3'' ] 5 \\fermata",
                             "5'~ 5' \\fermata 6 7"}) {
        SCOPED_TRACE(text);
        const SetSong song = SetText(text);
        const ObjectView music = Music(song);
        const auto holds = OfClass(music, "CMuHold");
        ASSERT_FALSE(holds.empty());
        std::vector<Box> below;
        for (const CMuObj* dot : OfClass(music, "CMuDot")) {
            const double r = dot->cx / 7;   // a dot's ink
            below.push_back({CentreX(*dot) - r, CentreY(*dot) - r, CentreX(*dot) + r, CentreY(*dot) + r});
        }
        for (const CMuObj* a : Arcs(music)) below.push_back(BoxOf(*a));
        for (const CMuChar* d : Digits(music)) below.push_back(BoxOf(*d));
        for (const CMuObj* hold : holds) {
            const Box fermata = BoxOf(*hold);
            std::size_t under = 0;
            for (const Box& b : below) {
                if (b.right <= fermata.left || fermata.right <= b.left) continue;
                ++under;
                EXPECT_GT(b.top, fermata.bottom);
            }
            EXPECT_GE(under, 1u);   // its digit at least
        }
    }
}

}  // namespace
}  // namespace tonvela::typeset
