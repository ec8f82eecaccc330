#include "app/Application.h"

#include <QDir>
#include <QScreen>
#include <QSettings>
#include <QTimer>

#include <cstdio>

#include "session/Autosave.h"
#include "files/FileAccess.h"
#include "shell/MainFrame.h"
#include "shell/RecentFileList.h"
#include "session/RecoveryOffer.h"
#include "shell/ResourceText.h"
#include "shell/ShellPrompts.h"
#include "session/SingleInstance.h"
#include "support/TestHooks.h"
#include "shell/ToolbarIcons.h"
#include "support/WindowTrace.h"
#include "resources/CommandTable.h"

namespace tonvela {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    // What the toolkit left of the command line, as the bytes it was given in.
    for (int i = 1; i < argc; ++i) rawArguments_.append(QByteArray(argv[i]));
    setApplicationName(QStringLiteral("Tonvela"));
    setDesktopFileName(QStringLiteral("tonvela"));  // packaging/tonvela.desktop
    InstallFaceSubstitutions();
}

namespace {

void PrintProblem(const QString& message) {
    const QByteArray text = QStringLiteral("tonvela: %1\n").arg(message).toUtf8();
    std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), stderr);
    std::fflush(stderr);
}

}  // namespace

Application::~Application() = default;

std::optional<int> Application::HandOverToRunningEditor() {
    const std::optional<QStringList> files = FilesToHandOver(arguments().mid(1), QDir::currentPath());
    if (!files) return std::nullopt;
    instance_ = std::make_unique<SingleInstance>(LocateEndpoint(SessionIdentity::Current()));
    switch (instance_->Start(*files)) {
    case SingleInstance::Outcome::Running:
        return std::nullopt;
    case SingleInstance::Outcome::HandedOver:
        return 0;
    case SingleInstance::Outcome::NotAnswered:
        PrintProblem(instance_->Problem());
        return 1;
    case SingleInstance::Outcome::Alone:
        PrintProblem(instance_->Problem() + QStringLiteral("; this editor runs on its own"));
        instance_.reset();
        return std::nullopt;
    }
    return std::nullopt;
}

int Application::Run() {
    setWindowIcon(ApplicationIcon());
    DialogPrompts prompts;
    // A name the file-name encoding cannot carry would open another file, or none; it is
    // refused before it can be handed to a running editor too.
    for (const QByteArray& argument : rawArguments_) {
        if (!IsRepresentableName(argument)) {
            prompts.ShowError(UnrepresentableNameMessage(argument));
            return 1;
        }
    }
    if (const std::optional<int> code = HandOverToRunningEditor()) return *code;
    RecentFileList recent(
        std::make_unique<QSettings>(ResText(res::SETTINGS_ORGANISATION), ResText(res::APP_NAME)),
        res::RECENT_FILE_COUNT);
    CMainFrame frame(fonts_, prompts, recent);
    prompts.SetParent(&frame);
    TraceWindowsIfAsked(frame);
    if (instance_) connect(instance_.get(), &SingleInstance::OpenRequested, &frame, &CMainFrame::OpenHandedOverFiles);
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
