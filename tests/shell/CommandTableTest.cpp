// The command resources against the data the program is specified with: every menu text,
// prompt string, key, menu and toolbar, character for character.
#include <gtest/gtest.h>

#include <QKeySequence>
#include <QString>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "shell/ResourceText.h"
#include "model/KindTable.h"
#include "resources/CommandTable.h"

namespace tonvela {
namespace {

// One command as the table must hold it. A menu text may carry its shortcut after a tab, and a
// prompt may hold two texts split by a line break. An empty text is a claim too: the command must
// exist with that text empty. Rows are looked up by id, so their order is free.
struct Expected {
    int id;
    std::u16string_view menuText;
    std::u16string_view prompt;
};

// clang-format off
const Expected COMMANDS[] = {
    {57600, u"新建(&N)\tCtrl+N",    u"创建新文档\n新建"},
    {57601, u"打开(&O)...\tCtrl+O", u"打开现有文档\n打开"},
    {57602, u"关闭(&C)",            u"关闭活动文档\n关闭"},
    {57603, u"保存(&S)\tCtrl+S",    u"保存活动文档\n保存"},
    {57604, u"另存为(&A)...",       u"用新名称保存活动文档\n另存为"},
    {32850, u"导出(&E)...",         u"将活动文档导出为其他格式\n导出"},
    {57606, u"打印设置(&R)...",     u"更改打印机选项和打印选项\n打印设置"},
    {57607, u"打印(&P)...\tCtrl+P", u"打印活动文档\n打印"},
    {57608, u"",                    u""},
    {57609, u"打印预览(&V)",        u"显示整页\n打印预览"},
    {57616, u"最近的文件", u"打开此文档"}, {57617, u"", u"打开此文档"}, {57618, u"", u"打开此文档"},
    {57619, u"", u"打开此文档"}, {57620, u"", u"打开此文档"}, {57621, u"", u"打开此文档"},
    {57622, u"", u"打开此文档"}, {57623, u"", u"打开此文档"}, {57624, u"", u"打开此文档"},
    {57625, u"", u"打开此文档"}, {57626, u"", u"打开此文档"}, {57627, u"", u"打开此文档"},
    {57628, u"", u"打开此文档"}, {57629, u"", u"打开此文档"}, {57630, u"", u"打开此文档"},
    {57631, u"", u"打开此文档"},
    {57634, u"复制(&C)\tCtrl+C",    u"复制选定内容并将其放到剪贴板上\n复制"},
    {57635, u"",                    u""},
    {57637, u"粘贴(&P)\tCtrl+V",    u"插入剪贴板内容\n粘贴"},
    {32835, u"删除(&D)\tDelete",    u"删除选中的内容\n删除"},
    {57642, u"全选(&A)\tCtrl+A",    u"选定整个文档\n全选"},
    {32820, u"以简谱编辑(&J)",      u"读出所选对象（未选对象时为整个文档）中的乐曲，在简谱输入栏中编辑\n以简谱编辑"},
    {57643, u"撤消(&U)\tCtrl+Z",    u"撤消上一操作\n撤消"},
    {57644, u"重做(&R)\tCtrl+Y",    u"恢复上次撤消的操作\n重做"},
    {57648, u"新建窗口(&N)",        u"为活动文档打开另一个窗口\n新建窗口"},
    {57649, u"排列图标(&A)",        u"在窗口底部排列图标\n排列图标"},
    {57650, u"层叠(&C)",            u"以重叠方式排列窗口\n层叠窗口"},
    {57651, u"平铺(&T)",            u"以非重叠的平铺方式排列窗口\n平铺窗口"},
    {57664, u"",                    u"显示程序信息、版本号和版权\n关于"},
    {57665, u"退出(&X)",            u"退出应用程序；提示保存文档\n退出"},
    {57680, u"",                    u""},
    {57681, u"",                    u""},
    {59392, u"工具栏(&T)",          u"显示或隐藏工具栏\n切换工具栏"},
    {59393, u"状态栏(&S)",          u"显示或隐藏状态栏\n切换状态栏"},
    {32819, u"简谱输入栏(&J)",      u"显示或隐藏简谱输入栏\n切换简谱输入栏"},
    {32851, u"播放(&L)",            u"播放选中的歌曲；未选中时播放全部歌曲\n播放"},
    {32852, u"停止播放(&K)",        u"停止播放\n停止播放"},
    {32775, u"放大(&I)",            u""},
    {32776, u"缩小(&O)",            u""},
    {32777, u"原始比例(&R)",        u""},
    {32778, u"显示整页(&P)",        u""},
    {32779, u"适合宽度(&F)",        u""},
    {32780, u"点",         u"点\n点"},
    {32781, u"延长线",     u"延长线\n延长线"},
    {32782, u"竖线",       u"竖线\n竖线"},
    {32783, u"横线",       u"横线\n横线"},
    {32784, u"连音线",     u"连音线\n连音线"},
    {32785, u"左连音线",   u"左连音线\n左连音线"},
    {32786, u"右连音线",   u"右连音线\n右连音线"},
    {32787, u"左循环",     u"左循环\n左循环"},
    {32788, u"右循环",     u"右循环\n右循环"},
    {32789, u"结束符",     u"结束符\n结束符"},
    {32790, u"还原",       u"还原\n还原"},
    {32791, u"任意延长",   u"任意延长\n任意延长"},
    {32792, u"重音",       u"重音\n重音"},
    {32793, u"换气",       u"换气\n换气"},
    {32794, u"下滑音",     u"下滑音\n下滑音"},
    {32795, u"上滑音",     u"上滑音\n上滑音"},
    {32796, u"波音",       u"波音\n波音"},
    {32797, u"渐强",       u"渐强\n渐强"},
    {32798, u"渐弱",       u"渐弱\n渐弱"},
    {32799, u"跳过",       u"跳过\n跳过"},
    {32800, u"反复",       u"反复\n反复"},
    {32801, u"重唱括号",   u"重唱括号\n重唱括号"},
    {32802, u"左弯",       u"左弯\n左弯"},
    {32803, u"右弯",       u"右弯\n右弯"},
    {32804, u"五线谱音符", u"五线谱音符\n五线谱音符"},
    {32816, u"段落线",     u"段落线\n段落线"},
    {32817, u"左段落线",   u"左段落线\n左段落线"},
    {32818, u"右段落线",   u"右段落线\n右段落线"},
    {32805, u"左对齐(&L)",       u"向左对齐\n向左对齐"},
    {32806, u"右对齐(&R)",       u"向右对齐\n向右对齐"},
    {32807, u"上对齐(&T)",       u"向上对齐\n向上对齐"},
    {32808, u"下对齐(&B)",       u"向下对齐\n向下对齐"},
    {32809, u"横向平均排列(&H)", u"横向平均排列\n横向平均排列"},
    {32810, u"纵向平均排列(&V)", u"纵向平均排列\n纵向平均排列"},
    {32811, u"宽度一致(&W)",     u"宽度一致\n宽度一致"},
    {32812, u"高度一致(&I)",     u"高度一致\n高度一致"},
    {32813, u"大小一致(&S)",     u"大小一致\n大小一致"},
    {32814, u"越界字符归位(&P)", u"越界字符归位\n越界字符归位"},
    {32815, u"显示暗格(&G)",     u""},
};

// Accelerator table 128.
const std::pair<const char*, int> KEYS[] = {
    {"Ctrl+C", 57634}, {"Ctrl+Ins", 57634}, {"Shift+Del", 57635}, {"Ctrl+X", 57635}, {"Del", 32835},
    {"Ctrl+V", 57637}, {"Shift+Ins", 57637}, {"Ctrl+Y", 57644}, {"Ctrl+A", 57642}, {"Alt+Backspace", 57643},
    {"Ctrl+Z", 57643}, {"Ctrl+N", 57600}, {"Ctrl+O", 57601}, {"Ctrl+P", 57607}, {"Ctrl+S", 57603},
    {"F6", 57680}, {"Shift+F6", 57681},
};
// clang-format on

std::string Show(std::u16string_view s) { return ResText(s).toStdString(); }

// Works in two directions: each quoted row is looked up in the table, then the table is walked for
// ids that are repeated or not quoted. Either half alone would let a difference through.
TEST(CommandTable, EveryCommandHasItsQuotedMenuTextAndPrompt) {
    for (const Expected& e : COMMANDS) {
        SCOPED_TRACE(e.id);
        const res::CommandInfo* info = res::FindCommand(e.id);
        // Has to be an ASSERT, because the next checks dereference the pointer. The first id that
        // is not found therefore ends the whole test, and the trace names it.
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(Show(info->menuText), Show(e.menuText));
        EXPECT_EQ(Show(info->prompt), Show(e.prompt));
    }
    // Nothing beyond the quoted commands, and every id once.
    std::set<int> ids;
    // insert().second is false when the id is already in the set, so a repeated id is reported by
    // its number.
    for (const res::CommandInfo& info : res::Commands()) EXPECT_TRUE(ids.insert(info.id).second) << info.id;
    // Each quoted id was found above, so equal counts leave no room for an extra command. The
    // right side counts rows, so quoting an id twice in COMMANDS fails here as well.
    EXPECT_EQ(ids.size(), std::size(COMMANDS));
}

// Both sides become lists of (key sequence, command id) pairs and are compared after sorting, so
// neither the order of the commands nor that of KEYS matters. A command with two keys gives two
// pairs: 57634 appears once with Ctrl+C and once with Ctrl+Ins.
TEST(CommandTable, AcceleratorsAreTable128Exactly) {
    std::vector<std::pair<QKeySequence, int>> actual;
    // A command's key list may contain empty entries; they are skipped, or they would turn into
    // empty sequences with no partner in KEYS.
    for (const res::CommandInfo& info : res::Commands())
        for (std::string_view key : info.keys)
            if (!key.empty())
                actual.emplace_back(QKeySequence::fromString(QString::fromLatin1(key.data(), qsizetype(key.size())),
                                                             QKeySequence::PortableText),
                                    info.id);
    // The quoted keys pass through the same portable-text parser as the table's, so the comparison
    // is between key chords and does not depend on the language of the system.
    std::vector<std::pair<QKeySequence, int>> expected;
    for (const auto& [key, id] : KEYS)
        expected.emplace_back(QKeySequence::fromString(QString::fromLatin1(key), QKeySequence::PortableText), id);
    // Orders by the key's text and then by id, so that a key bound to two commands still sorts the
    // same way on both sides.
    const auto byText = [](const auto& a, const auto& b) {
        return std::make_pair(a.first.toString(), a.second) < std::make_pair(b.first.toString(), b.second);
    };
    std::sort(actual.begin(), actual.end(), byText);
    std::sort(expected.begin(), expected.end(), byText);
    // Sorting keeps duplicates, so a key listed twice for one command in the table makes the lists
    // differ in length.
    EXPECT_EQ(actual, expected);
    // Each is one real key chord, not text Qt failed to read.
    for (const auto& [sequence, id] : actual) {
        // Equality above is not enough: both sides use one parser, so a name it cannot read could
        // come out alike on both and still match. A text such as "Ctrl+K, Ctrl+C" would count as 2
        // chords and fail.
        EXPECT_EQ(sequence.count(), 1) << id;
        EXPECT_NE(sequence[0].key(), Qt::Key_unknown) << id;
    }
}

// The menu a MenuDef describes, as "title: item|item|-|item".
std::vector<std::string> Flatten(std::span<const res::MenuDef> menus) {
    std::vector<std::string> out;
    for (const res::MenuDef& menu : menus) {
        // Every item brings its own leading bar, the first included, so a line starts as
        // "title:|item". The expected strings are written the same way.
        std::string line = Show(menu.title) + ":";
        for (int id : menu.items) {
            // Tested before the lookup, so a separator never reaches the branch for unknown ids.
            if (id == res::SEPARATOR) {
                line += "|-";
                continue;
            }
            // Appended piece by piece: a literal put in front of a temporary string trips a
            // false -Wrestrict of GCC 12 at -O3.
            const res::CommandInfo* info = res::FindCommand(id);
            line += '|';
            if (info != nullptr) {
                // The full menu text is taken, with its mnemonic and the tab before the shortcut,
                // so a change to any of these shows up in the menu tests too.
                line += Show(info->menuText);
            } else {
                // An id without a command is kept visible instead of being dropped: 40000 would
                // give "|?40000". No expected line contains a question mark, so the menu test
                // fails and its message names the id.
                line += '?';
                line += std::to_string(id);
            }
        }
        out.push_back(line);
    }
    return out;
}

// Comparing whole vectors checks the number of menus, their order, and the items and separators
// inside each one.
TEST(CommandTable, MenusHoldTheQuotedItemsInOrder) {
    const std::vector<std::string> noScore = {
        "文件(&F):|新建(&N)\tCtrl+N|打开(&O)...\tCtrl+O|-|打印设置(&R)...|-|最近的文件|-|关闭(&C)|退出(&X)",
        "视图(&V):|工具栏(&T)|状态栏(&S)|简谱输入栏(&J)",
    };
    EXPECT_EQ(Flatten(res::NoScoreMenu()), noScore);
    // Neighbouring literals with no comma between them join into one string, so each comma ends a
    // menu. The first menu here spans two literals; a comma after the first would split it into
    // two entries.
    const std::vector<std::string> score = {
        "文件(&F):|新建(&N)\tCtrl+N|打开(&O)...\tCtrl+O|关闭(&C)|保存(&S)\tCtrl+S|另存为(&A)...|导出(&E)...|-|"
        "打印(&P)...\tCtrl+P|打印预览(&V)|打印设置(&R)...|-|最近的文件|-|退出(&X)",
        "编辑(&E):|撤消(&U)\tCtrl+Z|重做(&R)\tCtrl+Y|-|复制(&C)\tCtrl+C|粘贴(&P)\tCtrl+V|删除(&D)\tDelete|-|"
        "全选(&A)\tCtrl+A|以简谱编辑(&J)",
        "视图(&V):|工具栏(&T)|状态栏(&S)|简谱输入栏(&J)|播放(&L)|停止播放(&K)|-|放大(&I)|缩小(&O)|原始比例(&R)|显示整页(&P)|适合宽度(&F)",
        "字符(&U):|点|延长线|竖线|横线|连音线|左连音线|右连音线|左循环|右循环|结束符|还原|任意延长|重音|换气|"
        "下滑音|上滑音|波音|左弯|右弯|渐强|渐弱|跳过|反复|重唱括号|五线谱音符|段落线|左段落线|右段落线",
        "对齐(&A):|左对齐(&L)|右对齐(&R)|上对齐(&T)|下对齐(&B)|横向平均排列(&H)|纵向平均排列(&V)|-|宽度一致(&W)|"
        "高度一致(&I)|大小一致(&S)|-|越界字符归位(&P)|显示暗格(&G)",
        "窗口(&W):|新建窗口(&N)|层叠(&C)|平铺(&T)|排列图标(&A)",
    };
    EXPECT_EQ(Flatten(res::ScoreMenu()), score);
}

// The lists are compared as they stand, gaps included: moving or dropping a 0 between two groups
// fails just as a wrong button does.
TEST(CommandTable, ToolbarsFollowResources128And130) {
    const std::vector<int> main = {57600, 57601, 57603, 0, 57634, 57637, 0, 57607, 0, 32835, 0, 57643, 57644, 0,
                                   32805, 32806, 32807, 32808, 0, 32809, 32810, 0, 32811, 32812, 32813, 0,
                                   32775, 32776, 32777, 32778, 32779, 0, 57664};
    const std::vector<int> symbols = {32780, 32781, 0, 32782, 32783, 0, 32784, 32785, 32786, 0, 32787, 32788, 0,
                                      32801, 32789, 0, 32790, 32791, 32792, 32793, 32794, 32795, 32796, 32802, 32803,
                                      0, 32797, 32798, 0, 32799, 32800, 32804, 0, 32816, 32817, 32818};
    // Copied into a vector to compare by content. begin() and end() come from two separate calls,
    // so a toolbar function must hand out a view of the same storage each time; a fresh container
    // per call would give iterators that do not belong together.
    EXPECT_EQ(std::vector<int>(res::MainToolbar().begin(), res::MainToolbar().end()), main);
    EXPECT_EQ(std::vector<int>(res::SymbolToolbar().begin(), res::SymbolToolbar().end()), symbols);
    // The About box is reached from the last main-toolbar button only.
    EXPECT_EQ(res::MainToolbar().back(), 57664);
}

TEST(CommandTable, EverySymbolButtonInsertsTheKindOfItsCommand) {
    // Each symbol command is the insert command of exactly one kind, so its button can be
    // drawn by that kind's object.
    for (int id : res::SymbolToolbar()) {
        // Separators share the list with the buttons but insert nothing, so no kind is expected
        // for them.
        if (id == res::SEPARATOR) continue;
        // Held in a local so that begin() and end() below belong to the same object.
        const auto kinds = AllKinds();
        const auto inserts = [id](const KindInfo& k) { return k.insertCommand == id; };
        // A count of 0 means a button with no kind to draw it, and 2 or more means the choice of
        // kind is ambiguous.
        EXPECT_EQ(std::count_if(kinds.begin(), kinds.end(), inserts), 1)
            << id;
    }
}

// The status text is what precedes the line break and the tooltip what follows it.
TEST(CommandTable, PromptHalves) {
    struct Case {
        std::u16string_view prompt, status, tip;
    };
    // Covers the edges of the split: with no break the whole text is the status half, an empty
    // prompt gives two empty halves, and a break at the very start leaves the status empty but
    // keeps the tooltip.
    const Case cases[] = {
        {u"创建新文档\n新建", u"创建新文档", u"新建"},
        {u"打开此文档", u"打开此文档", u""},  // no line break: no tooltip
        {u"", u"", u""},
        {u"\n关于", u"", u"关于"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Show(res::StatusPrompt(c.prompt)), Show(c.status));
        EXPECT_EQ(Show(res::ToolTip(c.prompt)), Show(c.tip));
    }
}

TEST(CommandTable, DocumentTypeStringFields) {
    using F = res::DocTypeField;
    // Each text is paired with its field by name, so the order of the rows is free. The extension
    // includes its dot and has to agree with the pattern in the filter name: ".QR604" and
    // "*.QR604".
    const std::pair<F, std::u16string_view> fields[] = {
        {F::WindowTitle, u""},
        {F::DocName, u"我的曲谱"},
        {F::FileNewName, u"QR604"},
        {F::FilterName, u"QR604 Files (*.QR604)"},
        {F::FilterExt, u".QR604"},
        {F::RegFileTypeId, u"QR604.Document"},
        {F::RegFileTypeName, u"QR604.Document"},
    };
    for (const auto& [field, text] : fields) EXPECT_EQ(Show(res::DocumentTypeField(field)), Show(text));
}

}  // namespace
}  // namespace tonvela
