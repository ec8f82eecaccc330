#include "app/Application.h"

#include <QDir>
#include <QScreen>
#include <QSettings>
#include <QTimer>

#include <cstdio>

#include "app/QtTranslations.h"
#include "files/FileAccess.h"
#include "resources/CommandTable.h"
#include "session/RecoveryOffer.h"
#include "session/SingleInstance.h"
#include "shell/DocumentManager.h"
#include "cli/ConvertCommand.h"
#include "shell/MainFrame.h"
#include "shell/RecentFileList.h"
#include "shell/RecoveryDialog.h"
#include "shell/ResourceText.h"
#include "shell/ShellPrompts.h"
#include "shell/ToolbarIcons.h"

namespace tonvela {

Application::Application(int& argc, char** argv, EditorExtras extras)
    : QApplication(argc, argv), extras_(std::move(extras)) {
    // What the toolkit left of the command line, as the bytes it was given in.
    for (int i = 1; i < argc; ++i) rawArguments_.append(QByteArray(argv[i]));
    setApplicationName(QStringLiteral("Tonvela"));
    setDesktopFileName(QStringLiteral("tonvela"));  // packaging/tonvela.desktop
    InstallFaceSubstitutions();
    InstallQtTranslations(*this, QLocale());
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
    frame.SetExporter(&WriteConversion);
    prompts.SetParent(&frame);
    if (extras_.frameMade) extras_.frameMade(frame);
    if (instance_) {
        connect(instance_.get(), &SingleInstance::OpenRequested, &frame, &CMainFrame::OpenHandedOverFiles);
        connect(&frame, &CMainFrame::ClosingStarted, instance_.get(), &SingleInstance::StopListening);
        connect(&frame, &CMainFrame::ClosingCancelled, instance_.get(), &SingleInstance::ResumeListening);
    }
    if (!frame.ProcessCommandLine(arguments().mid(1))) return 1;
    // Without a window manager a maximise request goes unanswered; sized to the screen
    // first, the window is as large either way.
    if (const QScreen* screen = frame.screen()) frame.setGeometry(screen->availableGeometry());
    frame.showMaximized();

    Autosave autosave(frame.Documents(), RecoveryFolders::Standard(), prompts, extras_.autosaveIntervalMs);
    autosave.Start();
    const std::unique_ptr<RecoveryPrompt> recoveryPrompt =
        extras_.recoveryPrompt ? extras_.recoveryPrompt(frame) : std::make_unique<RecoveryDialogPrompt>(&frame);
    // Once the window shows: the copies a killed editor left.
    QTimer::singleShot(0, &frame, [&] {
        OfferRecovery(autosave, frame.Documents(), *recoveryPrompt, prompts);
        if (extras_.started) extras_.started(frame);
    });
    return exec();
}

}  // namespace tonvela
