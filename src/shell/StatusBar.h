#pragma once
// The status bar: the message pane, which shows the prompt of the command under the mouse
// and "就绪" otherwise, then the indicators of the keyboard's lock keys.

#include <QStatusBar>
#include <QTimer>

#include <optional>
#include <vector>

#include "shell/LockKeys.h"

class QLabel;

namespace tonvela {

class StatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit StatusBar(QWidget* parent = nullptr);
    ~StatusBar() override;

    // The idle text; hidden while a prompt is shown.
    QLabel* IdlePane() const { return idle_; }
    // The indicator pane of status-bar id `id`, or null.
    QLabel* Indicator(int id) const;
    // Shows the given lock states; nothing known shows every indicator off.
    void ShowLockKeys(const std::optional<LockKeys>& keys);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Poll();

    QLabel* idle_;
    std::vector<std::pair<int, QLabel*>> indicators_;
    QTimer poll_;
};

}  // namespace tonvela
