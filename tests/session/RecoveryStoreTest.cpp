// Recovery copies on real file systems, without windows: the rights of what autosave
// writes, what recovery removes and what it must leave, sessions that are being made or
// removed while another editor starts, files changed after their copy, copies without
// notes, and data folders that are full, read-only or impossible.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <thread>

#include "document/ScoreFile.h"
#include "document/VantoDoc.h"
#include "files/MessageSink.h"
#include "files/ScoreFileIo.h"
#include "model/LineObjects.h"
#include "session/Autosave.h"
#include "session/RecoveryOffer.h"
#include "session/RecoveryStore.h"
#include "session/ScoreSet.h"
#include "support/ScratchMount.h"

// Readable failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace tonvela {
namespace {

namespace fs = std::filesystem;

// The open scores, without windows.
class FakeScores : public ScoreSet {
public:
    std::vector<std::shared_ptr<CVantoDoc>> Documents() const override { return docs; }
    FileIdentity KnownFile(const CVantoDoc& doc) const override {
        const auto known = files.find(&doc);
        return known != files.end() ? known->second : FileIdentity{};
    }
    QString SongText(const CVantoDoc& doc) const override {
        const auto song = songs.find(&doc);
        return song != songs.end() ? song->second : QString();
    }
    bool SongTyped(const CVantoDoc& doc) const override { return typed.count(&doc) > 0; }
    void RestoreScore(std::unique_ptr<CVantoDoc> doc, const FileIdentity& file, const QString& songText) override {
        files[doc.get()] = file;
        if (!songText.isEmpty()) songs[doc.get()] = songText;
        docs.push_back(std::move(doc));
    }
    void WatchChanges(QObject*, std::function<void()>) override {}

    // A modified score with one bar line, named by `path` (none when empty), as if its file
    // had been read just now.
    std::shared_ptr<CVantoDoc> AddModified(const QString& path = {}, double x = 0.2) {
        auto doc = std::make_shared<CVantoDoc>();
        auto bar = std::make_unique<CMuBar>();
        bar->x = x;
        doc->Adopt(std::move(bar));
        if (!path.isEmpty()) {
            doc->SetPathName(std::filesystem::path(QFile::encodeName(path).toStdString()));
            doc->SetTitle(QFileInfo(path).fileName().toStdU16String());
            files[doc.get()] = IdentityOf(path);
        } else {
            doc->SetTitle(u"我的曲谱1");
        }
        doc->SetModifiedFlag(true);
        docs.push_back(doc);
        return doc;
    }

    std::vector<std::shared_ptr<CVantoDoc>> docs;
    std::map<const CVantoDoc*, FileIdentity> files;
    std::map<const CVantoDoc*, QString> songs;      // the jianpu panel's text of each score
    std::set<const CVantoDoc*> typed;               // those whose text holds typing
};

class RecordedMessages : public MessageSink {
public:
    void ShowError(const QString& message) override { errors.append(message); }
    QStringList errors;
};

class ScriptedAnswer : public RecoveryPrompt {
public:
    explicit ScriptedAnswer(bool restore) : restore_(restore) {}
    bool AskRestore(const QStringList& scores) override {
        asked.append(scores);
        return restore_;
    }
    QList<QStringList> asked;

private:
    bool restore_;
};

QByteArray SaveBytes(const CVantoDoc& doc) {
    std::vector<std::uint8_t> bytes;
    EXPECT_EQ(WriteScore(doc, bytes), ScoreError::None);
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

QByteArray FileContent(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void PutFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(content), content.size());
}

unsigned ModeOf(const QString& path) {
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : 0xFFFF;
}

// Lets queued calls (the autosave's one message) run.
void Settle() { QCoreApplication::processEvents(); }

class RecoveryStore : public ::testing::Test {
protected:
    // The recovery folders under `base`.
    static RecoveryFolders FoldersIn(const QString& base) {
        return {base + QStringLiteral("/recovery"), base + QStringLiteral("/kept-aside")};
    }
    RecoveryFolders Folders() const { return FoldersIn(dir_.path()); }
    QString TempPath(const QString& name) const { return dir_.filePath(name); }

