#pragma once
// The application object: the one owner of program-wide state (the font cache, the main
// frame and the open documents).

#include <QApplication>
#include <QByteArrayList>

#include <memory>
#include <optional>

#include "gfx/FontCache.h"

namespace tonvela {

class SingleInstance;

class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);

    ~Application() override;

    // Start-up: a start that only opens files (or a new score) first hands them to the
    // editor already running for this user and display, and ends. Otherwise the main
    // frame, then the command line (a new score, or the named files), then the main window
    // shown maximised. Files that cannot be opened end the program after their messages,
    // before any window shows.
    int Run();

    FontCache& Fonts() { return fonts_; }

private:
    // The exit code when this start ends after handing over, or found no running editor
    // it could trust; nothing when it goes on as the editor.
    std::optional<int> HandOverToRunningEditor();

    FontCache fonts_;
    std::unique_ptr<SingleInstance> instance_;  // listens for the next start while running
    QByteArrayList rawArguments_;
};

}  // namespace tonvela
