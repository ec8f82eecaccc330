// Recovery copies while the editor runs, and the offer of a killed editor's copies at the
// next start.
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>


#include "shell/ShellTestSupport.h"
#include "shell/JianpuPanel.h"
#include "session/Autosave.h"
#include "session/RecoveryOffer.h"
#include "shell/RecoveryDialog.h"
#include "files/ScoreFileIo.h"
#include "document/ScoreFile.h"
#include "resources/CommandIds.h"

namespace tonvela {
namespace {

QByteArray FileContent(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QByteArray SaveBytes(const CVantoDoc& doc) {
    std::vector<std::uint8_t> bytes;
    EXPECT_EQ(WriteScore(doc, bytes), ScoreError::None);
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

class ScriptedRecovery : public RecoveryPrompt {
public:
    bool AskRestore(const QStringList& scores) override {
        asked.append(scores);
        return restore;
    }
    bool restore = true;
    QList<QStringList> asked;
};

class AutosaveTest : public ShellFrameTest {
protected:
    RecoveryFolders Folders() const {
        return {TempPath(QStringLiteral("data/recovery")), TempPath(QStringLiteral("data/kept-aside"))};
    }
    // A score file opened in a window and changed there.
    CVantoDoc& OpenAndEdit(const QString& name) {
        CVantoDoc empty;
        EXPECT_TRUE(SaveScoreFile(empty, TempPath(name)).isEmpty());
        CChildFrame* frame = Docs().OpenDocumentFile(TempPath(name));
        EXPECT_NE(frame, nullptr);
        EXPECT_TRUE(Frame().RunCommand(cmd::INSERT_FIRST));
        return frame->Document();
    }
    static QStringList Entries(const QString& folder) {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
};

// A modified score's copy holds exactly what Save would write, follows later changes, and
// goes when the score is saved or closed without saving; the session goes at a normal end.
TEST_F(AutosaveTest, CopiesFollowTheModifiedScoresAndGoWithThem) {
    QString session;
    {
        Autosave autosave(Docs(), Folders(), prompts_, 60'000);
        ASSERT_TRUE(autosave.Start());
        session = autosave.SessionFolderPath();
        CVantoDoc& saved = OpenAndEdit(QStringLiteral("a.QR604"));
        CVantoDoc& dropped = OpenAndEdit(QStringLiteral("b.QR604"));

        autosave.WriteCopies();
        EXPECT_EQ(Entries(session), (QStringList{QStringLiteral("1.QR604"), QStringLiteral("1.info"),
                                                 QStringLiteral("2.QR604"), QStringLiteral("2.info"),
                                                 QStringLiteral("lock")}));
        EXPECT_EQ(FileContent(session + QStringLiteral("/1.QR604")), SaveBytes(saved));

        EXPECT_TRUE(Frame().RunCommand(cmd::INSERT_FIRST + 1));  // into the active score, b
        autosave.WriteCopies();
        EXPECT_EQ(FileContent(session + QStringLiteral("/2.QR604")), SaveBytes(dropped));

        Docs().NewDocument();  // unmodified: no copy
        autosave.WriteCopies();
        EXPECT_EQ(Entries(session).size(), 5);

        ASSERT_TRUE(Docs().SaveDocument(saved));
        EXPECT_FALSE(QFile::exists(session + QStringLiteral("/1.QR604")));
        prompts_.answers = {ShellPrompts::Answer::No};
        ASSERT_TRUE(Docs().CloseDocument(dropped));
        Settle();
        EXPECT_EQ(Entries(session), QStringList{QStringLiteral("lock")});

        OpenAndEdit(QStringLiteral("c.QR604"));
        autosave.WriteCopies();
        EXPECT_EQ(Entries(session), (QStringList{QStringLiteral("3.QR604"), QStringLiteral("3.info"),
                                                 QStringLiteral("lock")}));
    }
    EXPECT_FALSE(QDir(session).exists());
    Docs().CloseAllWithoutPrompt();
    Settle();
}

// Leaves a session as a killed editor would: copies written, the folder not removed, its
// lock let go.
QString LeaveKilledSession(DocumentManager& docs, const RecoveryFolders& folders) {
    FakePrompts messages;
    Autosave killed(docs, folders, messages, 60'000);
    EXPECT_TRUE(killed.Start());
    killed.WriteCopies();
    // Moved away while still held: the end of this autosave finds nothing to remove.
    const QString kept = folders.sessions + QStringLiteral("/session-killed");
    EXPECT_TRUE(QDir().rename(killed.SessionFolderPath(), kept));
    return kept;
}

TEST_F(AutosaveTest, AKilledEditorsCopiesAreRestoredModifiedUnderTheirTitleAndPath) {
    CVantoDoc& doc = OpenAndEdit(QStringLiteral("song.QR604"));
    const QByteArray expected = SaveBytes(doc);
    const QString path = DocumentPath(doc);
    const QString killed = LeaveKilledSession(Docs(), Folders());
    // The damaged second copy: its score file cut short.
    QFile::copy(killed + QStringLiteral("/1.info"), killed + QStringLiteral("/2.info"));
    QFile cut(killed + QStringLiteral("/2.QR604"));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(expected.left(20));
    cut.close();
    Docs().CloseAllWithoutPrompt();
    Settle();

    Autosave autosave(Docs(), Folders(), prompts_, 60'000);
    ASSERT_TRUE(autosave.Start());
    ScriptedRecovery prompt;
    prompts_.errors.clear();
    EXPECT_EQ(OfferRecovery(autosave, Docs(), prompt, prompts_), 1);

    ASSERT_EQ(prompt.asked.size(), 1);
    EXPECT_EQ(prompt.asked.front(), QStringList{QStringLiteral("song.QR604 (%1)").arg(path)});
    ASSERT_EQ(Docs().DocumentCount(), 1);
    const CVantoDoc& restored = *Docs().Documents().front();
    EXPECT_TRUE(restored.IsModified());
    EXPECT_EQ(restored.GetTitle(), u"song.QR604");
    EXPECT_EQ(DocumentPath(restored), path);
    EXPECT_EQ(SaveBytes(restored), expected);
    EXPECT_EQ(WindowTitles(), QStringList{QStringLiteral("song.QR604")});

    // The damaged copy is reported and kept aside; the old session is gone; the restored
    // score already has its copy in the new session.
    ASSERT_EQ(prompts_.errors.size(), 1);
    EXPECT_TRUE(prompts_.errors.front().contains(QStringLiteral("Unexpected file format.")));
    EXPECT_EQ(Entries(Folders().keptAside).size(), 2);
    EXPECT_FALSE(QDir(killed).exists());
    EXPECT_EQ(FileContent(autosave.SessionFolderPath() + QStringLiteral("/1.QR604")), expected);

    // Save writes where the score came from, without asking for a name.
    ASSERT_TRUE(Frame().RunCommand(cmd::FILE_SAVE));
    EXPECT_TRUE(prompts_.proposedNames.isEmpty());
    EXPECT_EQ(FileContent(path), expected);
    Docs().CloseAllWithoutPrompt();
    Settle();
}

// The score's file was saved by someone else after the copy: the restored score comes back
// untitled as a recovered copy, and Save asks for a name instead of writing over the file.
TEST_F(AutosaveTest, AScoreWhoseFileChangedIsRestoredUntitledAndSaveAsksForAName) {
    CVantoDoc& doc = OpenAndEdit(QStringLiteral("song.QR604"));
    const QByteArray expected = SaveBytes(doc);
    const QString path = DocumentPath(doc);
    LeaveKilledSession(Docs(), Folders());
    Docs().CloseAllWithoutPrompt();
    Settle();
    const QByteArray theirs("\x03\x00\x05\x00\x00\x00\x00\x00", 8);
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(theirs);
    }

    Autosave autosave(Docs(), Folders(), prompts_, 60'000);
    ASSERT_TRUE(autosave.Start());
    ScriptedRecovery prompt;
    ASSERT_EQ(OfferRecovery(autosave, Docs(), prompt, prompts_), 1);
    EXPECT_EQ(WindowTitles(), QStringList{QStringLiteral("song（恢复的副本）.QR604")});
    const QString elsewhere = TempPath(QStringLiteral("mine.QR604"));
    prompts_.saveName = elsewhere;
    ASSERT_TRUE(Frame().RunCommand(cmd::FILE_SAVE));
    EXPECT_EQ(prompts_.proposedNames, QStringList{QStringLiteral("song（恢复的副本）.QR604")});
    EXPECT_EQ(FileContent(path), theirs);
    EXPECT_EQ(FileContent(elsewhere), expected);
    Docs().CloseAllWithoutPrompt();
    Settle();
}

// The copy remembers the file as the score last read or wrote it, not as it is when the
// copy is made. Another program that saves the file after the score was opened, before the
// copy and the crash, makes the score come back untitled; one that saves it after a score
// was restored onto its unchanged file makes Save ask. Either way its bytes stay.
TEST_F(AutosaveTest, AFileChangedSinceTheScoreReadItIsNeverSavedOverUnasked) {
    for (const bool beforeTheCopy : {true, false}) {
        SCOPED_TRACE(beforeTheCopy ? "before the copy" : "after the restore");
        CVantoDoc& doc = OpenAndEdit(QStringLiteral("song.QR604"));
        const QByteArray expected = SaveBytes(doc);
        const QString path = DocumentPath(doc);
        const QByteArray theirs("\x03\x00\x05\x00\x00\x00\x00\x00", 8);
        const QString writeTheirs = QStringLiteral("cat '%1' > '%2'").arg(MakeFile(QStringLiteral("theirs"), theirs), path);
        if (beforeTheCopy) RunOtherProgram(writeTheirs);
        LeaveKilledSession(Docs(), Folders());
        Docs().CloseAllWithoutPrompt();
        Settle();

        Autosave autosave(Docs(), Folders(), prompts_, 60'000);
        ASSERT_TRUE(autosave.Start());
        ScriptedRecovery prompt;
        ASSERT_EQ(OfferRecovery(autosave, Docs(), prompt, prompts_), 1);
        CVantoDoc& restored = *Docs().Documents().front();
        EXPECT_EQ(SaveBytes(restored), expected);
        if (beforeTheCopy) {
            EXPECT_EQ(WindowTitles(), QStringList{QStringLiteral("song（恢复的副本）.QR604")});
        } else {
            EXPECT_EQ(WindowTitles(), QStringList{QStringLiteral("song.QR604")});
            RunOtherProgram(writeTheirs);
            prompts_.changedAsked.clear();
            EXPECT_FALSE(Docs().SaveDocument(restored));  // 取消
            EXPECT_EQ(prompts_.changedAsked, QStringList{QStringLiteral("song.QR604")});
            EXPECT_TRUE(restored.IsModified());
        }
        EXPECT_EQ(FileContent(path), theirs);
        Docs().CloseAllWithoutPrompt();
        Settle();
    }
}

// A running editor's copies are its own: not offered. Discarded copies are gone.
TEST_F(AutosaveTest, RunningEditorsCopiesAreNotOfferedAndDiscardedOnesGo) {
    OpenAndEdit(QStringLiteral("song.QR604"));
    Autosave running(Docs(), Folders(), prompts_, 60'000);
    ASSERT_TRUE(running.Start());
    running.WriteCopies();
    const QString killed = LeaveKilledSession(Docs(), Folders());

    Autosave autosave(Docs(), Folders(), prompts_, 60'000);
    ASSERT_TRUE(autosave.Start());
    ScriptedRecovery prompt;
    prompt.restore = false;
    EXPECT_EQ(OfferRecovery(autosave, Docs(), prompt, prompts_), 0);
    EXPECT_EQ(prompt.asked.size(), 1);  // the killed editor's one score only
    EXPECT_EQ(prompt.asked.front().size(), 1);
    EXPECT_EQ(Docs().DocumentCount(), 1);  // the score that was open, nothing restored
    EXPECT_FALSE(QDir(killed).exists());
    EXPECT_EQ(Entries(running.SessionFolderPath()).size(), 3);
    Docs().CloseAllWithoutPrompt();
    Settle();
}

// The offer speaks the program's language: the question, the scores, "恢复" (restore) as the
// default button that Enter presses, "放弃" (discard); closing the box without an answer
// keeps the copies as restoring does.
// Text typed in a score's jianpu panel and not placed survives a crash as the score's
// objects do, though the objects are unchanged; restored, it is that score's text again.
// Placed, it needs no copy any more.
TEST_F(AutosaveTest, TextTypedInAScoresPanelComesBackWithTheScore) {
    Docs().NewDocument();
    JianpuPanel& panel = *Frame().Panel();
    panel.show();
    QTest::keyClicks(panel.Editor(), QStringLiteral("1 2 3 | 5"));
    Docs().NewDocument();
    QTest::keyClicks(panel.Editor(), QStringLiteral("6 5"));
    ASSERT_FALSE(Docs().Documents().front()->IsModified());
    const QString killed = LeaveKilledSession(Docs(), Folders());
    EXPECT_EQ(FileContent(killed + QStringLiteral("/1.jianpu")), QByteArray("1 2 3 | 5"));
    EXPECT_EQ(FileContent(killed + QStringLiteral("/2.jianpu")), QByteArray("6 5"));
    Docs().CloseAllWithoutPrompt();
    Settle();
    EXPECT_TRUE(panel.Text().isEmpty()) << "the text of no score";

    Autosave autosave(Docs(), Folders(), prompts_, 60'000);
    ASSERT_TRUE(autosave.Start());
    ScriptedRecovery prompt;
    EXPECT_EQ(OfferRecovery(autosave, Docs(), prompt, prompts_), 2);
    const QList<QMdiSubWindow*> windows = Frame().MdiArea()->subWindowList(QMdiArea::CreationOrder);
    ASSERT_EQ(windows.size(), 2);
    Frame().MdiArea()->setActiveSubWindow(windows[0]);
    EXPECT_EQ(panel.Text(), QStringLiteral("1 2 3 | 5"));
    Frame().MdiArea()->setActiveSubWindow(windows[1]);
    EXPECT_EQ(panel.Text(), QStringLiteral("6 5"));
    const QString session = autosave.SessionFolderPath();
    EXPECT_EQ(FileContent(session + QStringLiteral("/2.jianpu")), QByteArray("6 5"));

    // Placed in its score, which is modified now: the copy holds the objects and the text.
    panel.Place();
    ASSERT_TRUE(autosave.WriteCopies());
    EXPECT_EQ(FileContent(session + QStringLiteral("/2.QR604")), SaveBytes(*Docs().Documents()[1]));
    EXPECT_EQ(FileContent(session + QStringLiteral("/2.jianpu")), QByteArray("6 5"));
    Docs().CloseAllWithoutPrompt();
    Settle();
}

TEST_F(AutosaveTest, TheOfferAsksInChineseWithRestoreAsTheDefault) {
    struct Seen {
        QString text, informative, defaultButton;
        QStringList buttons;
    };
    struct Case {
        int key;
        bool restored;
    };
    for (const Case& c : {Case{Qt::Key_Return, true}, Case{Qt::Key_Escape, true}}) {
        Seen seen;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            seen.text = box->text();
            seen.informative = box->informativeText();
            for (QAbstractButton* button : box->buttons()) seen.buttons.append(button->text());
            seen.buttons.sort();
            if (box->defaultButton() != nullptr) seen.defaultButton = box->defaultButton()->text();
            QTest::keyClick(box, static_cast<Qt::Key>(c.key));
        });
        RecoveryDialogPrompt prompt(&Frame());
        EXPECT_EQ(prompt.AskRestore({QStringLiteral("song.QR604 (/home/u/song.QR604)"), QStringLiteral("我的曲谱2")}),
                  c.restored)
            << c.key;
        EXPECT_EQ(seen.text, QStringLiteral("上次程序没有正常结束，以下曲谱有未保存的修改："));
        EXPECT_EQ(seen.informative, QStringLiteral("song.QR604 (/home/u/song.QR604)\n我的曲谱2"));
        EXPECT_EQ(seen.buttons, (QStringList{QStringLiteral("恢复"), QStringLiteral("放弃")}));
        EXPECT_EQ(seen.defaultButton, QStringLiteral("恢复"));
    }
}

}  // namespace
}  // namespace tonvela
