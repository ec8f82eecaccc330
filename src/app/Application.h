#pragma once
// The application object: the one owner of program-wide state (the font cache, the main
// frame and the open documents).

#include <QApplication>
#include <QByteArrayList>

#include "gfx/FontCache.h"

namespace tonvela {

class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);

    // Start-up: the main frame, then the command line (a new score, or the named file),
    // then the main window shown maximised. A file that cannot be opened ends the program
    // after its message, before any window shows.
    int Run();

    FontCache& Fonts() { return fonts_; }

private:
    FontCache fonts_;
    QByteArrayList rawArguments_;
};

}  // namespace tonvela
