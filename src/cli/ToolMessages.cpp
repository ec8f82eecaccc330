/*
 * Writes the tools' messages to standard error as UTF-8.
 */
#include "cli/ToolMessages.h"

#include <cstdio>

namespace tonvela {

void PrintError(const QString& message) {
    // The line break is appended first, so one write carries the whole message.
    const QByteArray text = message.toUtf8() + '\n';
    std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), stderr);
    std::fflush(stderr);
}

int UsageError(const QString& message) {
    PrintError(QStringLiteral("tonvela: %1\nTry 'tonvela --help' for more information.").arg(message));
    return EXIT_USAGE;
}

}  // namespace tonvela
