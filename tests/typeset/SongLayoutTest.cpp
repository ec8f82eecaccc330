// Whole songs, checked for the rules of the page: reading order, dots at their digits,
// underlines by beat group, lyrics centred under their notes, no two characters on each
// other, nothing outside the margins, no line across a page boundary, lines justified and
// broken only at bar lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "typeset/SetSupport.h"
#include "melody/CharClass.h"
#include "typeset/TextRun.h"

namespace tonvela::typeset {

using namespace melody;
using namespace shorthand;
namespace {

using namespace testing;
namespace m = metrics;

constexpr double EPS = 1e-9;
const LayoutSettings PAGE;

const char* const SONG_MOON = R"(title=月亮
composer=民歌
1=D 4/4 4=72
q5, q6, |: "D" 1 q2 q3 5 q6 q5 | 3~ 3 - q2 q3 | "G" 5 q6 q5 3' 2' | 1'~ 1' - q6 q5 |
"A7" 3[ q6 q5 q3 ] 2 1 2 | 3 - - q5, q6, :| "D" 1 q2 q3 2 q1 q6, | 1 - - 0 |.
L: 月 亮 出 来 亮 汪 汪， 亮 汪 汪， 想 起 我 的 阿 哥 在 深 山， 哥 像 月 亮 天 上 走， 山 下 小 河 淌 水 清 悠 悠。
)";

const char* const SONG_BOAT = R"(title=Row Boat
subtitle=A test song in six-eight
lyricist=Traditional
1=bB 6/8
|: 1 q1 1 q1 | 1 q2 3 q3 | 3 q2 3 q4 | 5. 5. | \break
s1' s1' s1' s1' s5 s5 s5 s5 s3 s3 s3 s3 | q1 s2 s3 q4 q5 s6 s5 q4 | g[4]5 q4 3( q2) | 1. 1. :|: 5 q6 5 q3 | 1.~ 1. :|
L: 1. Row, row, row your boat, gent-ly down the stream. Mer-ri-ly, mer-ri-ly, mer-ri-ly, mer-ri-ly, life is but a dream.
L: 2. 划 划 划 小 船
)";

// Chords that change within notes and dashes, long names among them, some just before a
// bar line, over four phrases.
std::string ChordSong() {
    std::string text = "title=和弦\n1=G 4/4\n";
    for (int phrase = 0; phrase < 4; ++phrase)
        text += "\"G\" 1 \"D\"@1/8 2 \"Em\" 3 \"C\"@1/8 4 | \"G\" 5 - \"D7\"@1/8 - \"Bbmaj7#11\"@1/8 5 | "
                "\"Am7\" 6 \"D7sus4\"@1/16 5 4 \"Gmaj7\"@1/8 3 | 2 - - \"F#m7b5\"@1/8 - ||\n";
    return text;
}

bool IsBarSign(const CMuObj& o) {
    const std::string name = ClassOf(o);
    return name == "CMuBar" || name == "CMuEnd" || name == "CMuLloop" || name == "CMuRloop";
}

bool Overlap(const CMuObj& a, const CMuObj& b) {
    return a.x < Right(b) - EPS && b.x < Right(a) - EPS && a.y < Bottom(b) - EPS && b.y < Bottom(a) - EPS;
}

// The lyric characters of a block, cut into syllables: runs of touching boxes in a row.
std::vector<std::vector<const CMuChar*>> Syllables(const ObjectView& block, double digitTop) {
    std::vector<const CMuChar*> chars;
    for (const CMuObj* o : block)
        if (const CMuChar* c = AsPlainChar(*o); c != nullptr && c->cy == m::LYRIC_H && c->y > digitTop + m::DIGIT_H)
            chars.push_back(c);
    std::sort(chars.begin(), chars.end(), [](const CMuChar* a, const CMuChar* b) {
        return a->y != b->y ? a->y < b->y : a->x < b->x;
    });
    std::vector<std::vector<const CMuChar*>> runs;
    for (const CMuChar* c : chars) {
        if (runs.empty() || runs.back().back()->y != c->y || std::abs(Right(*runs.back().back()) - c->x) > EPS)
            runs.emplace_back();
        runs.back().push_back(c);
    }
    return runs;
}

bool IsVerseLabel(const std::vector<const CMuChar*>& run) {
    return run.back()->glyph == u'.' &&
           std::all_of(run.begin(), run.end() - 1, [](const CMuChar* c) { return c->glyph >= u'0' && c->glyph <= u'9'; });
}

