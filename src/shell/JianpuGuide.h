#pragma once
// What an empty jianpu panel shows a first-time user: a short example song (grey, in place
// of the text) and the list of the shorthand's tokens behind the button "记号一览".

#include <string_view>

namespace tonvela {

inline constexpr std::u16string_view JIANPU_EXAMPLE_SONG =
    u"title=小星星\n"
    u"1=C 4/4 4=96\n"
    u"1 1 5 5 | 6 6 5 - | 4 4 3 3 | 2 2 1 - |.\n"
    u"L: 一 闪 一 闪 亮 晶 晶 满 天 都 是 小 星 星\n";

inline constexpr std::u16string_view JIANPU_TOKEN_LIST =
    u"每个记号之间用空格隔开。\n"
    u"title= subtitle= composer= lyricist=　标题、副标题、作曲、作词（各占一行）\n"
    u"1=C 1=bE 1=F#　调号　　4/4 3/4 6/8　拍号　　4=96　速度\n"
    u"1 2 3 4 5 6 7　音符　　0　休止符　　x　无音高的音符\n"
    u"5' 5''　高八度　　5, 5,,　低八度\n"
    u"#4 b7 n4　升、降、还原\n"
    u"q5 s5 d5　八分、十六分、三十二分音符（也可写 5/ 5// 5///）\n"
    u"5.　附点　　-　延长一拍\n"
    u"3~ 3　延音线　　(1 2 3)　连线\n"
    u"3[1 2 3]　三连音　　g[12] 3　倚音\n"
    u"| || |. |: :| :|:　小节线、双小节线、终止线、反复\n"
    u"[1. … ] [2. … ]　反复结尾\n"
    u"\"G\" \"Am7\"　和弦名（写在音符前）\n"
    u"\\segno \\coda \\dc \\ds \\tocoda \\fine　反复记号\n"
    u"L: 歌 词　一段歌词，每个音符一个字\n"
    u"% 注释　　百分号后的内容不读入\n";

}  // namespace tonvela
