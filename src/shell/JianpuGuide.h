#pragma once
// What an empty jianpu panel shows a first-time user: a short example song (grey, in place
// of the text) and the list of the shorthand's tokens behind the button "记号一览", each
// with an example that reads as written.

#include <array>
#include <string_view>

namespace tonvela {

inline constexpr std::u16string_view JIANPU_EXAMPLE_SONG =
    u"title=小星星\n"
    u"1=C 4/4 4=96\n"
    u"1 1 5 5 | 6 6 5 - | 4 4 3 3 | 2 2 1 - |.\n"
    u"L: 一 闪 一 闪 亮 晶 晶 满 天 都 是 小 星 星\n";

struct TokenExample {
    std::u16string_view example;  // a line that reads without errors by itself
    std::u16string_view meaning;
};

inline constexpr std::u16string_view JIANPU_TOKENS_INTRO = u"记号之间用空格隔开。";

inline constexpr std::array<TokenExample, 16> JIANPU_TOKENS{{
    {u"title=小星星", u"标题（另有 subtitle= composer= lyricist=，各占一行）"},
    {u"1=C 1=bE 1=F#", u"调号"},
    {u"4/4 3/4 6/8", u"拍号"},
    {u"4=96", u"速度：每分钟的拍数"},
    {u"1 2 3 4 5 6 7 0 x", u"音符、休止符、无音高的音符"},
    {u"5' 5'' 5, 5,,", u"高八度、低八度"},
    {u"#4 b7 n4", u"升、降、还原"},
    {u"q5 s5 d5 5/ 5//", u"八分、十六分、三十二分音符（q s d 或减时线 /）"},
    {u"5. 5 -", u"附点；「-」延长一拍"},
    {u"3~ 3 1( 2 3)", u"延音线；连线"},
    {u"3[1 2 3] g[12] 3", u"三连音；倚音"},
    {u"1 | 2 || 3 |: 4 :| 5 :|: 6 |.", u"小节线、双小节线、反复、终止线"},
    {u"|: 1 [1. 2 ] :| [2. 3 ] |.", u"反复结尾"},
    {u"\"G\" 1 \"Am7\" 6,", u"和弦名（写在音符前）"},
    {u"1 \\segno 2 \\coda 3 \\tocoda 4 \\ds \\dc \\fine", u"反复记号"},
    {u"L: 歌 词", u"一段歌词，每个音符一个字；「%」开始的一行是注释"},
}};

}  // namespace tonvela
