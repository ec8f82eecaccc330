#include "support/WindowTrace.h"

#include <QApplication>
#include <QEvent>
#include <QMessageBox>

#include <cstdio>
#include <memory>

#include "shell/ChildFrame.h"
#include "shell/DocumentManager.h"
#include "shell/MainFrame.h"

namespace tonvela {

namespace {

void PrintLine(const QString& line) {
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout);
    std::fflush(stdout);
}

// Reports every message box as it shows.
class DialogTrace : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show)
            if (const auto* box = qobject_cast<QMessageBox*>(watched))
                PrintLine(QStringLiteral("[dialog]\t") + box->text());
        return false;
    }
};

}  // namespace

void TraceWindowsIfAsked(CMainFrame& frame) {
    if (!qEnvironmentVariableIsSet("TONVELA_TRACE_WINDOWS")) return;
    auto last = std::make_shared<QString>();
    const auto trace = [&frame, last] {
        QStringList titles{frame.windowTitle()};
        for (const CChildFrame* child : frame.Documents().Frames()) titles.append(child->windowTitle());
        const QString line = titles.join(QLatin1Char('\t'));
        if (line == *last) return;
        *last = line;
        PrintLine(line);
    };
    QObject::connect(&frame, &QWidget::windowTitleChanged, &frame, trace);
    QObject::connect(&frame.Documents(), &DocumentManager::FramesChanged, &frame, trace);
    trace();
    QApplication::instance()->installEventFilter(new DialogTrace(&frame));
}

}  // namespace tonvela
