#pragma once
// A main frame on the offscreen platform with scripted answers to its questions, recent
// files kept in a temporary settings file, and helpers to find menus and windows.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdlib>
#include <deque>
#include <ostream>
#include <memory>

#include "shell/ChildFrame.h"
#include "shell/DocumentManager.h"
#include "shell/MainFrame.h"
#include "shell/RecentFileList.h"
#include "shell/ShellPrompts.h"
#include "document/ScoreFile.h"
#include "document/VantoDoc.h"
#include "gfx/FontCache.h"
#include "resources/CommandTable.h"

// Readable failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace tonvela {

// Runs `script` in a shell, a process of its own: another program at work on the files.
// Paths in it go in single quotes (scratch folders have none in their names).
inline void RunOtherProgram(const QString& script) {
    ASSERT_EQ(std::system(script.toLocal8Bit().constData()), 0) << script.toStdString();
}

// The bytes of `doc` as a score file.
inline QByteArray ScoreFileBytes(const CVantoDoc& doc) {
    std::vector<std::uint8_t> bytes;
    EXPECT_EQ(WriteScore(doc, bytes), ScoreError::None);
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

class FakePrompts : public ShellPrompts {
public:
    Answer AskSaveChanges(const QString& documentName) override {
        asked.append(documentName);
        return Next(answers, Answer::Cancel);
    }
    QString AskOpenFileName() override { return openName; }
    QString AskSaveFileName(const QString& proposed) override {
        proposedNames.append(proposed);
        return Next(saveNames, saveName);
    }
    QString AskExportFileName(const QString& proposed) override {
        exportProposals.append(proposed);
        return exportName;
    }
    ChangedFileAnswer AskOverwriteChanged(const QString& fileName) override {
        changedAsked.append(fileName);
        return Next(changedAnswers, ChangedFileAnswer::Cancel);
    }
    int AskPart(const QString& fileName, const QStringList& parts) override {
        partQuestions.append(fileName + QStringLiteral(": ") + parts.join(u'|'));
        return partAnswer;
    }
    void ShowError(const QString& message) override { errors.append(message); }

    QStringList partQuestions;   // "file: part|part|..." for each part question
    int partAnswer = 0;
    std::deque<Answer> answers;  // for the save question, in order; Cancel when exhausted
    QStringList asked;           // names the save question named
    std::deque<ChangedFileAnswer> changedAnswers;  // for the changed-file question; then Cancel
    QStringList changedAsked;                      // names the changed-file question named
    QString openName;
    std::deque<QString> saveNames;  // answers to the save dialog, in order; then saveName
    QString saveName;
    QStringList proposedNames;
    QString exportName;           // the answer to the export dialog
    QStringList exportProposals;  // what it proposed
    QStringList errors;

private:
    // The first of the scripted `answers`, taken; `otherwise` when none is left.
    template <class T>
    static T Next(std::deque<T>& answers, const T& otherwise) {
        if (answers.empty()) return otherwise;
        T answer = std::move(answers.front());
        answers.pop_front();
        return answer;
    }
};

class ShellFrameTest : public ::testing::Test {
protected:
    ShellFrameTest()
        : recent_(std::make_unique<QSettings>(dir_.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat),
                  res::RECENT_FILE_COUNT),
          frame_(std::make_unique<CMainFrame>(fonts_, prompts_, recent_)) {
        // Closing the frame in a test must not end the application for the tests after it.
        QApplication::setQuitOnLastWindowClosed(false);
        frame_->resize(1000, 700);
        frame_->show();
    }

    CMainFrame& Frame() { return *frame_; }
    DocumentManager& Docs() { return frame_->Documents(); }
    QString TempPath(const QString& name) const { return dir_.filePath(name); }
    // Writes `bytes` to a new file `name` in the scratch folder; returns its path.
    QString MakeFile(const QString& name, const QByteArray& bytes) {
        QFile file(TempPath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }
    // What the file at `path` holds.
    static QByteArray Contents(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    QStringList MenuBarTitles() const {
        QStringList titles;
        for (QAction* action : frame_->menuBar()->actions()) titles.append(action->text());
        return titles;
    }
    QMenu* MenuBarMenu(const QString& title) const {
        for (QAction* action : frame_->menuBar()->actions())
            if (action->text() == title) return action->menu();
        return nullptr;
    }
    QStringList WindowTitles() const {
        QStringList titles;
        for (QMdiSubWindow* window : frame_->MdiArea()->subWindowList(QMdiArea::CreationOrder))
            if (window->isVisible()) titles.append(window->windowTitle());
        return titles;
    }
    // Lets deferred deletions of closed windows run.
    static void Settle() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    QTemporaryDir dir_;
    FontCache fonts_;
    FakePrompts prompts_;
    RecentFileList recent_;
    std::unique_ptr<CMainFrame> frame_;
};

}  // namespace tonvela