    // What a killed editor leaves: the copies of `scores`' modified scores in a session
    // folder that nobody holds. Returns the folder.
    static QString LeaveKilledSession(ScoreSet& scores, const RecoveryFolders& folders) {
        RecordedMessages messages;
        QString kept;
        {
            Autosave killed(scores, folders, messages, 60'000);
            EXPECT_TRUE(killed.Start());
            EXPECT_TRUE(killed.WriteCopies());
            // Moved away under another session name while still held: the end of this
            // autosave finds nothing to remove, and lets go of the lock as a death would.
            kept = folders.sessions + QStringLiteral("/session-killed-%1").arg(++killedCount_);
            EXPECT_TRUE(QDir().rename(killed.SessionFolderPath(), kept));
        }
        EXPECT_TRUE(messages.errors.isEmpty()) << messages.errors.join(u'\n').toStdString();
        return kept;
    }

    QTemporaryDir dir_;
    static inline int killedCount_ = 0;
};

// Folders 0700 and files 0600 whatever the process's mask; a recovery folder that an
// earlier run left open is made private; a damaged copy is kept aside privately.
TEST_F(RecoveryStore, EverythingAutosaveWritesIsPrivate) {
    const mode_t mask = ::umask(022);
    QDir().mkpath(Folders().sessions);
    QFile::setPermissions(Folders().sessions, QFileDevice::Permissions(0x7755));
    FakeScores scores;
    scores.AddModified();
    const QString killed = LeaveKilledSession(scores, Folders());
    PutFile(killed + QStringLiteral("/1.QR604"), "damaged");

    FakeScores next;
    RecordedMessages messages;
    Autosave autosave(next, Folders(), messages, 60'000);
    ASSERT_TRUE(autosave.Start());
    next.AddModified();
    ASSERT_TRUE(autosave.WriteCopies());
    ScriptedAnswer answer(true);
    OfferRecovery(autosave, next, answer, messages);
    ::umask(mask);

    const QString session = autosave.SessionFolderPath();
    struct Case {
        QString path;
        unsigned mode;
    };
    const Case cases[] = {
        {Folders().sessions, 0700},
        {session, 0700},
        {session + QStringLiteral("/1.QR604"), 0600},
        {session + QStringLiteral("/1.info"), 0600},
        {session + QStringLiteral("/lock"), 0600},
        {Folders().keptAside, 0700},
    };
    for (const Case& c : cases) EXPECT_EQ(ModeOf(c.path), c.mode) << c.path.toStdString();
    const QStringList keptAside = QDir(Folders().keptAside).entryList(QDir::Files);
    ASSERT_EQ(keptAside.size(), 2) << keptAside.join(u' ').toStdString();
    for (const QString& name : keptAside) EXPECT_EQ(ModeOf(Folders().keptAside + u'/' + name), 0600u);
}

// Links planted in the recovery folder lead nowhere: a link named like a session is not
// one, a link named like a copy is not read, and nothing but the program's own files goes.
TEST_F(RecoveryStore, OnlyWhatTheProgramWroteIsRemovedAndNoLinkIsFollowed) {
    const QString outside = TempPath(QStringLiteral("precious"));
    QDir().mkpath(outside);
    const QByteArray score = SaveBytes(*FakeScores().AddModified());
    for (const char* name : {"1.QR604", "1.info", "lock", "song.QR604"})
        PutFile(outside + u'/' + QLatin1String(name), score);

    FakeScores scores;
    scores.AddModified();
    const QString killed = LeaveKilledSession(scores, Folders());
    const QString sessions = Folders().sessions;
    ASSERT_TRUE(QFile::link(outside, sessions + QStringLiteral("/session-planted")));
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("/song.QR604"), killed + QStringLiteral("/2.QR604")));
    PutFile(killed + QStringLiteral("/notes.txt"), "the user's");
    QDir().mkpath(sessions + QStringLiteral("/not-a-session"));
    PutFile(sessions + QStringLiteral("/not-a-session/1.QR604"), score);

