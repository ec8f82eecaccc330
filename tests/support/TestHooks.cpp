/*
 * Turns environment variables into the editor's extras. The autosave interval is read immediately,
 * while the callbacks read theirs when the editor calls them: tracing once the frame exists, the
 * recovery prompt on request, and commands at start.
 */
#include "support/TestHooks.h"

#include <QByteArray>
#include <QList>

#include "session/RecoveryOffer.h"
#include "shell/MainFrame.h"
#include "shell/RecoveryDialog.h"
#include "support/DialogTrace.h"
#include "support/WindowTrace.h"

namespace tonvela {

namespace {

// Runs the commands TONVELA_TEST_COMMANDS names, in order; nothing when it is unset.
void RunScriptedCommands(CMainFrame& frame) {
    const QByteArray script = qgetenv("TONVELA_TEST_COMMANDS");
    // Pieces that are not numbers are skipped: "12,x,7" runs 12 and then 7. An unset variable
    // gives nothing that parses.
    for (const QByteArray& id : script.split(',')) {
        bool ok = false;
        const int command = id.trimmed().toInt(&ok);
        if (ok) frame.RunCommand(command);
    }
}

class ScriptedRecoveryAnswer : public RecoveryPrompt {
public:
    explicit ScriptedRecoveryAnswer(bool restore) : restore_(restore) {}
    bool AskRestore(const QStringList&) override { return restore_; }

private:
    bool restore_;
};

}  // namespace

EditorExtras TestHooksFromEnvironment() {
    EditorExtras extras;
    extras.frameMade = [](CMainFrame& frame) {
        TraceWindowsIfAsked(frame);
        TraceDialogsIfAsked();
    };
    extras.started = RunScriptedCommands;
    extras.recoveryPrompt = [](CMainFrame& frame) -> std::unique_ptr<RecoveryPrompt> {
        const QByteArray answer = qgetenv("TONVELA_TEST_RECOVERY_ANSWER");
        // Unset or any other value falls through to the real dialog.
        if (answer == "restore" || answer == "discard")
            return std::make_unique<ScriptedRecoveryAnswer>(answer == "restore");
        return std::make_unique<RecoveryDialogPrompt>(&frame);
    };
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("TONVELA_AUTOSAVE_INTERVAL_MS", &ok);
    // Zero, negative or unreadable values leave the default interval in place.
    if (ok && ms > 0) extras.autosaveIntervalMs = ms;
    return extras;
}

}  // namespace tonvela
