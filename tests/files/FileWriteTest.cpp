// Safe whole-file writing on real files: links written through (dangling ones too), nodes
// that are not regular files refused, rights taken from the old file or the kernel with the
// process's mask left alone, a group kept where an owner cannot be, a folder that takes no
// new file reported as such, and temporary files that crashes left behind cleared away.
// Where another user matters, a forked child drops root and becomes one.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <string>

#include "files/FileAccess.h"

// Readable failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

// Every call of umask in this program comes here (the test is linked with --wrap=umask), so
// that a save can be seen to leave the process's mask alone.
extern "C" mode_t __real_umask(mode_t mask);
std::atomic<int> g_umaskCalls = 0;
extern "C" mode_t __wrap_umask(mode_t mask) {
    ++g_umaskCalls;
    return __real_umask(mask);
}

namespace tonvela {
namespace {

using Bytes = std::vector<std::uint8_t>;

const Bytes NEW_BYTES = {'n', 'e', 'w'};

QByteArray Native(const QString& path) { return QFile::encodeName(path); }

struct stat StatusOf(const QString& path) {
    struct stat status {};
    EXPECT_EQ(::lstat(Native(path).constData(), &status), 0) << path.toStdString();
    return status;
}

class FileWrite : public ::testing::Test {
protected:
    QString Path(const QString& name) const { return dir_.filePath(name); }
    void Put(const QString& name, const QByteArray& content) const {
        QFile file(Path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(content), content.size());
    }
    QByteArray Get(const QString& name) const {
        QFile file(Path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    QStringList Names(const QString& folder = {}) const {
        return QDir(folder.isEmpty() ? dir_.path() : folder)
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }
    QStringList Temporaries() const { return Names().filter(QStringLiteral(".tonvela-save-")); }
    // Sets the modification time of `name` to `seconds` ago.
    void Age(const QString& name, std::time_t seconds) const {
        const timespec times[2] = {{std::time(nullptr) - seconds, 0}, {std::time(nullptr) - seconds, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, Native(Path(name)).constData(), times, AT_SYMLINK_NOFOLLOW), 0);
    }

    QTemporaryDir dir_;
};

// A link is kept and what it points to is written, whether a file is there yet or not,
// also at the end of a chain of links and through relative ones.
TEST_F(FileWrite, LinksAreWrittenThrough) {
    QDir().mkpath(Path(QStringLiteral("target")));
    Put(QStringLiteral("target/existing.QR604"), "old");
    struct Case {
        const char* what;
        std::vector<std::pair<QString, QString>> links;  // name, points to
        QString written;                                 // where the bytes must land
    };
    const Case cases[] = {
        {"to an existing file", {{QStringLiteral("a.QR604"), QStringLiteral("target/existing.QR604")}},
         QStringLiteral("target/existing.QR604")},
        {"dangling, relative", {{QStringLiteral("b.QR604"), QStringLiteral("target/new-b.QR604")}},
         QStringLiteral("target/new-b.QR604")},
        {"dangling, absolute", {{QStringLiteral("c.QR604"), Path(QStringLiteral("target/new-c.QR604"))}},
         QStringLiteral("target/new-c.QR604")},
        {"a chain ending nowhere",
         {{QStringLiteral("d.QR604"), QStringLiteral("target/d-link")}, {QStringLiteral("target/d-link"), QStringLiteral("new-d.QR604")}},
         QStringLiteral("target/new-d.QR604")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& [name, to] : c.links) ASSERT_EQ(::symlink(Native(to).constData(), Native(Path(name)).constData()), 0);
        const QString first = Path(c.links.front().first);
        EXPECT_EQ(WriteWholeFile(first, NEW_BYTES), QString());
        for (const auto& [name, to] : c.links) EXPECT_TRUE(QFileInfo(Path(name)).isSymLink()) << name.toStdString();
        EXPECT_EQ(Get(c.written), QByteArray("new"));
        EXPECT_TRUE(S_ISREG(StatusOf(Path(c.written)).st_mode));
    }
    EXPECT_EQ(Names(Path(QStringLiteral("target"))),
              (QStringList{QStringLiteral("d-link"), QStringLiteral("existing.QR604"), QStringLiteral("new-b.QR604"),
                           QStringLiteral("new-c.QR604"), QStringLiteral("new-d.QR604")}));

    // A loop of links is no place to write.
    ASSERT_EQ(::symlink("loop-2", Native(Path(QStringLiteral("loop-1"))).constData()), 0);
    ASSERT_EQ(::symlink("loop-1", Native(Path(QStringLiteral("loop-2"))).constData()), 0);
    EXPECT_EQ(WriteWholeFile(Path(QStringLiteral("loop-1")), NEW_BYTES),
              QStringLiteral("%1 contains an invalid path.").arg(Path(QStringLiteral("loop-1"))));
}

// Renaming a new file over a pipe or a device would put a file where the system expects the
// node: such a target is refused, directly or through a link, and stays what it was.
TEST_F(FileWrite, OnlyRegularFilesAreReplaced) {
    const QString fifo = Path(QStringLiteral("pipe.QR604"));
    ASSERT_EQ(::mkfifo(Native(fifo).constData(), 0644), 0);
    const QString device = Path(QStringLiteral("null.QR604"));
    const bool haveDevice = ::mknod(Native(device).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    const QString link = Path(QStringLiteral("link.QR604"));
    ASSERT_EQ(::symlink("pipe.QR604", Native(link).constData()), 0);
    QStringList targets{fifo, link};
    if (haveDevice) targets.append(device);
    for (const QString& target : targets) {
        const WriteResult result = WriteFileSafely(target, NEW_BYTES);
        EXPECT_EQ(result.error, QStringLiteral("“%1”不是普通文件（而是管道、设备或套接字），不能把曲谱保存到这里。").arg(target));
        EXPECT_FALSE(result.temporaryRefused);
    }
    EXPECT_TRUE(S_ISFIFO(StatusOf(fifo).st_mode));
    EXPECT_TRUE(S_ISLNK(StatusOf(link).st_mode));
    if (haveDevice) {
        EXPECT_TRUE(S_ISCHR(StatusOf(device).st_mode));
    }
    EXPECT_EQ(Names().filter(QStringLiteral(".tonvela-save-")), QStringList());
}

// A new file gets what the kernel gives (0666 less the mask); a replaced one exactly the
// rights of the old one, even those the mask would take away; an exact mode asked for is
// given exactly. The process's mask is never touched: another thread creating a file
// meanwhile must not find it changed.
TEST_F(FileWrite, RightsComeFromTheOldFileOrTheKernelAndTheMaskIsLeftAlone) {
    const mode_t saved = __real_umask(027);
    g_umaskCalls = 0;
    EXPECT_EQ(WriteWholeFile(Path(QStringLiteral("new.QR604")), NEW_BYTES), QString());
    EXPECT_EQ(StatusOf(Path(QStringLiteral("new.QR604"))).st_mode & 07777, 0640u);

    Put(QStringLiteral("shared.QR604"), "old");
    ASSERT_EQ(::chmod(Native(Path(QStringLiteral("shared.QR604"))).constData(), 0664), 0);
    __real_umask(077);
    EXPECT_EQ(WriteWholeFile(Path(QStringLiteral("shared.QR604")), NEW_BYTES), QString());
    EXPECT_EQ(StatusOf(Path(QStringLiteral("shared.QR604"))).st_mode & 07777, 0664u);

    EXPECT_EQ(WriteFileSafely(Path(QStringLiteral("shared.QR604")), NEW_BYTES, {0600}).error, QString());
    EXPECT_EQ(StatusOf(Path(QStringLiteral("shared.QR604"))).st_mode & 07777, 0600u);
    EXPECT_EQ(g_umaskCalls, 0) << "a save changed the process's mask";
    __real_umask(saved);
}

// Temporary files that a crash left beside a score go with the next save into that folder:
// only the program's own, of this user, regular files, untouched for more than a minute.
TEST_F(FileWrite, AbandonedTemporariesOfThisUserAreRemoved) {
    const auto age = [&](const QString& name, std::time_t seconds) { Age(name, seconds); };
    Put(QStringLiteral(".tonvela-save-Old123"), "left by a crash");
    age(QStringLiteral(".tonvela-save-Old123"), 120);
    Put(QStringLiteral(".tonvela-save-New123"), "a save going on now");
    age(QStringLiteral(".tonvela-save-New123"), 10);
    Put(QStringLiteral(".tonvela-save-notes"), "another name");
    age(QStringLiteral(".tonvela-save-notes"), 120);
    Put(QStringLiteral("precious.QR604"), "pointed at");
    ASSERT_EQ(::symlink("precious.QR604", Native(Path(QStringLiteral(".tonvela-save-Lnk123"))).constData()), 0);
    age(QStringLiteral(".tonvela-save-Lnk123"), 120);
    QStringList expected{QStringLiteral(".tonvela-save-Lnk123"), QStringLiteral(".tonvela-save-New123"),
                         QStringLiteral(".tonvela-save-notes")};
    if (::geteuid() == 0) {
        Put(QStringLiteral(".tonvela-save-Oth123"), "another user's");
        ASSERT_EQ(::chown(Native(Path(QStringLiteral(".tonvela-save-Oth123"))).constData(), 4242, 4242), 0);
        age(QStringLiteral(".tonvela-save-Oth123"), 120);
        expected.insert(2, QStringLiteral(".tonvela-save-Oth123"));
    }
    EXPECT_EQ(WriteWholeFile(Path(QStringLiteral("song.QR604")), NEW_BYTES), QString());
    expected += {QStringLiteral("precious.QR604"), QStringLiteral("song.QR604")};
    EXPECT_EQ(Names(), expected);
    EXPECT_EQ(Get(QStringLiteral("precious.QR604")), QByteArray("pointed at"));
}

// A write of several files that lasts longer than a minute: its first files grow old on the
// disk before its last ones are written, and another write may start in the same folder
// meanwhile. Neither this write's own files nor another running write's are ever taken for
// abandoned ones; what a crash left is removed by the first write with the folder to itself.
TEST_F(FileWrite, ALongWritesOwnFilesAreNeverSwept) {
    Put(QStringLiteral("page-1"), "OLD 1");
    Put(QStringLiteral(".tonvela-save-Crash1"), "left by a crash");
    Age(QStringLiteral(".tonvela-save-Crash1"), 3600);
    SeveralFilesWrite write;
    ASSERT_EQ(write.Add(Path(QStringLiteral("page-1")), NEW_BYTES).error, QString());
    EXPECT_EQ(Temporaries().size(), 1) << "the crash's file is removed as the write begins";
    // Its first file has waited two minutes by now.
    const QString first = Temporaries().front();
    Age(first, 120);

    // Another write meanwhile, in the same folder, ends before this one: it leaves the old
    // file alone, this one's too, however old they look.
    Put(QStringLiteral(".tonvela-save-Crash2"), "left by another crash");
    Age(QStringLiteral(".tonvela-save-Crash2"), 3600);
    EXPECT_EQ(WriteWholeFile(Path(QStringLiteral("other")), NEW_BYTES), QString());
    EXPECT_TRUE(Temporaries().contains(first));
    EXPECT_TRUE(Temporaries().contains(QStringLiteral(".tonvela-save-Crash2")));

    ASSERT_EQ(write.Add(Path(QStringLiteral("page-2")), NEW_BYTES).error, QString());
    EXPECT_TRUE(Temporaries().contains(first)) << "a later file of the write swept its first one";
    EXPECT_EQ(write.Finish().error, QString());
    EXPECT_EQ(Get(QStringLiteral("page-1")), QByteArray("new"));
    EXPECT_EQ(Get(QStringLiteral("page-2")), QByteArray("new"));
    EXPECT_EQ(Temporaries(), QStringList{QStringLiteral(".tonvela-save-Crash2")});

    // With the folder to itself, the next write removes it.
    EXPECT_EQ(WriteWholeFile(Path(QStringLiteral("other")), NEW_BYTES), QString());
    EXPECT_EQ(Names(), (QStringList{QStringLiteral("other"), QStringLiteral("page-1"), QStringLiteral("page-2")}));
}

// A write of several files that fails part-way, or is dropped before it finishes, changes
// no old file and leaves no new one; once failed, it stays failed.
TEST_F(FileWrite, SeveralFilesAreWrittenAsOne) {
    Put(QStringLiteral("a"), "OLD a");
    Put(QStringLiteral("c"), "OLD c");
    QDir().mkpath(Path(QStringLiteral("b")));  // no file can replace a folder
    const QString refused = QStringLiteral("Access to %1 was denied.").arg(Path(QStringLiteral("b")));
    {
        SeveralFilesWrite write;
        ASSERT_EQ(write.Add(Path(QStringLiteral("a")), NEW_BYTES).error, QString());
        EXPECT_EQ(write.Add(Path(QStringLiteral("b")), NEW_BYTES).error, refused);
        EXPECT_EQ(Temporaries(), QStringList()) << "the file written before the failure stays behind";
        EXPECT_EQ(write.Add(Path(QStringLiteral("c")), NEW_BYTES).error, refused);
        EXPECT_EQ(write.Finish().error, refused);
    }
    {
        SeveralFilesWrite write;
        ASSERT_EQ(write.Add(Path(QStringLiteral("a")), NEW_BYTES).error, QString());
        ASSERT_EQ(write.Add(Path(QStringLiteral("new")), NEW_BYTES).error, QString());
        EXPECT_EQ(Temporaries().size(), 2);
    }
    EXPECT_EQ(Names(), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    EXPECT_EQ(Get(QStringLiteral("a")), QByteArray("OLD a"));
    EXPECT_EQ(Get(QStringLiteral("c")), QByteArray("OLD c"));
}

// Runs `body` in a child process as user `uid` with group `gid` and the extra groups
// `groups`; returns what `body` returned, or a description of what went wrong.
std::string RunAs(uid_t uid, gid_t gid, std::vector<gid_t> groups, const std::function<std::string()>& body) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        std::string result = "cannot become the user";
        if (::setgroups(groups.size(), groups.data()) == 0 && ::setgid(gid) == 0 && ::setuid(uid) == 0) result = body();
        [[maybe_unused]] const ssize_t n = ::write(pipeFds[1], result.data(), result.size());
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::string result;
    char buffer[512];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) result.append(buffer, static_cast<std::size_t>(n));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return result;
}

// Another user's score that this user may write (through a group, or open to all): the
// new file cannot have the other owner, but it keeps the group, so the group's members can
// still write it.
TEST_F(FileWrite, AnotherUsersFileKeepsItsGroup) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to play two users";
    constexpr uid_t OWNER = 4242;
    constexpr uid_t EDITOR = 4343;
    constexpr gid_t SHARED = 4444;
    constexpr gid_t EDITORS_OWN = 4545;
    ASSERT_EQ(::chmod(Native(dir_.path()).constData(), 0777), 0);
    Put(QStringLiteral("shared.QR604"), "old");
    const QString path = Path(QStringLiteral("shared.QR604"));
    ASSERT_EQ(::chown(Native(path).constData(), OWNER, SHARED), 0);
    ASSERT_EQ(::chmod(Native(path).constData(), 0664), 0);

    const std::string error = RunAs(EDITOR, EDITORS_OWN, {SHARED}, [&] {
        return WriteWholeFile(path, NEW_BYTES).toStdString();
    });
    EXPECT_EQ(error, "");
    const struct stat status = StatusOf(path);
    EXPECT_EQ(status.st_uid, EDITOR);
    EXPECT_EQ(status.st_gid, SHARED);
    EXPECT_EQ(status.st_mode & 07777, 0664u);
    EXPECT_EQ(Get(QStringLiteral("shared.QR604")), QByteArray("new"));
}

// A writable file in a folder the user may not add to: the temporary file cannot be made.
// The save fails with the access message, says that another folder may do, and the file
// keeps its bytes.
TEST_F(FileWrite, AFolderThatTakesNoNewFileIsReportedAsSuch) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to play another user";
    Put(QStringLiteral("song.QR604"), "old");
    const QString path = Path(QStringLiteral("song.QR604"));
    ASSERT_EQ(::chmod(Native(path).constData(), 0666), 0);
    ASSERT_EQ(::chmod(Native(dir_.path()).constData(), 0555), 0);
    const std::string outcome = RunAs(4343, 4343, {}, [&] {
        const WriteResult result = WriteFileSafely(path, NEW_BYTES);
        return (result.temporaryRefused ? "refused: " : "other: ") + result.error.toStdString();
    });
    ::chmod(Native(dir_.path()).constData(), 0700);
    EXPECT_EQ(outcome, "refused: Access to " + path.toStdString() + " was denied.");
    EXPECT_EQ(Get(QStringLiteral("song.QR604")), QByteArray("old"));
    EXPECT_EQ(Names(), QStringList{QStringLiteral("song.QR604")});
}

}  // namespace
}  // namespace tonvela
