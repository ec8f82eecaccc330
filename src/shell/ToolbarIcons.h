#pragma once
// Button images of the toolbars and the program's icon.

#include <QIcon>

class QStyle;

namespace tonvela {

class FontCache;

// A main-toolbar button: the desktop theme's icon for the command where it has one, the
// style's standard icon next, else a small drawing of our own.
QIcon MainToolbarIcon(int commandId, const QStyle& style);

// A symbol-toolbar button: the command's score object, made with its defaults, scaled
// into the button and drawn by itself. Null for a command that inserts no object.
QIcon SymbolToolbarIcon(int commandId, FontCache& fonts);

// The program's icon (main window, score windows, About box).
QIcon ApplicationIcon();

}  // namespace tonvela
