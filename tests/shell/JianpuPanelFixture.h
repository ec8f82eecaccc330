#pragma once
// The main frame with its jianpu panel, and what tests of the panel do with it: type into
// it with real keys, replace its text, wait for it to catch up, read its list.

#include <QApplication>
#include <QInputMethodEvent>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>

#include <string_view>

#include "files/SongSetting.h"
#include "shell/JianpuPanel.h"
#include "shell/JianpuPreview.h"
#include "shell/ShellTestSupport.h"
#include "view/VantoView.h"

namespace tonvela {

inline const QString SONG = QStringLiteral("title=小河淌水\n1=bE 4/4\nq5, q6, | 1 q2 q3 5 q6 q5 | 3~ 3 - 0 |.\nL: 月 亮 出 来 亮 汪 汪 亮\n");

// A song of `bars` bars, long enough from a few hundred bars on to be set on the worker.
inline QString LongSong(int bars) {
    QString song = QStringLiteral("title=长歌\n1=D 4/4\n");
    for (int bar = 0; bar < bars; ++bar) song += QStringLiteral("1 q2 q3 5 q6 q5 |\n");
    return song;
}

// The score file bytes of `text` set as a song.
inline QByteArray SetBytes(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return ScoreFileBytes(*ScoreOfSong(SetSongText(std::string_view(utf8.constData(), std::size_t(utf8.size()))).song));
}

class JianpuPanelTest : public ShellFrameTest {
protected:
    JianpuPanel& Panel() { return *Frame().Panel(); }

    // Lets the panel catch up with its text: a short text as soon as the window thread is
    // free, a long one when the worker has set it.
    void CatchUp() {
        ASSERT_TRUE(QTest::qWaitFor([this] { return Panel().ShowsText(); }, 60000));
    }
    // Types `text` into the panel's text area with real key presses and lets the panel
    // catch up.
    void Type(const QString& text) {
        Panel().show();
        for (const QChar c : text) {
            if (c.unicode() < 0x80) {
                QTest::keyClicks(Panel().Editor(), QString(c));
            } else {
                // What an input method hands over for a character that has no key.
                QInputMethodEvent commit;
                commit.setCommitString(QString(c));
                QApplication::sendEvent(Panel().Editor(), &commit);
            }
        }
        CatchUp();
    }
    void Replace(const QString& text) {
        Panel().show();
        Panel().SetText(text);
        CatchUp();
    }
    // The editor quits and starts again, the panel hidden.
    void Restart() {
        frame_.reset();
        frame_ = std::make_unique<CMainFrame>(fonts_, prompts_, recent_);
        frame_->resize(1000, 700);
        frame_->show();
    }
    CVantoView* ActiveView() { return Frame().ActiveView(); }
    QStringList ProblemTexts() const {
        QStringList texts;
        for (int i = 0; i < frame_->Panel()->Problems()->count(); ++i)
            texts.append(frame_->Panel()->Problems()->item(i)->text());
        return texts;
    }
    static QStringList ViewMenuItems(QMenu* menu) {
        QStringList items;
        for (QAction* action : menu->actions()) items.append(action->isSeparator() ? QStringLiteral("-") : action->text());
        return items;
    }
};

}  // namespace tonvela
