// Recovery copies while the editor runs, and the offer of a killed editor's copies at the
// next start.
#include <QDir>
#include <QFile>
#include <QLockFile>

#include <sys/wait.h>
#include <unistd.h>

#include "shell/ShellTestSupport.h"
#include "session/Autosave.h"
#include "session/RecoveryOffer.h"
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
        Autosave autosave(Docs(), Folders(), 60'000);
        ASSERT_TRUE(autosave.Start());
        session = autosave.SessionFolder();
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

// Leaves a session as a killed editor would: copies written, the folder not removed.
QString LeaveKilledSession(DocumentManager& docs, const RecoveryFolders& folders) {
    Autosave killed(docs, folders, 60'000);
    EXPECT_TRUE(killed.Start());
    killed.WriteCopies();
    const QString session = killed.SessionFolder();
    // The copy of the folder outlives the destructor, which ends the run normally.
    const QString kept = folders.sessions + QStringLiteral("/killed");
    EXPECT_TRUE(QDir().rename(session, kept));
    QDir().mkpath(session);
    // Its lock names a process that is gone, as a killed editor's does.
    const pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    QFile lock(kept + QStringLiteral("/lock"));
    EXPECT_TRUE(lock.open(QIODevice::ReadWrite));
    QList<QByteArray> lines = lock.readAll().split('\n');
    lines[0] = QByteArray::number(gone);
    lock.resize(0);
    lock.write(lines.join('\n'));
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

    Autosave autosave(Docs(), Folders(), 60'000);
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
    EXPECT_EQ(FileContent(autosave.SessionFolder() + QStringLiteral("/1.QR604")), expected);

    // Save writes where the score came from, without asking for a name.
    ASSERT_TRUE(Frame().RunCommand(cmd::FILE_SAVE));
    EXPECT_TRUE(prompts_.proposedNames.isEmpty());
    EXPECT_EQ(FileContent(path), expected);
    Docs().CloseAllWithoutPrompt();
    Settle();
}

// A running editor's copies are its own: not offered. Discarded copies are gone.
TEST_F(AutosaveTest, RunningEditorsCopiesAreNotOfferedAndDiscardedOnesGo) {
    OpenAndEdit(QStringLiteral("song.QR604"));
    Autosave running(Docs(), Folders(), 60'000);
    ASSERT_TRUE(running.Start());
    running.WriteCopies();
    const QString killed = LeaveKilledSession(Docs(), Folders());

    Autosave autosave(Docs(), Folders(), 60'000);
    ASSERT_TRUE(autosave.Start());
    ScriptedRecovery prompt;
    prompt.restore = false;
    EXPECT_EQ(OfferRecovery(autosave, Docs(), prompt, prompts_), 0);
    EXPECT_EQ(prompt.asked.size(), 1);  // the killed editor's one score only
    EXPECT_EQ(prompt.asked.front().size(), 1);
    EXPECT_EQ(Docs().DocumentCount(), 1);  // the score that was open, nothing restored
    EXPECT_FALSE(QDir(killed).exists());
    EXPECT_EQ(Entries(running.SessionFolder()).size(), 3);
    Docs().CloseAllWithoutPrompt();
    Settle();
}

}  // namespace
}  // namespace tonvela
