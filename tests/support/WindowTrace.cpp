/*
 * Joins the window titles into one line and writes it when it differs from the last one; two
 * signals and a first direct call run the same closure.
 */
#include "support/WindowTrace.h"

#include <cstdio>
#include <memory>

#include "shell/ChildFrame.h"
#include "shell/DocumentManager.h"
#include "shell/MainFrame.h"

namespace tonvela {

void TraceWindowsIfAsked(CMainFrame& frame) {
    if (!qEnvironmentVariableIsSet("TONVELA_TRACE_WINDOWS")) return;
    // Shared because each connection stores its own copy of the closure.
    auto last = std::make_shared<QString>();
    const auto trace = [&frame, last] {
        QStringList titles{frame.windowTitle()};
        for (const CChildFrame* child : frame.Documents().Frames()) titles.append(child->windowTitle());
        const QString line = titles.join(QLatin1Char('\t'));
        if (line == *last) return;
        *last = line;
        const QByteArray bytes = line.toUtf8() + '\n';
        std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout);
        // A pipe is block-buffered: without the flush a waiting reader sees nothing yet.
        std::fflush(stdout);
    };
    QObject::connect(&frame, &QWidget::windowTitleChanged, &frame, trace);
    QObject::connect(&frame.Documents(), &DocumentManager::FramesChanged, &frame, trace);
    trace();
}

}  // namespace tonvela