// `forcedLines`: the lines that end at a forced break, ragged like the last.
void CheckSong(const SetSong& song, int expectedFirstLevelUnderlines, const std::vector<std::size_t>& forcedLines = {}) {
    const double H = PAGE.pageHeight;
    ASSERT_FALSE(song.blocks.empty());
    int firstLevel = 0;
    std::vector<const SetBlock*> lines;
    for (const SetBlock& block : song.blocks)
        if (!block.header) lines.push_back(&block);
    ASSERT_FALSE(lines.empty());

    double previousBottom = -1;
    for (const SetBlock& block : song.blocks) {
        const ObjectView objects = BlockObjects(song, block);
        // Blocks follow each other down the pages; each keeps to one page, inside all margins.
        EXPECT_GT(block.top, previousBottom);
        previousBottom = block.bottom;
        const double page = std::floor(block.top / H);
        for (const CMuObj* o : objects) {
            EXPECT_GE(o->x, PAGE.marginLeft - EPS) << ClassOf(*o);
            EXPECT_LE(Right(*o), 1 - PAGE.marginRight + EPS) << ClassOf(*o);
            EXPECT_GE(o->y, page * H + PAGE.marginTop - EPS) << ClassOf(*o);
            EXPECT_LE(Bottom(*o), (page + 1) * H - PAGE.marginBottom + EPS) << ClassOf(*o);
        }
        // No character on another.
        std::vector<const CMuChar*> chars;
        for (const CMuObj* o : objects)
            if (const CMuChar* c = AsPlainChar(*o)) chars.push_back(c);
        for (std::size_t i = 0; i < chars.size(); ++i)
            for (std::size_t j = i + 1; j < chars.size(); ++j)
                EXPECT_FALSE(Overlap(*chars[i], *chars[j])) << Utf8(std::u16string(1, chars[i]->glyph)) << " on "
                                                            << Utf8(std::u16string(1, chars[j]->glyph));
    }

    for (std::size_t l = 0; l < lines.size(); ++l) {
        const ObjectView objects = BlockObjects(song, *lines[l]);
        const std::vector<const CMuChar*> digits = Digits(objects);
        ASSERT_FALSE(digits.empty());
        const double top = digits[0]->y;
        // Reading order: the digits left to right, on one baseline.
        for (std::size_t i = 0; i < digits.size(); ++i) {
            EXPECT_EQ(digits[i]->y, top);
            if (i > 0) {
                EXPECT_GT(digits[i]->x, Right(*digits[i - 1]));
            }
        }
        const auto digitAt = [&digits](double centreX) {
            return std::any_of(digits.begin(), digits.end(), [centreX](const CMuChar* d) {
                return std::abs(DigitCentre(*d) - centreX) < EPS;
            });
        };
        // Dots: octave dots over or under a digit's centre, augmentation dots at its middle.
        for (const CMuObj* dot : OfClass(objects, "CMuDot")) {
            if (dot->cx != m::DOT_BOX) continue;  // a grace note's
            const double cx = CentreX(*dot), cy = CentreY(*dot);
            const bool octave = digitAt(cx) && (cy + m::DOT_RADIUS < top + m::INK_TOP || cy - m::DOT_RADIUS > top + m::INK_BOTTOM);
            const bool augmentation = std::abs(cy - (top + m::INK_MIDDLE)) < EPS &&
                                      std::any_of(digits.begin(), digits.end(), [cx](const CMuChar* d) {
                                          return cx > Right(*d) && cx < Right(*d) + 0.02;
                                      });
            EXPECT_TRUE(octave || augmentation) << "a dot away from any digit at " << cx << ", " << cy;
        }
        // First-level underlines: under the digits, from a digit's left to a digit's right,
        // never touching the next group's.
        std::vector<const CMuObj*> groups;
        for (const CMuObj* line : OfClass(objects, "CMuLine"))
            if (std::abs(CentreY(*line) - (top + m::INK_BOTTOM + m::UNDERLINE_FIRST)) < EPS) groups.push_back(line);
        for (std::size_t i = 0; i < groups.size(); ++i) {
            EXPECT_TRUE(std::any_of(digits.begin(), digits.end(),
                                    [&](const CMuChar* d) { return std::abs(groups[i]->x - d->x - m::UNDERLINE_INSET) < EPS; }));
            if (i > 0) {
                EXPECT_GT(groups[i]->x, Right(*groups[i - 1]) + m::INK_GAP / 2);
            }
        }
        firstLevel += static_cast<int>(groups.size());
        // Lyrics: each syllable's characters (trailing punctuation hanging) centred under a digit.
        for (const auto& run : Syllables(objects, top)) {
            if (IsVerseLabel(run)) continue;
            double core = 0;
            std::size_t end = run.size();
            while (end > 1 && IsClosingPunctuation(run[end - 1]->glyph)) --end;
            for (std::size_t i = 0; i < end; ++i) core += run[i]->cx;
            EXPECT_TRUE(digitAt(run[0]->x + core / 2)) << "a syllable not centred under a note: "
                                                       << Utf8(std::u16string(1, run[0]->glyph));
        }
        // Lines end at a bar line: nothing of the note row right of the last bar sign; every
        // line but the last and those ending at a forced break reaches the right margin.
        double lastBar = 0, furthest = 0;
        for (const CMuObj* o : objects) {
            if (IsBarSign(*o)) lastBar = std::max(lastBar, o->x);
            furthest = std::max(furthest, Right(*o));
        }
        if (l + 1 < lines.size()) {
            for (const CMuChar* d : digits) EXPECT_LT(d->x, lastBar);
            if (std::find(forcedLines.begin(), forcedLines.end(), l) == forcedLines.end()) {
                EXPECT_NEAR(furthest, 1 - PAGE.marginRight, 1e-9);
            }
        }
    }
    EXPECT_EQ(firstLevel, expectedFirstLevelUnderlines);
}

