#include "app/Application.h"

#include <QScreen>
#include <QSettings>
#include <QTimer>

#include "app/Autosave.h"
#include "app/FileAccess.h"
#include "app/MainFrame.h"
#include "app/RecentFileList.h"
#include "app/RecoveryOffer.h"
#include "app/ResourceText.h"
#include "app/ShellPrompts.h"
#include "app/TestHooks.h"
#include "app/ToolbarIcons.h"
#include "resources/CommandTable.h"

namespace tonvela {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    // What the toolkit left of the command line, as the bytes it was given in.
    for (int i = 1; i < argc; ++i) rawArguments_.append(QByteArray(argv[i]));
    setApplicationName(QStringLiteral("Tonvela"));
    setDesktopFileName(QStringLiteral("tonvela"));  // packaging/tonvela.desktop
    InstallFaceSubstitutions();
}

int Application::Run() {
    setWindowIcon(ApplicationIcon());
    DialogPrompts prompts;
    RecentFileList recent(
        std::make_unique<QSettings>(ResText(res::SETTINGS_ORGANISATION), ResText(res::APP_NAME)),
        res::RECENT_FILE_COUNT);
    CMainFrame frame(fonts_, prompts, recent);
    prompts.SetParent(&frame);
    // A name the file-name encoding cannot carry would open another file, or none.
    for (const QByteArray& argument : rawArguments_) {
        if (!IsRepresentableName(argument)) {
            prompts.ShowError(UnrepresentableNameMessage(argument));
            return 1;
        }
    }
    if (!frame.ProcessCommandLine(arguments().mid(1))) return 1;
    // Without a window manager a maximise request goes unanswered; sized to the screen
    // first, the window is as large either way.
    if (const QScreen* screen = frame.screen()) frame.setGeometry(screen->availableGeometry());
    frame.showMaximized();

    Autosave autosave(frame.Documents(), RecoveryFolders::Standard(), Autosave::IntervalFromEnvironment());
    autosave.Start();
    RecoveryDialogPrompt recoveryPrompt(&frame);
    // Once the window shows: the copies a killed editor left, then any scripted commands.
    QTimer::singleShot(0, &frame, [&] {
        OfferRecovery(autosave, frame.Documents(), recoveryPrompt, prompts);
        RunScriptedCommands(frame);
    });
    return exec();
}

}  // namespace tonvela
