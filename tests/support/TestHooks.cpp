#include "support/TestHooks.h"

#include <QByteArray>
#include <QList>

#include "shell/MainFrame.h"

namespace tonvela {

void RunScriptedCommands(CMainFrame& frame) {
    const QByteArray script = qgetenv("TONVELA_TEST_COMMANDS");
    for (const QByteArray& id : script.split(',')) {
        bool ok = false;
        const int command = id.trimmed().toInt(&ok);
        if (ok) frame.RunCommand(command);
    }
}

}  // namespace tonvela