TEST(SongLayout, MoonSongWithLyricsTiesTripletAndRepeat) {
    const SetSong song = SetText(SONG_MOON, PAGE);
    CheckSong(song, 10);
    const ObjectView music = Music(song);
    EXPECT_EQ(OfClass(music, "CMuLloop").size(), 1u);
    EXPECT_EQ(OfClass(music, "CMuRloop").size(), 1u);
    EXPECT_EQ(OfClass(music, "CMuEnd").size(), 1u);
    // Two ties and the triplet's arc, each in one piece or split over a line break.
    const std::size_t arcs = OfClass(music, "CMuLegato").size();
    EXPECT_EQ(arcs + (OfClass(music, "CMuLLegato").size() + OfClass(music, "CMuRLegato").size()) / 2, 3u);
}

TEST(SongLayout, BoatSongInSixEightWithTwoVersesGracesAndABreak) {
    const SetSong song = SetText(SONG_BOAT, PAGE);
    // The break after the fourth bar, whose last digit is the 14th: a line ends there, and
    // stays ragged.
    std::size_t digitsSoFar = 0, line = 0;
    std::vector<std::size_t> forced;
    for (const SetBlock& block : song.blocks) {
        if (block.header) continue;
        digitsSoFar += Digits(BlockObjects(song, block)).size();
        if (digitsSoFar == 14) forced.push_back(line);
        ++line;
    }
    EXPECT_EQ(forced.size(), 1u);
    CheckSong(song, 14, forced);
    // Both verses under the first line, the second below the first.
    const auto row = CharsOf(Music(song), u'划');
    ASSERT_EQ(row.size(), 3u);
    const auto rows = CharsOf(Music(song), u'R');
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_NEAR(row[0]->y - rows[0]->y, m::LYRIC_PITCH, EPS);
}

TEST(SongLayout, ChordsWithinNotesStandBetweenTheirNotesOnEveryLine) {
    const SetSong song = SetText(ChordSong(), PAGE);
    CheckSong(song, 0);
    std::size_t lines = 0, later = 0;
    for (const SetBlock& block : song.blocks) {
        if (block.header) continue;
        ++lines;
        const ObjectView objects = BlockObjects(song, block);
        const auto digits = Digits(objects);
        const auto chords = ChordRuns(objects);
        for (std::size_t i = 1; i < chords.size(); ++i) {
            EXPECT_EQ(chords[i].y, chords[0].y);
            EXPECT_GE(chords[i].left, chords[i - 1].right + m::CHORD_GAP - EPS) << Utf8(chords[i].text);
        }
        // A chord over no digit stands after one, within its line.
        for (const ChordRun& chord : chords) {
            const bool overDigit = std::any_of(digits.begin(), digits.end(),
                                               [&](const CMuChar* d) { return std::abs(d->x - chord.left) < EPS; });
            if (overDigit) continue;
            ++later;
            EXPECT_GT(chord.left, digits.front()->x) << Utf8(chord.text);
        }
    }
    EXPECT_GT(lines, 1u);
    // Within the notes and over the dashes: seven in each phrase.
    EXPECT_EQ(later, 4u * 7u);
}

