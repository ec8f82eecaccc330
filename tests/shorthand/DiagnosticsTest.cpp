// What the reader says about a text, and where: every error at the line and column of the
// token at fault, in the program's words; warnings that do not stop the song from being set.
#include <gtest/gtest.h>

#include "typeset/SetSupport.h"

namespace tonvela::shorthand {

using namespace melody;
using namespace typeset;
namespace {

using typeset::testing::Listing;
using typeset::testing::Utf8;

struct ErrorCase {
    std::string text;
    int line;
    int column;
    const char16_t* message;
};

// Holds no state of its own. It gives the groups of cases below one shared test body, and each
// group's name appears in the names of its tests.
class ErrorTable : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(ErrorTable, ReportsThisErrorHere) {
    const ErrorCase& c = GetParam();
    const ShorthandResult result = ReadShorthand(c.text);
    // Exactly one diagnostic is allowed, so a fault must not set off follow-up errors or a bar
    // length warning. The ASSERT also ends the test before the index below could reach into an
    // empty list.
    ASSERT_EQ(result.diagnostics.size(), 1u) << c.text << "\n" << Listing(result.diagnostics);
    const Diagnostic& d = result.diagnostics[0];
    EXPECT_EQ(d.severity, Severity::Error);
    // Both sides are turned to UTF-8 so that a failure prints the Chinese text in readable form.
    EXPECT_EQ(Utf8(d.message), Utf8(c.message)) << c.text;
    EXPECT_EQ(d.line, c.line) << c.text;
    EXPECT_EQ(d.column, c.column) << c.text;
}

// Limits are tested just past their edge: four octave marks where three are allowed, nine slashes
// where eight are. Full-width input is quoted back as it was typed, "２ｚ", and its column counts
// characters. The quote without an end is reported where it opens, at column 3, not at the end of
// the text where its absence is found.
INSTANTIATE_TEST_SUITE_P(
    Tokens, ErrorTable,
    ::testing::Values(
        ErrorCase{"1 2 |\n  3 1z", 2, 5, u"无法识别的记号「1z」"},
        ErrorCase{"1 8", 1, 3, u"无法识别的记号「8」"},
        ErrorCase{"１ ２ｚ", 1, 3, u"无法识别的记号「２ｚ」"},
        ErrorCase{"1 \\foo", 1, 3, u"无法识别的命令「\\foo」"},
        ErrorCase{"1''''", 1, 1, u"「1''''」：八度记号最多三个"},
        ErrorCase{"1',", 1, 1, u"「1',」：高八度「'」和低八度「,」不能同时使用"},
        ErrorCase{"q1/", 1, 1, u"「q1/」：时值写了两次（q s d 与 / 只用一种）"},
        ErrorCase{"#b1", 1, 1, u"「#b1」：一个音符只能有一个升降号"},
        ErrorCase{"#0", 1, 1, u"「#0」：休止符不能加升降号"},
        ErrorCase{"0'", 1, 1, u"「0'」：休止符不能加八度记号"},
        ErrorCase{"1/////////", 1, 1, u"「1/////////」：减时线「/」最多八条"},
        ErrorCase{"1=H", 1, 1, u"无法识别的调号「1=H」（例如 1=C、1=bB、1=F#）"},
        ErrorCase{"7/5", 1, 1, u"无法识别的拍号「7/5」（例如 4/4、3/4、6/8）"},
        ErrorCase{"4=0", 1, 1, u"无法识别的速度「4=0」（例如 4=96）"},
        ErrorCase{"1 \"G7 1", 1, 3, u"引号没有配对：缺少结尾的「\"」"}));

// "0*N" is a bar of its own, of 1 to 999 whole bars of rest, in a time with bars.
INSTANTIATE_TEST_SUITE_P(
    RestBars, ErrorTable,
    ::testing::Values(
        ErrorCase{"1 2 | 0*0 |", 1, 7, u"整小节休止的小节数应在 1 到 999 之间：「0*0」"},
        ErrorCase{"0*1000 |", 1, 1, u"整小节休止的小节数应在 1 到 999 之间：「0*1000」"},
        ErrorCase{"0*x |", 1, 1, u"整小节休止的小节数应在 1 到 999 之间：「0*x」"},
        ErrorCase{"free 0*2 |", 1, 6, u"散板没有整小节，不能写「0*2」"},
        ErrorCase{"4/4 1 0*2 |", 1, 7, u"「0*2」的整小节休止应独占一小节（前面不能有音符、和弦名、倚音、连音或延音线）"},
        ErrorCase{"4/4 \"C\" 0*2 | 1 2 3 4 |", 1, 9, u"「0*2」的整小节休止应独占一小节（前面不能有音符、和弦名、倚音、连音或延音线）"},
        ErrorCase{"4/4 0*2 1=D |", 1, 5, u"「0*」的整小节休止应独占一小节：后面应是小节线"}));

// A bar line or a dash glued to its notes, or a time signature glued to the key, is named
// as such, wherever it is glued.
INSTANTIATE_TEST_SUITE_P(
    GluedMarks, ErrorTable,
    ::testing::Values(
        ErrorCase{"1 q5|q6 2", 1, 3, u"「q5|q6」：小节线两边要有空格"},
        ErrorCase{"1 2|", 1, 3, u"「2|」：小节线两边要有空格"},
        ErrorCase{"1 2 |3", 1, 5, u"「|3」：小节线两边要有空格"},
        ErrorCase{"1 2 3|.", 1, 5, u"「3|.」：小节线两边要有空格"},
        ErrorCase{"1 5-", 1, 3, u"「5-」：延长记号「-」两边要有空格"},
        ErrorCase{"１ ５｜６", 1, 3, u"「５｜６」：小节线两边要有空格"},
        ErrorCase{"1=C4/4 1", 1, 1, u"「1=C4/4」：调号和拍号之间要有空格"},
        ErrorCase{"1=bE3/4 1", 1, 1, u"「1=bE3/4」：调号和拍号之间要有空格"}));

// An opener that is not closed is reported at the opener, a closer too many at the token that
// holds it. An opener refused for its depth is not counted as open: the fifth "2:2[" fails at
// column 21, and the four "]" then close the other four without a second error. In "3[ 3[ 1 ]" the
// "]" closes the inner tuplet, so the outer one at column 1 is reported. The grace group holds 4 +
// 4 notes before "23", which makes the "2" at column 13 the ninth.
INSTANTIATE_TEST_SUITE_P(
    Brackets, ErrorTable,
    ::testing::Values(
        ErrorCase{"1( 2 3", 1, 1, u"连线没有结束：缺少「)」"},
        ErrorCase{"1 2 3)", 1, 5, u"多余的「)」：前面没有开始的连线「(」"},
        ErrorCase{"( 1", 1, 1, u"「(」前面没有音符"},
        ErrorCase{"1(( 2) 3", 1, 1, u"一个音符上只能开始一条连线"},
        ErrorCase{"1( 2 3)) 4", 1, 6, u"多余的「)」：前面没有开始的连线「(」"},
        ErrorCase{"3 a[12] 1 g[5(] ) 2)", 1, 17, u"连线的终点在起点之前：「)」应写在后面的音符上"},
        ErrorCase{"1( )", 1, 4, u"连线的起点和终点是同一个音符"},
        ErrorCase{"1 3[ q1 q2", 1, 3, u"连音括号没有闭合：缺少「]」"},
        ErrorCase{"1 ]", 1, 3, u"多余的「]」：前面没有开始的连音括号或反复结尾"},
        ErrorCase{"2:2[ 2:2[ 2:2[ 2:2[ 2:2[ 1 ] ] ] ]", 1, 21, u"连音最多嵌套 4 层"},
        ErrorCase{"3[ 3[ 1 ]", 1, 1, u"连音括号没有闭合：缺少「]」"},
        ErrorCase{"[1. 1 [2. 2 ]", 1, 7, u"反复结尾不能嵌套：前一个「[」还没有用「]」结束"},
        ErrorCase{"3[ 1 [1. 2 3 ]", 1, 6, u"连音括号中不能开始反复结尾「[」"},
        ErrorCase{"3[ 1 | 2 ]", 1, 6, u"连音括号中不能有小节线"},
        ErrorCase{"1[ 1", 1, 1, u"连音的数字应在 2 到 32 之间：「1[」"},
        ErrorCase{"g[12", 1, 1, u"倚音括号「g[」没有闭合：缺少「]」"},
        ErrorCase{"g[12] |", 1, 1, u"倚音后面没有音符"},
        ErrorCase{"g[0] 1", 1, 3, u"倚音不能是休止符"},
        ErrorCase{"g[1234 5671 23] 1", 1, 13, u"一个音符前的倚音最多 8 个"},
        ErrorCase{"1~", 1, 1, u"延音线「~」后面没有音符"},
        ErrorCase{"1 ~ 0", 1, 3, u"延音线「~」不能连到休止符"},
        ErrorCase{"0~ 1", 1, 1, u"休止符不能加延音线「~」"},
        ErrorCase{"- 1", 1, 1, u"「-」前面没有音符"},
        ErrorCase{"\\fermata 1", 1, 1, u"「\\fermata」前面没有音符"}));

// Only a warning names its severity, after the position; an error goes straight from the position
// to its message.
TEST(Describe, PutsLineAndColumnFirst) {
    EXPECT_EQ(Describe({3, 7, Severity::Error, u"无法识别的记号「1z」"}), u"第 3 行第 7 列：无法识别的记号「1z」");
    EXPECT_EQ(Describe({5, 1, Severity::Warning, u"延音线两端的音高不同"}), u"第 5 行第 1 列：警告：延音线两端的音高不同");
}

TEST(Diagnostics, ReadingGoesOnAfterAnErrorSoEveryErrorIsListed) {
    const ShorthandResult result = ReadShorthand("1z 2 | 3y\n4 5w");
    // The three are "1z", "3y" and "5w". The ASSERT guards the index 2 used below.
    ASSERT_EQ(result.diagnostics.size(), 3u) << Listing(result.diagnostics);
    EXPECT_EQ(result.diagnostics[2].line, 2);
    EXPECT_EQ(result.diagnostics[2].column, 3);
    // The tokens around the errors are read.
    EXPECT_EQ(result.melody.events.size(), 3u);
}

// Like an error case, but the text must still be fit to be set. The position is that of the bar
// line ending the bar, the start of the lyric line, or the token itself, depending on the warning.
struct WarningCase {
    const char* text;
    int line;
    int column;
    const char16_t* message;
};

class WarningTable : public ::testing::TestWithParam<WarningCase> {};

TEST_P(WarningTable, WarnsHereWithoutAnError) {
    const WarningCase& c = GetParam();
    const ShorthandResult result = ReadShorthand(c.text);
    ASSERT_EQ(result.diagnostics.size(), 1u) << c.text << "\n" << Listing(result.diagnostics);
    // The severity is not compared directly: with one diagnostic in the list, the absence of
    // errors shows that this one is only a warning.
    EXPECT_FALSE(HasErrors(result.diagnostics));
    EXPECT_EQ(Utf8(result.diagnostics[0].message), Utf8(c.message));
    EXPECT_EQ(result.diagnostics[0].line, c.line);
    EXPECT_EQ(result.diagnostics[0].column, c.column);
}

// Beats are counted in the lower number of the time signature, so in 6/8 the quarters 1 2 3 make 6
// beats and seven eighths make 7. In 3/4 the triplet of eighths fills 1 beat and "1 - -" 3, giving
// 4; in 2/4 two eighths, a 16th and a quarter give 2 1/4. Only short bars are excused at the end
// of a song: the last bar of "1 2 3 4 | 1 2 3 4 5 |" is too long and is still reported.
INSTANTIATE_TEST_SUITE_P(
    Warnings, WarningTable,
    ::testing::Values(
        // A short first bar (the upbeat) and a short last bar are how songs are written;
        // a bar in between is not.
        WarningCase{"q5 q6 | 1 2 3 4 | 1 2 3 | 1 2 3 4 | 1 2 3", 1, 25, u"这一小节有 3 拍，4/4 拍的小节应有 4 拍"},
        WarningCase{"1 2 3 4 | 1 2 3 4 5 |", 1, 21, u"这一小节有 5 拍，4/4 拍的小节应有 4 拍"},
        WarningCase{"6/8 1 2 3 | q1 q2 q3 q4 q5 q6 q7 |", 1, 34, u"这一小节有 7 拍，6/8 拍的小节应有 6 拍"},
        // The length counts dots, dashes and tuplets exactly.
        WarningCase{"3/4 1. q2 1 | 3[ q1 q2 q3 ] 1 - - | 1 - -", 1, 35, u"这一小节有 4 拍，3/4 拍的小节应有 3 拍"},
        WarningCase{"2/4 1 2 | q1 q2 s3 1 | 1 2", 1, 22, u"这一小节有 2又1/4 拍，2/4 拍的小节应有 2 拍"},
        // A time change applies from its bar on.
        WarningCase{"1 2 3 4 | 3/4 1 2 3 | 1 2 3 4 | 1 2 3", 1, 31, u"这一小节有 4 拍，3/4 拍的小节应有 3 拍"},
        WarningCase{"1 2\nL: 一 二 三 四", 2, 1, u"这段歌词有 4 个音节，比可填词的音符多 2 个；多出的不会排出"},
        // Rests, grace notes and tied continuations take no syllable.
        WarningCase{"1~ 1 0 g[5]2\nL: 一 二 三", 2, 1, u"这段歌词有 3 个音节，比可填词的音符多 1 个；多出的不会排出"},
        WarningCase{"1~ 2", 1, 1, u"延音线两端的音高不同"},
        WarningCase{"0 -", 1, 3, u"休止符的延长不用「-」，每拍写一个「0」；已按「0」排出"},
        WarningCase{"1 \"C\"", 1, 3, u"和弦名「C」后面没有音符"}));

// Each of the 300 bars has five beats in the default 4/4, and the only error comes after them all.
// If warnings could use up the room for errors, the song would wrongly pass as free of errors.
TEST(Diagnostics, AFloodOfWarningsNeverHidesAnError) {
    std::string text;
    for (int i = 0; i < 300; ++i) text += "1 2 3 4 5 | ";
    text += "9z";
    const ShorthandResult result = ReadShorthand(text);
    EXPECT_TRUE(HasErrors(result.diagnostics));
    // The list has to stay bounded however long the text is, here with 300 bars that are too long.
    EXPECT_LE(result.diagnostics.size(), 2 * DiagnosticList::LIMIT + 2);
    // The notice about warnings left out closes the list, so it stands after the error even though
    // that error is found at the very end of the text.
    EXPECT_EQ(result.diagnostics.back().message, u"后面还有更多警告，不再一一列出");
}

}  // namespace
}  // namespace tonvela::shorthand
