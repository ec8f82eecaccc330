// Lyric lines: how a verse is cut into syllables, one per note that takes one.
#include <gtest/gtest.h>

#include "typeset/SetSupport.h"

namespace tonvela::shorthand {

using namespace melody;
using namespace typeset;
namespace {

using typeset::testing::ReadClean;

struct VerseCase {
    const char* line;
    const char16_t* label;
    std::vector<Syllable> syllables;
};

class VerseTable : public ::testing::TestWithParam<VerseCase> {};

TEST_P(VerseTable, CutsIntoTheseSyllables) {
    const VerseCase& c = GetParam();
    // Enough notes for every verse of the table, so that no verse has syllables left over.
    const Melody melody = ReadClean(std::string("1 1 1 1 | 1 1 1 1\n") + c.line);
    ASSERT_EQ(melody.verses.size(), 1u);
    EXPECT_EQ(melody.verses[0].label, c.label);
    EXPECT_EQ(melody.verses[0].syllables, c.syllables) << c.line;
}

Syllable S(const char16_t* text, bool hyphen = false) { return Syllable{text, hyphen}; }
// A syllable held over the notes after it.
Syllable E(const char16_t* text, bool hyphen = false) { return Syllable{text, hyphen, true}; }

INSTANTIATE_TEST_SUITE_P(
    Verses, VerseTable,
    ::testing::Values(
        // One character per note, with or without spaces.
        VerseCase{"L: 月亮 出来", u"", {S(u"月"), S(u"亮"), S(u"出"), S(u"来")}},
        // Punctuation stays with its syllable: closing after, opening before.
        VerseCase{"L: 月亮，出来。《好》", u"", {S(u"月"), S(u"亮，"), S(u"出"), S(u"来。"), S(u"《好》")}},
        // Curly quotes typed by a Chinese input method group characters like straight ones.
        VerseCase{"L: “一二”三", u"", {S(u"一二"), S(u"三")}},
        VerseCase{"L: 你好,世界!", u"", {S(u"你"), S(u"好,"), S(u"世"), S(u"界!")}},
        // Latin syllables split at spaces and hyphens, both styles of hyphen.
        VerseCase{"L: hap-py birth- day to you,", u"",
                  {S(u"hap", true), S(u"py"), S(u"birth", true), S(u"day"), S(u"to"), S(u"you,")}},
        VerseCase{"L: don't -- stop", u"", {S(u"don't", true), S(u"stop")}},
        // "_" skips a note; quotes put several characters on one note.
        VerseCase{"L: _ 好 \"一二\" 三", u"", {S(u""), S(u"好"), S(u"一二"), S(u"三")}},
        // A label first; H: as jianpu-ly writes Chinese lyrics; a full-width colon.
        VerseCase{"L: 2. 你 好", u"2.", {S(u"你"), S(u"好")}},
        VerseCase{"H: 12. 你好", u"12.", {S(u"你"), S(u"好")}},
        VerseCase{"L：你好", u"", {S(u"你"), S(u"好")}},
        VerseCase{"L: 3.5 好", u"", {S(u"3.5"), S(u"好")}},
        // "__" after a syllable, glued or standing apart, holds it; more underscores skip.
        VerseCase{"L: Ah__ _ _ men __", u"", {E(u"Ah"), S(u""), S(u""), E(u"men")}},
        VerseCase{"L: a___ b", u"", {E(u"a"), S(u""), S(u"b")}},
        VerseCase{"L: glo__-ri-a", u"", {E(u"glo", true), S(u"ri", true), S(u"a")}},
        VerseCase{"L: \"你们\"__ 好＿＿", u"", {E(u"你们"), E(u"好")}},
        // With no syllable before them (the verse's start, a skip) underscores only skip.
        VerseCase{"L: __ a _ __ b", u"", {S(u""), S(u""), S(u"a"), S(u""), S(u""), S(u""), S(u"b")}}));

TEST(Verses, SeveralLinesStackInOrder) {
    const Melody melody = ReadClean("1 2\nL: 1. 一 二\nL: 2. 三 四");
    ASSERT_EQ(melody.verses.size(), 2u);
    EXPECT_EQ(melody.verses[0].label, u"1.");
    EXPECT_EQ(melody.verses[1].syllables, (std::vector<Syllable>{S(u"三"), S(u"四")}));
}

}  // namespace
}  // namespace tonvela::shorthand