std::u16string RunText(const std::vector<const CMuChar*>& run) {
    std::u16string text;
    for (const CMuChar* c : run) text += c->glyph;
    return text;
}

// The lyric syllables of a set song as runs of touching characters, line by line.
std::vector<std::u16string> SyllableTexts(const SetSong& song) {
    std::vector<std::u16string> texts;
    for (const SetBlock& block : song.blocks) {
        if (block.header) continue;
        const ObjectView objects = BlockObjects(song, block);
        for (const auto& run : Syllables(objects, Digits(objects).at(0)->y)) texts.push_back(RunText(run));
    }
    return texts;
}

// A syllable half a line wide and more is set whole, the notes moving apart for it.
TEST(SongLayout, ALongSyllableIsSetWhole) {
    const std::string word(40, 'o');
    const SetSong song = SetText("1 2 3 4 | 5 6 7 1' |\nL: 1. la la " + word + " la la la la la", PAGE);
    CheckSong(song, 0);
    const auto texts = SyllableTexts(song);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), std::u16string(word.begin(), word.end())), 1);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), u"la"), 7);
}

// Only a syllable wider than the line, with its verse's label, is cut: at a character,
// never inside a surrogate pair; the rest of its line and verse stays.
TEST(SongLayout, ASyllableWiderThanTheLineIsCutAndNothingElseIsLost) {
    const double lineWidth = 1 - PAGE.marginLeft - PAGE.marginRight;
    struct CutCase {
        std::u16string syllable;
        std::size_t unitsPerCharacter;
        double unit;   // the width of each code unit
    };
    for (const CutCase& c : {CutCase{std::u16string(100, u'长'), 1, m::LYRIC_H}, CutCase{[] {
                                 std::u16string pairs;
                                 for (int i = 0; i < 60; ++i) pairs += u"\U00020000";
                                 return pairs;
                             }(), 2, m::LYRIC_H},
                             // Punctuation, which hangs past the centre: the syllable reaches
                             // right from its note, and stands back from the line's end.
                             CutCase{std::u16string(200, u','), 1, CharWidth(u',', m::LYRIC_H)}}) {
        Melody melody;
        for (int i = 0; i < 6; ++i) melody.events.push_back(Note{});
        melody.events.push_back(Bar{BarKind::Final});
        melody.verses = {Verse{u"1.", {Syllable{u"一"}, Syllable{u"二"}, Syllable{c.syllable}, Syllable{u"四"},
                                        Syllable{u"五"}, Syllable{u"六"}}},
                         Verse{u"2.", {Syllable{c.syllable}, Syllable{u"乙"}}}};
        const SetSong song = SetMelody(melody, PAGE);
        const ObjectView music = Music(song);
        EXPECT_EQ(Digits(music).size(), 6u);
        for (const CMuObj* o : music) {
            EXPECT_GE(o->x, PAGE.marginLeft - EPS) << ClassOf(*o);
            EXPECT_LE(Right(*o), 1 - PAGE.marginRight + EPS) << ClassOf(*o);
        }
        const auto texts = SyllableTexts(song);
        for (const char16_t* kept : {u"一", u"二", u"四", u"五", u"六", u"乙", u"1.", u"2."})
            EXPECT_EQ(std::count(texts.begin(), texts.end(), kept), 1) << Utf8(kept);
        // The long one, twice: cut to the line in the first verse, and in the second, where
        // it is the first syllable, to the line less its label's room.
        std::vector<std::u16string> cut;
        for (const std::u16string& text : texts)
            if (text.size() > 2) cut.push_back(text);
        ASSERT_EQ(cut.size(), 2u);
        std::sort(cut.begin(), cut.end(), [](const auto& a, const auto& b) { return a.size() > b.size(); });
        const double unit = c.unit;
        const double label = TextWidth(u"2.", m::LYRIC_H) + m::VERSE_LABEL_GAP;
        const auto fitting = [&](double width) {
            return static_cast<std::size_t>(width / unit) / c.unitsPerCharacter * c.unitsPerCharacter;
        };
        EXPECT_EQ(cut[0], c.syllable.substr(0, fitting(lineWidth))) << Utf8(c.syllable.substr(0, 2));
        EXPECT_EQ(cut[1], c.syllable.substr(0, fitting(lineWidth - label))) << Utf8(c.syllable.substr(0, 2));
    }
}

