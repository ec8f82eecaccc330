#pragma once
// The program's command resources: every command with its menu text, its prompt string
// (status-bar prompt, line break, tooltip) and its accelerator keys; the two menu bars,
// the two toolbar layouts and the fixed strings of the shell. Menus, toolbars, shortcuts
// and prompts are all built from this data, never spelled out in code.

#include <array>
#include <span>
#include <string_view>

namespace tonvela::res {

// In a menu or toolbar layout: a separator instead of a command.
inline constexpr int SEPARATOR = 0;

struct CommandInfo {
    int id;
    // The menu item text with its mnemonic and, after a tab, the key shown; empty when the
    // command has no menu item of its own.
    std::u16string_view menuText;
    // Status-bar prompt, then after a line break the tooltip; empty when it has none.
    std::u16string_view prompt;
    // Keys of accelerator table 128 in Qt's portable key text; empty entries are unused.
    std::array<std::string_view, 2> keys;
};

// Every command of the program, each id once.
std::span<const CommandInfo> Commands();
// The row of `id`, or null.
const CommandInfo* FindCommand(int id);

// The halves of a prompt string: before the line break (status bar) and after it (tooltip).
std::u16string_view StatusPrompt(std::u16string_view prompt);
std::u16string_view ToolTip(std::u16string_view prompt);

struct MenuDef {
    std::u16string_view title;
    std::span<const int> items;  // command ids in order, SEPARATOR between groups
};

// Menu 128, shown while no score is open, and menu 129, shown while one is.
std::span<const MenuDef> NoScoreMenu();
std::span<const MenuDef> ScoreMenu();

// Toolbar 128 (main toolbar) and toolbar 130 (symbols): ids in order, SEPARATOR for a bar.
std::span<const int> MainToolbar();
std::span<const int> SymbolToolbar();
inline constexpr int TOOLBAR_BUTTON_WIDTH = 16;
inline constexpr int TOOLBAR_BUTTON_HEIGHT = 15;

// Status-bar panes after the message pane: id and text.
struct IndicatorInfo {
    int id;
    std::u16string_view text;
};
std::span<const IndicatorInfo> Indicators();

// The number of recent files the File menu lists.
inline constexpr int RECENT_FILE_COUNT = 8;

// Strings of the shell.
inline constexpr std::u16string_view MAIN_FRAME_TITLE = u"Cordano";  // 128
inline constexpr std::u16string_view APP_NAME = u"QR604";            // 57344: settings and message boxes
inline constexpr std::u16string_view IDLE_MESSAGE = u"就绪";         // 57345
inline constexpr std::u16string_view SETTINGS_ORGANISATION = u"应用程序向导生成的本地应用程序";
inline constexpr std::u16string_view PRODUCT_TITLE = u"Tonvela";
inline constexpr double PRODUCT_VERSION = 0.2;

// The document type (string 129): title, default name, file-new name, filter name,
// extension, type id and type name, separated by line breaks.
inline constexpr std::u16string_view DOCUMENT_TYPE =
    u"\n我的曲谱\nQR604\nQR604 Files (*.QR604)\n.QR604\nQR604.Document\nQR604.Document";
enum class DocTypeField { WindowTitle, DocName, FileNewName, FilterName, FilterExt, RegFileTypeId, RegFileTypeName };
// One field of DOCUMENT_TYPE; empty when it is missing.
std::u16string_view DocumentTypeField(DocTypeField field);
inline constexpr std::u16string_view ALL_FILES_FILTER = u"All Files (*.*)";

// The jianpu panel: its title, its button, and the file filter of songs in the shorthand.
inline constexpr std::u16string_view JIANPU_PANEL_TITLE = u"简谱输入";
inline constexpr std::u16string_view JIANPU_PLACE_BUTTON = u"放入乐谱";
inline constexpr std::u16string_view JIANPU_PLAY_BUTTON = u"播放";
inline constexpr std::u16string_view JIANPU_STOP_BUTTON = u"停止播放";

// The formats 导出 offers, in its dialog's order: the filter shown, the extension given to a
// name chosen without one, and whether the format holds the score's songs (read from its
// pages) rather than its pages.
struct ExportFormatInfo {
    std::u16string_view filter;
    std::u16string_view extension;  // with the dot
    bool songs;
};
std::span<const ExportFormatInfo> ExportFormats();
// When the score, or the selection, holds several songs and a song format holds one: %1
// their number.
inline constexpr std::u16string_view EXPORT_COPY_FAILED = u"无法导出：乐谱无法写出。";
inline constexpr std::u16string_view EXPORT_SEVERAL_SONGS = u"乐谱中有 %1 首歌曲：请先选中要导出的一首。";

// Playing: what the status bar says when a song cannot be played.
inline constexpr std::u16string_view PLAY_NO_SONG = u"没有可播放的歌曲。";
inline constexpr std::u16string_view PLAY_NO_AUDIO_DEVICE = u"无法播放：没有可用的音频设备。";
inline constexpr std::u16string_view PLAY_NO_SOUNDFONT =
    u"无法播放：找不到 General MIDI 音色库（请安装 fluid-soundfont-gm）。";
inline constexpr std::u16string_view PLAY_SOUNDFONT_UNREADABLE = u"无法播放：音色库 %1 无法读取。";
inline constexpr std::u16string_view PLAY_SYNTH_FAILED = u"无法播放：合成器无法启动。";
// The button while the panel holds songs read from objects of the score, which it replaces.
inline constexpr std::u16string_view JIANPU_REPLACE_BUTTON = u"替换所选";
// The button that lists the shorthand's tokens, and the example an empty panel shows.
inline constexpr std::u16string_view JIANPU_TOKENS_BUTTON = u"记号一览";
inline constexpr std::u16string_view SONG_FILES_FILTER = u"简谱文本 (*.jianpu *.txt)";

// The framework's messages, %1 the document's name.
inline constexpr std::u16string_view SAVE_CHANGES_PROMPT = u"Save changes to %1?";

}  // namespace tonvela::res
