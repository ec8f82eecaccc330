/*
 * Watches the whole application's events and writes a line for each dialog about to show. The
 * installed filter picks out show events of dialogs and passes them to the tracing step, which
 * only reads. It needs an existing QApplication.
 */
#include "support/DialogTrace.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPushButton>

#include <algorithm>
#include <cstdio>

namespace tonvela {

namespace {

class DialogTracer : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (dialog != nullptr && event->type() == QEvent::Show) Trace(*dialog);
        return false;
    }

private:
    static void Trace(const QDialog& dialog) {
        QList<QPushButton*> buttons;
        // isHidden is true only for buttons hidden on purpose, whatever the state of their
        // parents.
        for (QPushButton* button : dialog.findChildren<QPushButton*>())
            if (!button->text().isEmpty() && !button->isHidden()) buttons.append(button);
        // Buttons may sit in nested containers, so positions are mapped to the dialog. With y
        // first, (10, 200) sorts before (40, 10).
        const auto place = [&dialog](const QPushButton* b) {
            const QPoint at = b->mapTo(&dialog, QPoint(0, 0));
            return std::pair(at.y(), at.x());
        };
        std::stable_sort(buttons.begin(), buttons.end(), [&](auto* a, auto* b) { return place(a) < place(b); });
        QStringList fields{QStringLiteral("dialog"), dialog.windowTitle()};
        for (const QPushButton* button : buttons) fields.append(button->text());
        const QByteArray bytes = fields.join(QLatin1Char('\t')).toUtf8() + '\n';
        std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout);
        // Piped output is buffered, so a waiting reader needs the flush.
        std::fflush(stdout);
    }
};

}  // namespace

void TraceDialogsIfAsked() {
    if (!qEnvironmentVariableIsSet("TONVELA_TRACE_DIALOGS")) return;
    qApp->installEventFilter(new DialogTracer(qApp));
}

}  // namespace tonvela
