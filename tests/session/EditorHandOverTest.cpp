// Real tonvela processes on the offscreen platform: a second start hands its files to the
// running editor and ends; a killed editor's socket does not block the next start; other
// users and other displays have editors of their own; a burst of connections that uses up
// the editor's file descriptors leaves it listening. The editors report what their
// windows show through TONVELA_TRACE_WINDOWS: "main title<TAB>score window<TAB>...".
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include <sys/resource.h>

#include "session/HandOverStress.h"
#include "session/SingleInstance.h"

// Readable failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace tonvela {
namespace {

// Editors in the test build start slowly (sanitizers); these only bound a failure.
constexpr int START_MS = 60000;

// An empty one-page score.
const QByteArray EMPTY_SCORE("\x03\x00\x01\x00\x00\x00\x00\x00", 8);

QString Line(std::initializer_list<const char*> titles) {
    QStringList parts;
    for (const char* t : titles) parts.append(QString::fromUtf8(t));
    return parts.join(u'\t');
}

class Editor {
public:
    Editor(const QProcessEnvironment& env, const QString& dir, const QStringList& arguments) {
        process_.setProcessEnvironment(env);
        process_.setWorkingDirectory(dir);
        process_.start(QStringLiteral(TONVELA_EXE), arguments);
    }
    ~Editor() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished();
        }
    }

    // Waits until the editor reports `line`; false when it ends or the time is up first.
    bool Shows(const QString& line) {
        const QDeadlineTimer deadline(START_MS);
        for (;;) {
            while (process_.canReadLine()) {
                const QString got = QString::fromUtf8(process_.readLine()).chopped(1);
                seen_.append(got);
                if (got == line) return true;
            }
            if (deadline.hasExpired() || process_.state() == QProcess::NotRunning) return false;
            process_.waitForReadyRead(200);
        }
    }
    const QStringList& Seen() const { return seen_; }
    bool Running() const { return process_.state() == QProcess::Running; }
    pid_t Pid() const { return static_cast<pid_t>(process_.processId()); }
    void Kill() {
        process_.kill();
        process_.waitForFinished();
    }

private:
    QProcess process_;
    QStringList seen_;
};

struct Finished {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

class EditorHandOver : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        for (const char* name : {"A.QR604", "B.QR604"}) {
            QFile file(Path(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(EMPTY_SCORE);
        }
        env_ = QProcessEnvironment::systemEnvironment();
        env_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env_.insert(QStringLiteral("TONVELA_TRACE_WINDOWS"), QStringLiteral("1"));
        env_.insert(QStringLiteral("HOME"), Path("home"));
        env_.insert(QStringLiteral("XDG_CONFIG_HOME"), Path("home/.config"));
        env_.insert(QStringLiteral("DISPLAY"), QStringLiteral(":71"));
        env_.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env_.insert(QStringLiteral("XDG_RUNTIME_DIR"), RuntimeDir("run1"));
    }

