/*
 * Keeps the texts and keys of the commands in one constant table, and the menus, toolbars,
 * indicators and export formats in constant lists beside it. Menus and toolbars hold bare ids and
 * separators; FindCommand leads from an id to its row. A prompt packs two texts around a newline,
 * which StatusPrompt and ToolTip take apart. A shortcut stands twice in a row, after the tab in
 * the label and in the key list, so a change has to touch both. What the functions hand out points
 * into static data and is not the caller's to free.
 */
#include "resources/CommandTable.h"

#include <algorithm>

#include "resources/CommandIds.h"

namespace tonvela::res {

namespace {

// clang-format off
constexpr CommandInfo COMMANDS[] = {
    // File
    {cmd::FILE_NEW,           u"新建(&N)\tCtrl+N",     u"创建新文档\n新建",                 {"Ctrl+N"}},
    {cmd::FILE_OPEN,          u"打开(&O)...\tCtrl+O",  u"打开现有文档\n打开",               {"Ctrl+O"}},
    {cmd::FILE_CLOSE,         u"关闭(&C)",             u"关闭活动文档\n关闭",               {}},
    {cmd::FILE_SAVE,          u"保存(&S)\tCtrl+S",     u"保存活动文档\n保存",               {"Ctrl+S"}},
    {cmd::FILE_SAVE_AS,       u"另存为(&A)...",        u"用新名称保存活动文档\n另存为",     {}},
    {cmd::FILE_EXPORT,        u"导出(&E)...",          u"将活动文档导出为其他格式\n导出",   {}},
    {cmd::FILE_PRINT_SETUP,   u"打印设置(&R)...",      u"更改打印机选项和打印选项\n打印设置", {}},
    {cmd::FILE_PRINT,         u"打印(&P)...\tCtrl+P",  u"打印活动文档\n打印",               {"Ctrl+P"}},
    {cmd::FILE_PRINT_DIRECT,  u"",                     u"",                                 {}},
    {cmd::FILE_PRINT_PREVIEW, u"打印预览(&V)",         u"显示整页\n打印预览",               {}},
    // The recent-file entries; the first carries the placeholder shown while the list is empty.
    {57616, u"最近的文件", u"打开此文档", {}}, {57617, u"", u"打开此文档", {}},
    {57618, u"",           u"打开此文档", {}}, {57619, u"", u"打开此文档", {}},
    {57620, u"",           u"打开此文档", {}}, {57621, u"", u"打开此文档", {}},
    {57622, u"",           u"打开此文档", {}}, {57623, u"", u"打开此文档", {}},
    {57624, u"",           u"打开此文档", {}}, {57625, u"", u"打开此文档", {}},
    {57626, u"",           u"打开此文档", {}}, {57627, u"", u"打开此文档", {}},
    {57628, u"",           u"打开此文档", {}}, {57629, u"", u"打开此文档", {}},
    {57630, u"",           u"打开此文档", {}}, {57631, u"", u"打开此文档", {}},
    {cmd::APP_ABOUT,          u"",                     u"显示程序信息、版本号和版权\n关于", {}},
    {cmd::APP_EXIT,           u"退出(&X)",             u"退出应用程序；提示保存文档\n退出", {}},

    // Edit. Cut has keys but no handler anywhere, so its keys do nothing.
    {cmd::EDIT_UNDO,          u"撤消(&U)\tCtrl+Z",     u"撤消上一操作\n撤消",               {"Alt+Backspace", "Ctrl+Z"}},
    {cmd::EDIT_REDO,          u"重做(&R)\tCtrl+Y",     u"恢复上次撤消的操作\n重做",         {"Ctrl+Y"}},
    {cmd::EDIT_COPY,          u"复制(&C)\tCtrl+C",     u"复制选定内容并将其放到剪贴板上\n复制", {"Ctrl+C", "Ctrl+Ins"}},
    {cmd::EDIT_CUT,           u"",                     u"",                                 {"Shift+Del", "Ctrl+X"}},
    {cmd::EDIT_PASTE,         u"粘贴(&P)\tCtrl+V",     u"插入剪贴板内容\n粘贴",             {"Ctrl+V", "Shift+Ins"}},
    {cmd::EDIT_DELETE,        u"删除(&D)\tDelete",     u"删除选中的内容\n删除",             {"Del"}},
    {cmd::EDIT_SELECT_ALL,    u"全选(&A)\tCtrl+A",     u"选定整个文档\n全选",               {"Ctrl+A"}},
    {cmd::EDIT_AS_JIANPU,     u"以简谱编辑(&J)",       u"读出所选对象（未选对象时为整个文档）中的乐曲，在简谱输入栏中编辑\n以简谱编辑", {}},

    // View
    {cmd::VIEW_TOOLBAR,       u"工具栏(&T)",           u"显示或隐藏工具栏\n切换工具栏",     {}},
    {cmd::VIEW_STATUS_BAR,    u"状态栏(&S)",           u"显示或隐藏状态栏\n切换状态栏",     {}},
    {cmd::VIEW_JIANPU_PANEL,  u"简谱输入栏(&J)",       u"显示或隐藏简谱输入栏\n切换简谱输入栏", {}},
    {cmd::PLAY,               u"播放(&L)",             u"播放选中的歌曲；未选中时播放全部歌曲\n播放", {}},
    {cmd::PLAY_STOP,          u"停止播放(&K)",         u"停止播放\n停止播放",               {}},
    {cmd::ZOOM_IN,            u"放大(&I)",             u"",                                 {}},
    {cmd::ZOOM_OUT,           u"缩小(&O)",             u"",                                 {}},
    {cmd::ZOOM_ORIGINAL,      u"原始比例(&R)",         u"",                                 {}},
    {cmd::ZOOM_WHOLE_PAGE,    u"显示整页(&P)",         u"",                                 {}},
    {cmd::ZOOM_FIT_WIDTH,     u"适合宽度(&F)",         u"",                                 {}},

    // Insert symbol, in menu order
    {32780, u"点",         u"点\n点",                 {}},
    {32781, u"延长线",     u"延长线\n延长线",         {}},
    {32782, u"竖线",       u"竖线\n竖线",             {}},
    {32783, u"横线",       u"横线\n横线",             {}},
    {32784, u"连音线",     u"连音线\n连音线",         {}},
    {32785, u"左连音线",   u"左连音线\n左连音线",     {}},
    {32786, u"右连音线",   u"右连音线\n右连音线",     {}},
    {32787, u"左循环",     u"左循环\n左循环",         {}},
    {32788, u"右循环",     u"右循环\n右循环",         {}},
    {32789, u"结束符",     u"结束符\n结束符",         {}},
    {32790, u"还原",       u"还原\n还原",             {}},
    {32791, u"任意延长",   u"任意延长\n任意延长",     {}},
    {32792, u"重音",       u"重音\n重音",             {}},
    {32793, u"换气",       u"换气\n换气",             {}},
    {32794, u"下滑音",     u"下滑音\n下滑音",         {}},
    {32795, u"上滑音",     u"上滑音\n上滑音",         {}},
    {32796, u"波音",       u"波音\n波音",             {}},
    {32802, u"左弯",       u"左弯\n左弯",             {}},
    {32803, u"右弯",       u"右弯\n右弯",             {}},
    {32797, u"渐强",       u"渐强\n渐强",             {}},
    {32798, u"渐弱",       u"渐弱\n渐弱",             {}},
    {32799, u"跳过",       u"跳过\n跳过",             {}},
    {32800, u"反复",       u"反复\n反复",             {}},
    {32801, u"重唱括号",   u"重唱括号\n重唱括号",     {}},
    {32804, u"五线谱音符", u"五线谱音符\n五线谱音符", {}},
    {32816, u"段落线",     u"段落线\n段落线",         {}},
    {32817, u"左段落线",   u"左段落线\n左段落线",     {}},
    {32818, u"右段落线",   u"右段落线\n右段落线",     {}},

    // Arrange and grid
    {cmd::ALIGN_LEFT,            u"左对齐(&L)",         u"向左对齐\n向左对齐",         {}},
    {cmd::ALIGN_RIGHT,           u"右对齐(&R)",         u"向右对齐\n向右对齐",         {}},
    {cmd::ALIGN_TOP,             u"上对齐(&T)",         u"向上对齐\n向上对齐",         {}},
    {cmd::ALIGN_BOTTOM,          u"下对齐(&B)",         u"向下对齐\n向下对齐",         {}},
    {cmd::DISTRIBUTE_HORIZONTAL, u"横向平均排列(&H)",   u"横向平均排列\n横向平均排列", {}},
    {cmd::DISTRIBUTE_VERTICAL,   u"纵向平均排列(&V)",   u"纵向平均排列\n纵向平均排列", {}},
    {cmd::SAME_WIDTH,            u"宽度一致(&W)",       u"宽度一致\n宽度一致",         {}},
    {cmd::SAME_HEIGHT,           u"高度一致(&I)",       u"高度一致\n高度一致",         {}},
    {cmd::SAME_SIZE,             u"大小一致(&S)",       u"大小一致\n大小一致",         {}},
    {cmd::BRING_BACK,            u"越界字符归位(&P)",   u"越界字符归位\n越界字符归位", {}},
    {cmd::TOGGLE_GRID,           u"显示暗格(&G)",       u"",                           {}},

    // Window
    {cmd::WINDOW_NEW,     u"新建窗口(&N)", u"为活动文档打开另一个窗口\n新建窗口",     {}},
    {cmd::WINDOW_ARRANGE, u"排列图标(&A)", u"在窗口底部排列图标\n排列图标",           {}},
    {cmd::WINDOW_CASCADE, u"层叠(&C)",     u"以重叠方式排列窗口\n层叠窗口",           {}},
    {cmd::WINDOW_TILE,    u"平铺(&T)",     u"以非重叠的平铺方式排列窗口\n平铺窗口",   {}},
    {cmd::NEXT_PANE,      u"",             u"",                                       {"F6"}},
    {cmd::PREV_PANE,      u"",             u"",                                       {"Shift+F6"}},
};

// Just the first recent-file id is listed, here and in FILE_MENU. The other fifteen, 57617 to
// 57631, have rows in COMMANDS but stand in no menu list.
constexpr int FILE_MENU_NO_SCORE[] = {
    cmd::FILE_NEW, cmd::FILE_OPEN, SEPARATOR, cmd::FILE_PRINT_SETUP, SEPARATOR, cmd::FILE_MRU_FIRST, SEPARATOR,
    cmd::FILE_CLOSE, cmd::APP_EXIT};
// Holds just the three show-or-hide commands; the play and zoom entries join them in VIEW_MENU.
constexpr int VIEW_MENU_NO_SCORE[] = {cmd::VIEW_TOOLBAR, cmd::VIEW_STATUS_BAR, cmd::VIEW_JIANPU_PANEL};

// FILE_PRINT_DIRECT is left out of both File menus: its row has an empty label, so there would be
// no text to show.
constexpr int FILE_MENU[] = {
    cmd::FILE_NEW, cmd::FILE_OPEN, cmd::FILE_CLOSE, cmd::FILE_SAVE, cmd::FILE_SAVE_AS, cmd::FILE_EXPORT, SEPARATOR,
    cmd::FILE_PRINT, cmd::FILE_PRINT_PREVIEW, cmd::FILE_PRINT_SETUP, SEPARATOR, cmd::FILE_MRU_FIRST, SEPARATOR,
    cmd::APP_EXIT};
// EDIT_CUT has a row for its keys but an empty label, and so no entry here.
constexpr int EDIT_MENU[] = {
    cmd::EDIT_UNDO, cmd::EDIT_REDO, SEPARATOR, cmd::EDIT_COPY, cmd::EDIT_PASTE, cmd::EDIT_DELETE, SEPARATOR,
    cmd::EDIT_SELECT_ALL, cmd::EDIT_AS_JIANPU};
constexpr int VIEW_MENU[] = {
    cmd::VIEW_TOOLBAR, cmd::VIEW_STATUS_BAR, cmd::VIEW_JIANPU_PANEL, cmd::PLAY, cmd::PLAY_STOP, SEPARATOR, cmd::ZOOM_IN, cmd::ZOOM_OUT, cmd::ZOOM_ORIGINAL,
    cmd::ZOOM_WHOLE_PAGE, cmd::ZOOM_FIT_WIDTH};
// The order is the menu's, not the numbers': 32802 and 32803 follow 32796, and 32801 comes after
// 32800. Counting up from INSERT_FIRST to INSERT_LAST would give another order and miss 32816 to
// 32818. All 28 symbol ids stand here once, so a new symbol needs its row in COMMANDS and a place
// in this list.
constexpr int SYMBOL_MENU[] = {
    32780, 32781, 32782, 32783, 32784, 32785, 32786, 32787, 32788, 32789, 32790, 32791, 32792, 32793,
    32794, 32795, 32796, 32802, 32803, 32797, 32798, 32799, 32800, 32801, 32804, 32816, 32817, 32818};
constexpr int ARRANGE_MENU[] = {
    cmd::ALIGN_LEFT, cmd::ALIGN_RIGHT, cmd::ALIGN_TOP, cmd::ALIGN_BOTTOM, cmd::DISTRIBUTE_HORIZONTAL,
    cmd::DISTRIBUTE_VERTICAL, SEPARATOR, cmd::SAME_WIDTH, cmd::SAME_HEIGHT, cmd::SAME_SIZE, SEPARATOR,
    cmd::BRING_BACK, cmd::TOGGLE_GRID};
// NEXT_PANE and PREV_PANE are not listed; their rows have no label, only the keys F6 and Shift+F6.
constexpr int WINDOW_MENU[] = {cmd::WINDOW_NEW, cmd::WINDOW_CASCADE, cmd::WINDOW_TILE, cmd::WINDOW_ARRANGE};

// Each entry pairs a title with one of the id lists above, so a list has to be defined before the
// menu bar that uses it.
const MenuDef NO_SCORE_MENU[] = {
    {u"文件(&F)", FILE_MENU_NO_SCORE},
    {u"视图(&V)", VIEW_MENU_NO_SCORE},
};
// The letter after & in a title is its keyboard mnemonic. The six here (F, E, V, U, A, W) all
// differ; a new menu needs a letter of its own, or the key becomes ambiguous.
const MenuDef SCORE_MENU[] = {
    {u"文件(&F)", FILE_MENU},
    {u"编辑(&E)", EDIT_MENU},
    {u"视图(&V)", VIEW_MENU},
    {u"字符(&U)", SYMBOL_MENU},
    {u"对齐(&A)", ARRANGE_MENU},
    {u"窗口(&W)", WINDOW_MENU},
};

// APP_ABOUT stands in none of the menu lists, so this is the one list that offers it. Its label is
// empty too, which leaves the prompt as its only text.
constexpr int MAIN_TOOLBAR[] = {
    cmd::FILE_NEW, cmd::FILE_OPEN, cmd::FILE_SAVE, SEPARATOR,
    cmd::EDIT_COPY, cmd::EDIT_PASTE, SEPARATOR,
    cmd::FILE_PRINT, SEPARATOR,
    cmd::EDIT_DELETE, SEPARATOR,
    cmd::EDIT_UNDO, cmd::EDIT_REDO, SEPARATOR,
    cmd::ALIGN_LEFT, cmd::ALIGN_RIGHT, cmd::ALIGN_TOP, cmd::ALIGN_BOTTOM, SEPARATOR,
    cmd::DISTRIBUTE_HORIZONTAL, cmd::DISTRIBUTE_VERTICAL, SEPARATOR,
    cmd::SAME_WIDTH, cmd::SAME_HEIGHT, cmd::SAME_SIZE, SEPARATOR,
    cmd::ZOOM_IN, cmd::ZOOM_OUT, cmd::ZOOM_ORIGINAL, cmd::ZOOM_WHOLE_PAGE, cmd::ZOOM_FIT_WIDTH, SEPARATOR,
    cmd::APP_ABOUT};

// Holds the same 28 symbols as SYMBOL_MENU but grouped differently: 32801 stands beside 32789
// here, while in the menu it comes just before 32804. A symbol added to one list does not appear
// in the other by itself.
constexpr int SYMBOL_TOOLBAR[] = {
    32780, 32781, SEPARATOR,
    32782, 32783, SEPARATOR,
    32784, 32785, 32786, SEPARATOR,
    32787, 32788, SEPARATOR,
    32801, 32789, SEPARATOR,
    32790, 32791, 32792, 32793, 32794, 32795, 32796, 32802, 32803, SEPARATOR,
    32797, 32798, SEPARATOR,
    32799, 32800, 32804, SEPARATOR,
    32816, 32817, 32818};

// The first text is a file-dialog filter and may name several patterns; the second is a single
// extension. MusicXML shows the difference: its filter matches *.musicxml and *.xml, but its
// extension is .musicxml alone.
constexpr ExportFormatInfo EXPORT_FORMATS[] = {
    {u"PDF (*.pdf)",                     u".pdf",      false},
    {u"SVG (*.svg)",                     u".svg",      false},
    {u"PNG (*.png)",                     u".png",      false},
    {u"MusicXML (*.musicxml *.xml)",     u".musicxml", true},
    {u"MIDI (*.mid)",                    u".mid",      true},
    {u"WAV (*.wav)",                     u".wav",      true},
    {u"简谱文本 (*.jianpu)",             u".jianpu",   true},
    {u"JSON (*.json)",                   u".json",     false},
};

// These ids have no rows in COMMANDS, so FindCommand gives null for them; their text comes from
// here.
constexpr IndicatorInfo INDICATORS[] = {
    {cmd::INDICATOR_CAPS, u"CAP"},
    {cmd::INDICATOR_NUM, u"NUM"},
    {cmd::INDICATOR_SCRL, u"SCRL"},
};
// clang-format on

constexpr bool IdsUnique() {
    // Compares each pair of rows once. Starting j at i + 1 keeps a row from being compared with
    // itself, which would make every table look as if it had duplicates. The cost is quadratic but
    // falls on the compiler, not on the running program.
    for (std::size_t i = 0; i < std::size(COMMANDS); ++i)
        for (std::size_t j = i + 1; j < std::size(COMMANDS); ++j)
            if (COMMANDS[i].id == COMMANDS[j].id) return false;
    return true;
}
// FindCommand stops at the first match, so a second row with the same id could never be found.
// Many rows use plain numbers instead of names from CommandIds.h, which makes such a clash easy to
// type; here it stops the build.
static_assert(IdsUnique(), "a command id appears twice in the command table");

}  // namespace

// Gives the rows in table order, including those with an empty label or prompt, so a caller that
// shows text has to expect blanks.
std::span<const CommandInfo> Commands() { return COMMANDS; }

// Searches the rows from the top, since the table is laid out by menu and not sorted by id. An id
// without a row gives null. A result that is not null may still have no text: FILE_PRINT_DIRECT is
// found, but its label, prompt and keys are all empty.
const CommandInfo* FindCommand(int id) {
    const auto it =
        std::find_if(std::begin(COMMANDS), std::end(COMMANDS), [id](const CommandInfo& c) { return c.id == id; });
    // The end position is not a row and must not be dereferenced, hence the test before the
    // address is taken.
    return it == std::end(COMMANDS) ? nullptr : &*it;
}

// Takes the part before the newline: "保存活动文档\n保存" gives "保存活动文档". Without a newline, find returns
// npos and substr keeps the whole prompt, as for the recent-file rows. The result is a view into
// the argument's characters and lasts only as long as they do.
std::u16string_view StatusPrompt(std::u16string_view prompt) { return prompt.substr(0, prompt.find(u'\n')); }

// Takes the part after the newline: "保存活动文档\n保存" gives "保存". Like StatusPrompt, it returns a view
// and copies nothing.
std::u16string_view ToolTip(std::u16string_view prompt) {
    const std::size_t cut = prompt.find(u'\n');
    // The test for npos is needed because npos + 1 wraps round to 0, and substr(0) would then
    // return the whole prompt as the tip. A prompt with one part, such as "打开此文档", has an empty
    // tip instead.
    return cut == std::u16string_view::npos ? std::u16string_view{} : prompt.substr(cut + 1);
}

std::span<const MenuDef> NoScoreMenu() { return NO_SCORE_MENU; }
std::span<const MenuDef> ScoreMenu() { return SCORE_MENU; }
std::span<const int> MainToolbar() { return MAIN_TOOLBAR; }
std::span<const int> SymbolToolbar() { return SYMBOL_TOOLBAR; }
std::span<const IndicatorInfo> Indicators() { return INDICATORS; }
std::span<const ExportFormatInfo> ExportFormats() { return EXPORT_FORMATS; }

// Uses the number behind the enumerator as the count of newline-ended fields to skip in
// DOCUMENT_TYPE, so the order of DocTypeField has to follow the order of the fields in that
// string. For value 2 and a text "a\nb\nc", the loop drops "a\n", then "b\n", and the result is
// "c".
std::u16string_view DocumentTypeField(DocTypeField field) {
    std::u16string_view rest = DOCUMENT_TYPE;
    for (int i = 0; i < static_cast<int>(field); ++i) {
        const std::size_t cut = rest.find(u'\n');
        // The text has fewer fields than asked for. The answer is empty, which a caller cannot
        // tell from a field that is present but blank.
        if (cut == std::u16string_view::npos) return {};
        // The newline itself goes too, or the next find would stop at once on the same one. Since
        // cut is below the size of rest, cut + 1 is at most that size, and a newline at the very
        // end leaves an empty rest.
        rest.remove_prefix(cut + 1);
    }
    // The last field needs no newline after it: find then gives npos and substr returns all that
    // is left.
    return rest.substr(0, rest.find(u'\n'));
}

}  // namespace tonvela::res