    FakeScores next;
    RecordedMessages messages;
    Autosave autosave(next, Folders(), messages, 60'000);
    ASSERT_TRUE(autosave.Start());
    ScriptedAnswer discard(false);
    EXPECT_EQ(OfferRecovery(autosave, next, discard, messages), 0);

    // Only the killed editor's one real copy was offered.
    ASSERT_EQ(discard.asked.size(), 1);
    EXPECT_EQ(discard.asked.front(), QStringList{QStringLiteral("我的曲谱1")});
    EXPECT_TRUE(messages.errors.isEmpty()) << messages.errors.join(u'\n').toStdString();
    for (const char* name : {"1.QR604", "1.info", "lock", "song.QR604"})
        EXPECT_EQ(FileContent(outside + u'/' + QLatin1String(name)), score) << name;
    EXPECT_TRUE(QFileInfo(sessions + QStringLiteral("/session-planted")).isSymLink());
    EXPECT_EQ(FileContent(sessions + QStringLiteral("/not-a-session/1.QR604")), score);
    // The discarded copy and its note are gone; the user's file and the link stay.
    EXPECT_EQ(QDir(killed).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name),
              (QStringList{QStringLiteral("2.QR604"), QStringLiteral("lock"), QStringLiteral("notes.txt")}));
    EXPECT_TRUE(QFileInfo(killed + QStringLiteral("/2.QR604")).isSymLink());
    EXPECT_EQ(FileContent(killed + QStringLiteral("/notes.txt")), QByteArray("the user's"));
}

// One editor keeps starting and ending with a modified score while another keeps starting
// and looking for killed editors' copies. The second must never take the first's session
// while it is being made (which would lose its copies), nor offer copies that are being
// removed at a normal end.
TEST_F(RecoveryStore, SessionsBeingMadeOrRemovedAreNeverTaken) {
    const RecoveryFolders folders = Folders();
    std::atomic<bool> stop = false;
    std::atomic<int> rounds = 0;
    std::atomic<int> failures = 0;
    std::thread editor([&] {
        FakeScores scores;
        scores.AddModified();
        while (!stop) {
            RecordedMessages messages;
            Autosave autosave(scores, folders, messages, 60'000);
            if (!autosave.Start() || !autosave.WriteCopies() ||
                !QFile::exists(autosave.SessionFolderPath() + QStringLiteral("/1.QR604")))
                ++failures;
            ++rounds;
        }
    });
    int offers = 0;
    int looks = 0;
    for (; looks < 400 || rounds < 200; ++looks) {
        FakeScores scores;
        RecordedMessages messages;
        Autosave autosave(scores, folders, messages, 60'000);
        autosave.Start();
        ScriptedAnswer discard(false);
        OfferRecovery(autosave, scores, discard, messages);
        offers += static_cast<int>(discard.asked.size());
        if (looks > 20000) break;
    }
    stop = true;
    editor.join();
    EXPECT_EQ(failures, 0) << "of " << rounds << " starts of the running editor";
    EXPECT_EQ(offers, 0) << "copies of a running editor offered, in " << looks << " looks";
    EXPECT_GE(rounds, 200);
}

// A copy whose note was never written (the editor died between the two) is offered and
// restored as a recovered untitled score; so is one whose note is damaged.
TEST_F(RecoveryStore, ACopyWithoutItsNoteIsOfferedAsUntitled) {
    FakeScores scores;
    const QByteArray expected = SaveBytes(*scores.AddModified(TempPath(QStringLiteral("song.QR604"))));
    scores.AddModified(TempPath(QStringLiteral("other.QR604")), 0.4);
    const QString killed = LeaveKilledSession(scores, Folders());
    ASSERT_TRUE(QFile::remove(killed + QStringLiteral("/1.info")));
    PutFile(killed + QStringLiteral("/2.info"), "{\"title\": ");

    FakeScores next;
    RecordedMessages messages;
    Autosave autosave(next, Folders(), messages, 60'000);
    ASSERT_TRUE(autosave.Start());
    ScriptedAnswer restore(true);
    EXPECT_EQ(OfferRecovery(autosave, next, restore, messages), 2);
    ASSERT_EQ(restore.asked.size(), 1);
    ASSERT_EQ(restore.asked.front().size(), 2);
    EXPECT_TRUE(restore.asked.front()[0].startsWith(QStringLiteral("未命名（恢复的副本）"))) << restore.asked.front()[0].toStdString();
    EXPECT_TRUE(messages.errors.isEmpty()) << messages.errors.join(u'\n').toStdString();
    ASSERT_EQ(next.docs.size(), 2u);
    for (const auto& doc : next.docs) {
        EXPECT_EQ(doc->GetTitle(), u"未命名（恢复的副本）");
        EXPECT_TRUE(doc->GetPathName().empty());
        EXPECT_TRUE(doc->IsModified());
    }
    EXPECT_EQ(SaveBytes(*next.docs[0]), expected);
}

// The note remembers the score file as it was when the copy was made. A file that is not
// exactly so at restore (other bytes, another time, gone, come into being) is never saved
// over: the score comes back untitled, and its title says it is a recovered copy.
TEST_F(RecoveryStore, AScoreWhoseFileChangedAfterItsCopyIsRestoredUntitled) {
    const QString path = TempPath(QStringLiteral("song.QR604"));
    const QByteArray onDisk("\x03\x00\x01\x00\x00\x00\x00\x00", 8);
    struct Case {
        const char* what;
        std::function<void()> change;  // after the copy, before the restore
        bool changed;
    };
    const auto setTime = [&](std::int64_t seconds) {
        const timespec times[2] = {{seconds, 0}, {seconds, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    };
    const Case cases[] = {
        {"unchanged", [] {}, false},
        {"other bytes of the same size and time",
         [&] {
             PutFile(path, QByteArray("\x03\x00\x02\x00\x00\x00\x00\x00", 8));
             setTime(1'000'000'000);
         },
         true},
        {"the same bytes at another time", [&] { setTime(1'000'000'100); }, true},
        {"removed", [&] { QFile::remove(path); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(Folders().sessions).removeRecursively();
        PutFile(path, onDisk);
        setTime(1'000'000'000);
        FakeScores scores;
        const QByteArray expected = SaveBytes(*scores.AddModified(path));
        LeaveKilledSession(scores, Folders());
        c.change();

        FakeScores next;
        RecordedMessages messages;
        Autosave autosave(next, Folders(), messages, 60'000);
        ASSERT_TRUE(autosave.Start());
        ScriptedAnswer restore(true);
        ASSERT_EQ(OfferRecovery(autosave, next, restore, messages), 1);
        ASSERT_EQ(next.docs.size(), 1u);
        const CVantoDoc& doc = *next.docs.front();
        EXPECT_TRUE(doc.IsModified());
        EXPECT_EQ(SaveBytes(doc), expected);
        if (c.changed) {
            EXPECT_EQ(doc.GetTitle(), u"song（恢复的副本）.QR604");
            EXPECT_TRUE(doc.GetPathName().empty());
            EXPECT_TRUE(restore.asked.front().front().contains(QStringLiteral("已被改动")))
                << restore.asked.front().front().toStdString();
        } else {
            EXPECT_EQ(doc.GetTitle(), u"song.QR604");
            EXPECT_EQ(DocumentPath(doc), path);
        }
    }
}

// Restoring onto a full disk: the restored scores cannot have copies, so the old copies
// stay and the user is told, once. When room comes back, the next round copies the
// restored scores and only then lets the old copies go.
TEST_F(RecoveryStore, RestoreKeepsTheOldCopiesUntilTheNewOnesAreOnDisk) {
    testing::ScratchMount mount(1024 * 1024);
    TONVELA_REQUIRE_MOUNT(mount);
    const RecoveryFolders folders = FoldersIn(QString::fromStdString(mount.Dir().string()));
    FakeScores scores;
    const QByteArray expected = SaveBytes(*scores.AddModified(QString(), 0.3));
    const QString killed = LeaveKilledSession(scores, folders);
    const QByteArray oldCopy = FileContent(killed + QStringLiteral("/1.QR604"));

    FakeScores next;
    RecordedMessages messages;
    Autosave autosave(next, folders, messages, 60'000);
    ASSERT_TRUE(autosave.Start());
    mount.Fill();
    ScriptedAnswer restore(true);
    ASSERT_EQ(OfferRecovery(autosave, next, restore, messages), 1);
    ASSERT_EQ(restore.asked.size(), 1);
    EXPECT_FALSE(autosave.WriteCopies());
    Settle();
    ASSERT_EQ(messages.errors.size(), 1) << messages.errors.join(u'\n').toStdString();
    EXPECT_TRUE(messages.errors.front().startsWith(QStringLiteral("无法为未保存的修改建立备份副本：Disk full while accessing")))
        << messages.errors.front().toStdString();
    EXPECT_EQ(FileContent(killed + QStringLiteral("/1.QR604")), oldCopy);
    EXPECT_TRUE(QFile::exists(killed + QStringLiteral("/1.info")));

    // Held by this editor meanwhile: another start does not offer them a second time.
    {
        FakeScores other;
        Autosave third(other, folders, messages, 60'000);
        ScriptedAnswer asked(false);
        OfferRecovery(third, other, asked, messages);
        EXPECT_TRUE(asked.asked.isEmpty());
    }

    ASSERT_TRUE(fs::remove(mount.Dir() / "filler"));
    EXPECT_TRUE(autosave.WriteCopies());
    Settle();
    EXPECT_EQ(messages.errors.size(), 1);
    EXPECT_EQ(FileContent(autosave.SessionFolderPath() + QStringLiteral("/1.QR604")), expected);
    EXPECT_FALSE(QFileInfo::exists(killed));
}

// The text of a score's song comes back with the score. A score whose text holds typing
// not yet placed has a copy though its objects are unchanged; a text given (a song opened)
// goes with the copy of a modified score; an unchanged score with a text it was given has
// none. The text follows later changes, and goes with the copy.
TEST_F(RecoveryStore, TheSongTextOfAScoreComesBackWithIt) {
    FakeScores scores;
    const auto typedOnly = std::make_shared<CVantoDoc>();
    typedOnly->SetTitle(u"我的曲谱2");
    scores.docs.push_back(typedOnly);
    scores.songs[typedOnly.get()] = QStringLiteral("1 2 3 | 4 ５ 小");
    scores.typed.insert(typedOnly.get());
    const auto given = scores.AddModified({}, 0.4);
    scores.songs[given.get()] = QStringLiteral("title=歌\n1 2");
    const auto untouched = std::make_shared<CVantoDoc>();
    scores.docs.push_back(untouched);
    scores.songs[untouched.get()] = QStringLiteral("5 6");

    RecordedMessages messages;
    {
        Autosave running(scores, Folders(), messages, 60'000);
        ASSERT_TRUE(running.Start());
        ASSERT_TRUE(running.WriteCopies());
        const QString session = running.SessionFolderPath();
        EXPECT_EQ(QDir(session).entryList(QDir::Files, QDir::Name),
                  (QStringList{QStringLiteral("1.QR604"), QStringLiteral("1.info"), QStringLiteral("1.jianpu"),
                               QStringLiteral("2.QR604"), QStringLiteral("2.info"), QStringLiteral("2.jianpu"),
                               QStringLiteral("lock")}));
        EXPECT_EQ(FileContent(session + QStringLiteral("/1.jianpu")), scores.songs[typedOnly.get()].toUtf8());
        EXPECT_EQ(ModeOf(session + QStringLiteral("/1.jianpu")), 0600u);
        // A later change of the text alone renews the copy; an emptied text leaves no file.
        scores.songs[typedOnly.get()] = QStringLiteral("7");
        ASSERT_TRUE(running.WriteCopies());
        EXPECT_EQ(FileContent(session + QStringLiteral("/1.jianpu")), QByteArray("7"));
        scores.songs[given.get()].clear();
        ASSERT_TRUE(running.WriteCopies());
        EXPECT_FALSE(QFile::exists(session + QStringLiteral("/2.jianpu")));
        // Placed, the typing needs no copy any more: the copy and its text go.
        scores.typed.clear();
        running.RemoveStaleCopies();
        EXPECT_FALSE(QFile::exists(session + QStringLiteral("/1.jianpu")));
        EXPECT_FALSE(QFile::exists(session + QStringLiteral("/1.QR604")));
        scores.typed.insert(typedOnly.get());
        scores.songs[given.get()] = QStringLiteral("title=歌\n1 2");
    }

    const QString killed = LeaveKilledSession(scores, Folders());
    FakeScores next;
    Autosave autosave(next, Folders(), messages, 60'000);
    ASSERT_TRUE(autosave.Start());
    ScriptedAnswer restore(true);
    ASSERT_EQ(OfferRecovery(autosave, next, restore, messages), 2);
    ASSERT_EQ(next.docs.size(), 2u);
    EXPECT_EQ(next.SongText(*next.docs[0]), QStringLiteral("7"));
    EXPECT_EQ(next.SongText(*next.docs[1]), QStringLiteral("title=歌\n1 2"));
    EXPECT_TRUE(messages.errors.isEmpty()) << messages.errors.join(u'\n').toStdString();

    // Only a regular file is read as a song text: not a link, not a missing file.
    const QString song = TempPath(QStringLiteral("song.jianpu"));
    PutFile(song, "1 2 3");
    EXPECT_EQ(ReadRecoverySong(song), QStringLiteral("1 2 3"));
    const QString link = TempPath(QStringLiteral("link.jianpu"));
    ASSERT_TRUE(QFile::link(song, link));
    EXPECT_TRUE(ReadRecoverySong(link).isEmpty());
    EXPECT_TRUE(ReadRecoverySong(TempPath(QStringLiteral("missing.jianpu"))).isEmpty());
    EXPECT_TRUE(IsEntryFileName(u"12.jianpu"));
    EXPECT_FALSE(IsEntryFileName(u"012.jianpu"));
}

// A read-only data folder: the copies are still offered and restored (restoring only
// reads); they stay where they are, and the user is told that no new copies can be made.
TEST_F(RecoveryStore, AReadOnlyDataFolderStillOffersTheCopies) {
    testing::ScratchMount mount(1024 * 1024);
    TONVELA_REQUIRE_MOUNT(mount);
    const RecoveryFolders folders = FoldersIn(QString::fromStdString(mount.Dir().string()));
    FakeScores scores;
    const QByteArray expected = SaveBytes(*scores.AddModified());
    const QString killed = LeaveKilledSession(scores, folders);
    mount.MakeReadOnly();

    FakeScores next;
    RecordedMessages messages;
    Autosave autosave(next, folders, messages, 60'000);
    EXPECT_FALSE(autosave.Start());
    ScriptedAnswer restore(true);
    ASSERT_EQ(OfferRecovery(autosave, next, restore, messages), 1);
    ASSERT_EQ(next.docs.size(), 1u);
    EXPECT_EQ(SaveBytes(*next.docs.front()), expected);
    Settle();
    ASSERT_EQ(messages.errors.size(), 1) << messages.errors.join(u'\n').toStdString();
    EXPECT_TRUE(messages.errors.front().startsWith(QStringLiteral("无法为未保存的修改建立备份副本："))) << messages.errors.front().toStdString();
    EXPECT_TRUE(QFile::exists(killed + QStringLiteral("/1.QR604")));
}

// No data folder can be made: nothing is said while there is nothing to copy; the first
// unsaved change is told once, not every round; a round that copies again ends the
// failure, and a later one is told again.
TEST_F(RecoveryStore, AutosaveThatCannotCopyIsToldOnce) {
    const QString blocker = TempPath(QStringLiteral("data"));
    PutFile(blocker, "a file where the data folder should be");
    const RecoveryFolders folders = FoldersIn(blocker);
    FakeScores scores;
    RecordedMessages messages;
    Autosave autosave(scores, folders, messages, 60'000);
    EXPECT_FALSE(autosave.Start());
    EXPECT_TRUE(autosave.WriteCopies());
    Settle();
    EXPECT_TRUE(messages.errors.isEmpty());

    const auto doc = scores.AddModified();
    for (int round = 0; round < 3; ++round) EXPECT_FALSE(autosave.WriteCopies());
    Settle();
    ASSERT_EQ(messages.errors.size(), 1);
    EXPECT_EQ(messages.errors.front(),
              QStringLiteral("无法为未保存的修改建立备份副本：%1\n如果程序意外结束，这些修改将会丢失。请尽快保存曲谱。")
                  .arg(QStringLiteral("%1 contains an invalid path.").arg(folders.sessions)));

    ASSERT_TRUE(QFile::remove(blocker));
    EXPECT_TRUE(autosave.WriteCopies());
    EXPECT_TRUE(QFile::exists(autosave.SessionFolderPath() + QStringLiteral("/1.QR604")));
    // The copy cannot be renewed now: a folder stands where it goes.
    doc->Adopt(std::make_unique<CMuBar>());
    ASSERT_TRUE(QFile::remove(autosave.SessionFolderPath() + QStringLiteral("/1.QR604")));
    ASSERT_TRUE(QDir().mkdir(autosave.SessionFolderPath() + QStringLiteral("/1.QR604")));
    EXPECT_FALSE(autosave.WriteCopies());
    EXPECT_FALSE(autosave.WriteCopies());
    Settle();
    EXPECT_EQ(messages.errors.size(), 2);
    QDir().rmdir(autosave.SessionFolderPath() + QStringLiteral("/1.QR604"));
}

// Notes are read as outside input: only the exact form round-trips, anything else is no note.
TEST(RecoveryNote, OnlyWellFormedNotesAreRead) {
    RecoveryNote note;
    note.title = QStringLiteral("曲谱.QR604");
    note.path = QByteArray("/home/u/caf\xE9/\xE6\x9B\xB2.QR604");
    note.file.exists = true;
    note.file.size = 179;
    note.file.modifiedNs = 1'700'000'000'123'456'789;
    note.file.sha256 = QByteArray(64, 'a');
    RecoveryNote back;
    ASSERT_TRUE(ParseRecoveryNote(EncodeRecoveryNote(note), back));
    EXPECT_EQ(back, note);
    EXPECT_EQ(back.file.modifiedNs, 1'700'000'000'123'456'789) << "no digit lost";

    const QByteArray bad[] = {
        "",
        "[]",
        R"({"title": "", "path": "", "file": null})",
        R"({"title": "a", "path": "", "file": null, "more": 1})",
        R"({"title": "a", "path": "!!", "file": null})",
        R"({"title": "a", "path": "YQ", "file": null})",
        R"({"title": "a", "path": "", "file": {"size": "1", "modified": "2"}})",
        R"({"title": "a", "path": "", "file": {"size": "-1", "modified": "2", "sha256": ""}})",
        R"({"title": "a", "path": "", "file": {"size": "01", "modified": "2", "sha256": ""}})",
        R"({"title": "a", "path": "", "file": {"size": 1, "modified": "2", "sha256": ""}})",
        R"({"title": "a", "path": "", "file": {"size": "1", "modified": "99999999999999999999", "sha256": ""}})",
        R"({"title": "a", "path": "", "file": {"size": "1", "modified": "2", "sha256": "ABC"}})",
        R"({"title": "a", "path": ""})",
        QByteArray(LONGEST_RECOVERY_NOTE + 1, ' '),
    };
    for (const QByteArray& text : bad) {
        RecoveryNote untouched = note;
        EXPECT_FALSE(ParseRecoveryNote(text, untouched)) << text.left(100).toStdString();
        EXPECT_EQ(untouched, note);
    }
}

}  // namespace
}  // namespace tonvela