// A note with more than a line holds (a syllable nearly a line wide under it, a long chord
// name and text over it, chords a hair apart within its time, which a melody from
// elsewhere may hold): alone on its line, every character of them set, within the margins.
TEST(SongLayout, TextsOfANoteWiderThanTheLineStayWholeOnThePage) {
    const std::u16string chordName = u"Cmaj7add9add11add13sus4omit3omit5";
    const std::u16string above(40, u'x');
    Note crowded;
    crowded.textAbove = above;
    crowded.chords = {{ParseChordSymbol(chordName), {0, 1}}, {ParseChordSymbol(chordName), {1, 64}},
                      {ParseChordSymbol(u"G7sus4"), {17, 1024}}};
    Note next;
    next.chords = {{ParseChordSymbol(u"Am7"), {0, 1}}};
    Melody melody;
    melody.events = {Note{}, crowded, next, Bar{BarKind::Final}};
    melody.verses = {Verse{u"", {Syllable{u"一"}, Syllable{std::u16string(48, u'o')}, Syllable{u"三"}}}};
    const SetSong song = SetMelody(melody, PAGE);
    const ObjectView music = Music(song);
    for (const CMuObj* o : music) {
        EXPECT_GE(o->x, PAGE.marginLeft - EPS) << ClassOf(*o);
        EXPECT_LE(Right(*o), 1 - PAGE.marginRight + EPS) << ClassOf(*o);
    }
    EXPECT_EQ(Digits(music).size(), 3u);
    // The chords within its time may stand on its chord, back from the line's end; the two
    // nearest its start stand at one place, as one text with a space.
    const std::u16string printed = ChordText(ParseChordSymbol(chordName));
    const auto chordChars = std::count_if(music.begin(), music.end(), [](const CMuObj* o) {
        const CMuChar* c = AsPlainChar(*o);
        return c != nullptr && IsChordChar(*c);
    });
    EXPECT_EQ(static_cast<std::size_t>(chordChars),
              2 * printed.size() + 1 + ChordText(ParseChordSymbol(u"G7sus4")).size() + 3);
    EXPECT_EQ(CharsOf(music, u'x').size(), above.size());
    EXPECT_EQ(CharsOf(music, u'o').size(), 48u + std::count(printed.begin(), printed.end(), u'o') * 2);
}

// Free time: no time signature printed, bars as long as written, underlines grouped by
// quarter beats; a time signature written later prints over its bar.
TEST(SongLayout, FreeTimeSetsBarsAsWrittenWithNoTimeSignature) {
    struct FreeCase {
        const char* text;
        int firstLevelUnderlines;
        int slashes;         // in the header and the music
        int digits;
    };
    for (const FreeCase& c : {
             FreeCase{"1=D free\nq1 q2 q3 q4 q5 | 1 2 3 | q1 q2 q3 | 1 - - - - - 2 | 5 |.", 5, 0, 14},
             FreeCase{"散板 1 2 3 4 5 6 7 1' 2' 3' 4' 5' 6' 7' 1'' | 3 - - 0 0 |\nL: 一 二 三 四 五 六 七 八 九 十", 0, 0, 18},
             FreeCase{"6/8 q1 q2 q3 q4 q5 q6 | free q1 q2 q3 q4 q5 q6 q7 | 3/4 q1 q2 q3 q4 q5 q6 |", 2 + 4 + 3, 2, 19},
         }) {
        const SetSong song = SetText(c.text, PAGE);
        CheckSong(song, c.firstLevelUnderlines);
        EXPECT_EQ(CharsOf(All(song), u'/').size(), static_cast<std::size_t>(c.slashes)) << c.text;
        EXPECT_EQ(Digits(Music(song)).size(), static_cast<std::size_t>(c.digits)) << c.text;
    }
}

TEST(SongLayout, LongSongRunsOverSeveralPages) {
    const std::string text = LongSong();
    const SetSong song = SetText(text, PAGE);
    // Ten underline groups in each eight-bar phrase.
    CheckSong(song, 15 * 10);
    EXPECT_GE(std::floor(song.bottom / PAGE.pageHeight), 2.0);
}

}  // namespace
}  // namespace tonvela::typeset
