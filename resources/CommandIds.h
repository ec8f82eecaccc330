#pragma once
// The fixed numbers of the program's commands. Menus, toolbars, accelerators and the
// command handlers all name commands by these ids.

namespace tonvela::cmd {

// File
inline constexpr int FILE_NEW = 57600;
inline constexpr int FILE_OPEN = 57601;
inline constexpr int FILE_CLOSE = 57602;
inline constexpr int FILE_SAVE = 57603;
inline constexpr int FILE_SAVE_AS = 57604;
inline constexpr int FILE_PRINT_SETUP = 57606;
inline constexpr int FILE_PRINT = 57607;
inline constexpr int FILE_PRINT_DIRECT = 57608;
inline constexpr int FILE_PRINT_PREVIEW = 57609;
inline constexpr int FILE_EXPORT = 32850;
inline constexpr int FILE_MRU_FIRST = 57616;  // recent files: 57616 to 57631
inline constexpr int FILE_MRU_LAST = 57631;
inline constexpr int APP_ABOUT = 57664;
inline constexpr int APP_EXIT = 57665;

// Edit
inline constexpr int EDIT_COPY = 57634;
inline constexpr int EDIT_CUT = 57635;  // has keys but no handler: it does nothing
inline constexpr int EDIT_PASTE = 57637;
inline constexpr int EDIT_SELECT_ALL = 57642;
inline constexpr int EDIT_UNDO = 57643;
inline constexpr int EDIT_REDO = 57644;
inline constexpr int EDIT_DELETE = 32835;
inline constexpr int EDIT_AS_JIANPU = 32820;  // reads the songs of the selection into the jianpu panel

// Window
inline constexpr int WINDOW_NEW = 57648;
inline constexpr int WINDOW_ARRANGE = 57649;
inline constexpr int WINDOW_CASCADE = 57650;
inline constexpr int WINDOW_TILE = 57651;
inline constexpr int NEXT_PANE = 57680;
inline constexpr int PREV_PANE = 57681;

// View
inline constexpr int VIEW_TOOLBAR = 59392;
inline constexpr int VIEW_STATUS_BAR = 59393;
inline constexpr int VIEW_JIANPU_PANEL = 32819;
inline constexpr int PLAY = 32851;
inline constexpr int PLAY_STOP = 32852;
inline constexpr int ZOOM_IN = 32775;
inline constexpr int ZOOM_OUT = 32776;
inline constexpr int ZOOM_ORIGINAL = 32777;
inline constexpr int ZOOM_WHOLE_PAGE = 32778;
inline constexpr int ZOOM_FIT_WIDTH = 32779;

// Insert symbol: 32780 to 32804 and 32816 to 32818, one per symbol kind.
inline constexpr int INSERT_FIRST = 32780;
inline constexpr int INSERT_LAST = 32804;
inline constexpr int INSERT_PARA = 32816;
inline constexpr int INSERT_PARAL = 32817;
inline constexpr int INSERT_PARAR = 32818;

// Arrange
inline constexpr int ALIGN_LEFT = 32805;
inline constexpr int ALIGN_RIGHT = 32806;
inline constexpr int ALIGN_TOP = 32807;
inline constexpr int ALIGN_BOTTOM = 32808;
inline constexpr int DISTRIBUTE_HORIZONTAL = 32809;
inline constexpr int DISTRIBUTE_VERTICAL = 32810;
inline constexpr int SAME_WIDTH = 32811;
inline constexpr int SAME_HEIGHT = 32812;
inline constexpr int SAME_SIZE = 32813;
inline constexpr int BRING_BACK = 32814;
inline constexpr int TOGGLE_GRID = 32815;

// Status-bar indicators
inline constexpr int INDICATOR_CAPS = 59137;
inline constexpr int INDICATOR_NUM = 59138;
inline constexpr int INDICATOR_SCRL = 59139;

}  // namespace tonvela::cmd
