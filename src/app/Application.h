#pragma once
// The application object: the one owner of program-wide state (the font cache, the main
// frame and the open documents).

#include <QApplication>
#include <QByteArrayList>

#include <functional>
#include <memory>
#include <optional>

#include "gfx/FontCache.h"
#include "session/Autosave.h"

namespace tonvela {

class CMainFrame;
class RecoveryPrompt;
class SingleInstance;

// What a build may add to a start of the editor; the shipped program adds nothing. The
// test build's editor scripts commands, traces windows and answers the recovery offer here.
struct EditorExtras {
    std::function<void(CMainFrame&)> frameMade;  // the main frame exists; no file is open yet
    std::function<void(CMainFrame&)> started;    // the window shows and recovery was offered
    // Asks about a killed editor's copies; null for the dialog.
    std::function<std::unique_ptr<RecoveryPrompt>(CMainFrame&)> recoveryPrompt;
    int autosaveIntervalMs = Autosave::STANDARD_INTERVAL_MS;
};

class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv, EditorExtras extras = {});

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

    EditorExtras extras_;
    FontCache fonts_;
    std::unique_ptr<SingleInstance> instance_;  // listens for the next start while running
    QByteArrayList rawArguments_;
};

}  // namespace tonvela