    QString Path(const char* name) const { return dir_.filePath(QString::fromUtf8(name)); }
    QString RuntimeDir(const char* name) const {
        const QString path = Path(name);
        QDir().mkpath(path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }
    QProcessEnvironment With(const char* key, const QString& value) const {
        QProcessEnvironment env = env_;
        env.insert(QString::fromUtf8(key), value);
        return env;
    }
    std::unique_ptr<Editor> Start(const QStringList& arguments, const QProcessEnvironment& env) const {
        return std::make_unique<Editor>(env, dir_.path(), arguments);
    }
    std::unique_ptr<Editor> Start(const QStringList& arguments) const { return Start(arguments, env_); }
    // Runs a start that is expected to end by itself.
    Finished Run(const QStringList& arguments) const {
        QProcess process;
        process.setProcessEnvironment(env_);
        process.setWorkingDirectory(dir_.path());
        process.start(QStringLiteral(TONVELA_EXE), arguments);
        Finished result;
        const bool ended = process.waitForFinished(START_MS);
        if (!ended) {  // what it said is kept, to tell why it did not end
            process.kill();
            process.waitForFinished();
        }
        result.exitCode = ended && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        result.out = process.readAllStandardOutput();
        result.err = process.readAllStandardError();
        return result;
    }

    // The socket of the editor running in the first runtime folder, or "" when there is none.
    QString SocketPath() const {
        const QDir runtime(env_.value(QStringLiteral("XDG_RUNTIME_DIR")));
        const QStringList sockets = runtime.entryList({QStringLiteral("*.socket")}, QDir::System | QDir::Files);
        return sockets.size() == 1 ? runtime.filePath(sockets.front()) : QString();
    }

    QTemporaryDir dir_;
    QProcessEnvironment env_;
};

TEST_F(EditorHandOver, ASecondStartHandsItsFilesToTheRunningEditor) {
    auto first = Start({QStringLiteral("A.QR604")});
    ASSERT_TRUE(first->Shows(Line({"Cordano - A.QR604", "A.QR604"}))) << first->Seen().join(u'\n').toStdString();

    const Finished second = Run({QStringLiteral("B.QR604")});  // relative to its own folder
    EXPECT_EQ(second.exitCode, 0) << second.err.toStdString();
    EXPECT_EQ(second.out, QByteArray()) << "it showed no window of its own";
    EXPECT_TRUE(first->Shows(Line({"Cordano - B.QR604", "A.QR604", "B.QR604"})))
        << first->Seen().join(u'\n').toStdString();

    // A score that is open already has its window activated, not a second copy opened.
    const Finished third = Run({Path("A.QR604")});
    EXPECT_EQ(third.exitCode, 0) << third.err.toStdString();
    EXPECT_TRUE(first->Shows(Line({"Cordano - A.QR604", "A.QR604", "B.QR604"})))
        << first->Seen().join(u'\n').toStdString();

    // Conversion is never handed over: it runs in its own process.
    const Finished convert = Run({QStringLiteral("--convert"), QStringLiteral("B.QR604"), QStringLiteral("B.json")});
    EXPECT_EQ(convert.exitCode, 0) << convert.err.toStdString();
    EXPECT_TRUE(QFile::exists(Path("B.json")));
    EXPECT_TRUE(first->Running());
}

TEST_F(EditorHandOver, AKilledEditorsSocketDoesNotBlockTheNextStart) {
    auto killed = Start({QStringLiteral("A.QR604")});
    ASSERT_TRUE(killed->Shows(Line({"Cordano - A.QR604", "A.QR604"})));
    killed->Kill();  // SIGKILL: nothing is cleaned up
    const QStringList left = QDir(env_.value(QStringLiteral("XDG_RUNTIME_DIR"))).entryList(QDir::System | QDir::Files);
    ASSERT_EQ(left.filter(QStringLiteral(".socket")).size(), 1) << left.join(u' ').toStdString();
    ASSERT_EQ(left.filter(QStringLiteral(".lock")).size(), 1) << left.join(u' ').toStdString();

    auto next = Start({QStringLiteral("B.QR604")});
    ASSERT_TRUE(next->Shows(Line({"Cordano - B.QR604", "B.QR604"}))) << next->Seen().join(u'\n').toStdString();
    const Finished handed = Run({QStringLiteral("A.QR604")});
    EXPECT_EQ(handed.exitCode, 0) << handed.err.toStdString();
    EXPECT_TRUE(next->Shows(Line({"Cordano - A.QR604", "B.QR604", "A.QR604"})))
        << next->Seen().join(u'\n').toStdString();
}

TEST_F(EditorHandOver, OtherUsersAndOtherDisplaysHaveEditorsOfTheirOwn) {
    auto mine = Start({QStringLiteral("A.QR604")});
    ASSERT_TRUE(mine->Shows(Line({"Cordano - A.QR604", "A.QR604"})));

    // Another user's session (another runtime folder), and another display of this user:
    // each start becomes an editor of its own.
    auto otherUser = Start({QStringLiteral("B.QR604")}, With("XDG_RUNTIME_DIR", RuntimeDir("run2")));
    EXPECT_TRUE(otherUser->Shows(Line({"Cordano - B.QR604", "B.QR604"})));
    auto otherDisplay = Start({QStringLiteral("B.QR604")}, With("DISPLAY", QStringLiteral(":72")));
    EXPECT_TRUE(otherDisplay->Shows(Line({"Cordano - B.QR604", "B.QR604"})));
    EXPECT_TRUE(otherUser->Running());
    EXPECT_TRUE(otherDisplay->Running());

    // This user on this display still reaches the first editor, which has shown nothing else.
    const Finished handed = Run({QStringLiteral("B.QR604")});
    EXPECT_EQ(handed.exitCode, 0) << handed.err.toStdString();
    ASSERT_TRUE(mine->Shows(Line({"Cordano - B.QR604", "A.QR604", "B.QR604"})));
    EXPECT_EQ(mine->Seen(), QStringList({QStringLiteral("Cordano"), Line({"Cordano - A.QR604", "A.QR604"}),
                                         Line({"Cordano - B.QR604", "A.QR604", "B.QR604"})}));
}

// A burst of connections beyond the editor's open-file limit (lowered, for the burst, to a
// few more than it has open): the editor takes connections until only its spare
// descriptors are left, then takes no more while the rest of the burst waits, and never
// runs out (its toolkit would abort when it next starts a thread). It goes on listening at
// the same socket, and once the burst is over the next start hands its file over rather
// than start a second editor on the same files.
TEST_F(EditorHandOver, ABurstBeyondTheOpenFileLimitLeavesTheEditorListening) {
    auto editor = Start({QStringLiteral("A.QR604")});
    ASSERT_TRUE(editor->Shows(Line({"Cordano - A.QR604", "A.QR604"}))) << editor->Seen().join(u'\n').toStdString();
    const QString socket = SocketPath();
    ASSERT_NE(socket, QString());
    const pid_t pid = editor->Pid();
    rlimit usual {};
    ASSERT_EQ(::prlimit(pid, RLIMIT_NOFILE, nullptr, &usual), 0);
    rlimit low = usual;
    low.rlim_cur = testing::LimitWithRoomFor(HandOverSpareDescriptors() + 8, testing::OpenDescriptors(pid));
    ASSERT_EQ(::prlimit(pid, RLIMIT_NOFILE, &low, nullptr), 0);
    {
        const testing::RawConnections burst(socket, 100);
        ASSERT_EQ(burst.Count(), 100);
        // It takes connections up to its spare descriptors (it may use some of those itself)...
        const rlim_t busiest = low.rlim_cur - HandOverSpareDescriptors();
        const auto taken = [&] { return testing::Below(low.rlim_cur, testing::OpenDescriptors(pid)); };
        EXPECT_TRUE(testing::WaitUntil([&] { return taken() >= busiest; }, 20000)) << taken() << " of " << low.rlim_cur;
        std::this_thread::sleep_for(std::chrono::milliseconds(500));  // and tries again and again meanwhile,
        EXPECT_LT(taken(), low.rlim_cur) << "never taking the last descriptors";
        EXPECT_TRUE(QFileInfo::exists(socket)) << "the socket is still in place";
        EXPECT_TRUE(editor->Running());
    }
    ASSERT_EQ(::prlimit(pid, RLIMIT_NOFILE, &usual, nullptr), 0);

    const Finished handed = Run({QStringLiteral("B.QR604")});
    EXPECT_EQ(handed.exitCode, 0) << handed.err.toStdString();
    EXPECT_EQ(handed.out, QByteArray()) << "it showed no window of its own";
    EXPECT_TRUE(editor->Shows(Line({"Cordano - B.QR604", "A.QR604", "B.QR604"})))
        << editor->Seen().join(u'\n').toStdString();
    EXPECT_EQ(SocketPath(), socket);
}

// An editor that has begun to close (here it waits on its question whether to save a
// changed score) takes no more files: a start meanwhile opens a window of its own instead
// of handing its file to an editor on its way out, where it would be lost.
TEST_F(EditorHandOver, AStartWhileTheEditorIsClosingOpensAWindowOfItsOwn) {
    // Insert a symbol (the score is changed), then Exit.
    auto closing = Start({QStringLiteral("A.QR604")}, With("TONVELA_TEST_COMMANDS", QStringLiteral("32780,57665")));
    ASSERT_TRUE(closing->Shows(QStringLiteral("[dialog]\tSave changes to A.QR604?")))
        << closing->Seen().join(u'\n').toStdString();

    auto next = Start({QStringLiteral("B.QR604")});
    EXPECT_TRUE(next->Shows(Line({"Cordano - B.QR604", "B.QR604"}))) << next->Seen().join(u'\n').toStdString();
    EXPECT_TRUE(next->Running());
    EXPECT_FALSE(closing->Seen().join(u'\n').contains(QStringLiteral("B.QR604")));
}

}  // namespace
}  // namespace tonvela
