#include "shell/StatusBar.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>

#include "shell/ResourceText.h"
#include "resources/CommandIds.h"
#include "resources/CommandTable.h"

namespace tonvela {

namespace {

// Lock keys can also change outside this program (another window, another keyboard); a
// slow look keeps the indicators honest without a key of ours being pressed.
constexpr int POLL_MS = 500;

}  // namespace

StatusBar::StatusBar(QWidget* parent) : QStatusBar(parent) {
    idle_ = new QLabel(ResText(res::IDLE_MESSAGE), this);
    // A normal widget: a temporary message (a command's prompt) covers it while shown.
    addWidget(idle_, 1);

    for (const res::IndicatorInfo& info : res::Indicators()) {
        auto* pane = new QLabel(this);
        pane->setFrameShape(QFrame::Panel);
        pane->setFrameShadow(QFrame::Sunken);
        pane->setAlignment(Qt::AlignCenter);
        // As wide as its text whether it shows it or not, so the panes never jump.
        pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(ResText(info.text)) + 12);
        addPermanentWidget(pane);
        indicators_.emplace_back(info.id, pane);
    }

    ShowLockKeys(QueryLockKeys());
    qApp->installEventFilter(this);
    connect(&poll_, &QTimer::timeout, this, &StatusBar::Poll);
    poll_.start(POLL_MS);
}

StatusBar::~StatusBar() { qApp->removeEventFilter(this); }

QLabel* StatusBar::Indicator(int id) const {
    for (const auto& [paneId, pane] : indicators_)
        if (paneId == id) return pane;
    return nullptr;
}

void StatusBar::ShowLockKeys(const std::optional<LockKeys>& keys) {
    const LockKeys on = keys.value_or(LockKeys{});
    for (const res::IndicatorInfo& info : res::Indicators()) {
        QLabel* pane = Indicator(info.id);
        if (pane == nullptr) continue;
        const bool lit = (info.id == cmd::INDICATOR_CAPS && on.caps) || (info.id == cmd::INDICATOR_NUM && on.num) ||
                         (info.id == cmd::INDICATOR_SCRL && on.scroll);
        pane->setText(lit ? ResText(info.text) : QString());
    }
}

void StatusBar::Poll() {
    if (isVisible()) ShowLockKeys(QueryLockKeys());
}

bool StatusBar::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_CapsLock || key == Qt::Key_NumLock || key == Qt::Key_ScrollLock)
            QTimer::singleShot(0, this, &StatusBar::Poll);
        break;
    }
    case QEvent::ApplicationActivate:
        QTimer::singleShot(0, this, &StatusBar::Poll);
        break;
    default:
        break;
    }
    return QStatusBar::eventFilter(watched, event);
}

}  // namespace tonvela
