// Where the running editor listens, which starts hand over, and how the running editor
// answers what arrives on its socket.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "session/OpenRequest.h"
#include "session/SingleInstance.h"

// Readable failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace tonvela {
namespace {

// Reads the permission bits of the path itself: lstat does not follow a link, so a link to a
// private folder is not mistaken for the folder. The mask 0777 drops the file type bits, which
// lets callers compare with a plain octal number. If lstat fails, the zeroed struct gives mode 0
// and the test goes on with a recorded failure.
mode_t ModeOf(const QString& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st.st_mode & 0777;
}

// Gives each test a fresh tree with a private runtime folder (0700), an ordinary temp folder
// (0755) and an identity pointing at both. A test changes one part of the identity or the tree,
// then looks at what LocateEndpoint makes of it.
class Endpoint : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        runtime_ = Make(QStringLiteral("runtime"), 0700);
        temp_ = Make(QStringLiteral("temp"), 0755);
        id_.uid = ::getuid();
        id_.runtimeDir = runtime_;
        id_.tempDir = temp_;
        id_.platform = QStringLiteral("xcb");
        id_.display = QStringLiteral(":0");
    }
    // The mode is set by chmod after the folder exists, because the umask would trim it at
    // creation: with umask 022 a requested 0777 would end as 0755. The name may contain a slash,
    // which places the folder inside one made earlier.
    QString Make(const QString& name, mode_t mode) const {
        const QString path = dir_.filePath(name);
        EXPECT_TRUE(QDir().mkpath(path));
        ::chmod(QFile::encodeName(path).constData(), mode);
        return path;
    }
    // Names the fallback folder without creating it; for uid 1000 it is tonvela-1000 under the
    // temp folder.
    QString OwnFolder() const { return temp_ + QStringLiteral("/tonvela-%1").arg(id_.uid); }

    QTemporaryDir dir_;
    QString runtime_;
    QString temp_;
    SessionIdentity id_;
};

TEST_F(Endpoint, APrivateRuntimeFolderHoldsSocketAndLock) {
    const InstanceEndpoint e = LocateEndpoint(id_);
    EXPECT_EQ(e.error, QString());
    EXPECT_TRUE(e.socketPath.startsWith(runtime_ + u'/'));
    EXPECT_TRUE(e.lockPath.startsWith(runtime_ + u'/'));
    EXPECT_NE(e.socketPath, e.lockPath);
    // A Linux socket address has 108 bytes for the path including its closing null, so 107 is the
    // longest that fits. Encoded bytes are counted, since a non-ASCII character takes more than
    // one.
    EXPECT_LT(QFile::encodeName(e.socketPath).size(), 108) << "fits a local socket address";
    // With a usable runtime folder, the fallback must not even be created.
    EXPECT_FALSE(QDir(OwnFolder()).exists());
}

TEST_F(Endpoint, AnUnsafeOrMissingRuntimeFolderIsPassedOverForAPrivateOne) {
    const QString shared = Make(QStringLiteral("shared"), 0777);
    const QString link = dir_.filePath(QStringLiteral("link"));
    ASSERT_TRUE(QFile::link(runtime_, link));
    // In turn: writable by everyone, private but reached through a link, not set, and not
    // absolute. The first pass leaves the fallback folder behind, so the later passes also check
    // that an existing private one is accepted again.
    for (const QString& runtime : {shared, link, QString(), QStringLiteral("relative/run")}) {
        SCOPED_TRACE(runtime.toStdString());
        id_.runtimeDir = runtime;
        const InstanceEndpoint e = LocateEndpoint(id_);
        EXPECT_EQ(e.error, QString());
        EXPECT_TRUE(e.socketPath.startsWith(OwnFolder() + u'/'));
        EXPECT_EQ(ModeOf(OwnFolder()), 0700u);
    }
}

TEST_F(Endpoint, AnOwnFolderOthersCouldReachIsRefused) {
    id_.runtimeDir.clear();
    // The folder is there before the lookup, with a mode open to all. An error is expected, not a
    // silent tightening of the mode.
    Make(QStringLiteral("temp/tonvela-%1").arg(id_.uid), 0777);
    EXPECT_NE(LocateEndpoint(id_).error, QString());

    // QFile::link does not replace an existing name, so the folder has to go first.
    QDir(OwnFolder()).removeRecursively();
    ASSERT_TRUE(QFile::link(runtime_, OwnFolder()));  // a private folder, but through a link
    const InstanceEndpoint e = LocateEndpoint(id_);
    EXPECT_NE(e.error, QString());
    EXPECT_EQ(e.socketPath, QString());
}

TEST_F(Endpoint, EachDisplayAndPlatformHasItsOwnSocket) {
    const InstanceEndpoint first = LocateEndpoint(id_);
    EXPECT_EQ(LocateEndpoint(id_).socketPath, first.socketPath) << "the same session finds the same editor";
    // Takes a copy and compares socket paths with the first lookup. Each case below starts again
    // from id_, so exactly one field differs and a failure points at that field.
    const auto differs = [&](SessionIdentity other) { return LocateEndpoint(other).socketPath != first.socketPath; };
    SessionIdentity other = id_;
    other.display = QStringLiteral(":1");
    EXPECT_TRUE(differs(other));
    other = id_;
    other.waylandDisplay = QStringLiteral("wayland-0");
    EXPECT_TRUE(differs(other));
    other = id_;
    other.platform = QStringLiteral("wayland");
    EXPECT_TRUE(differs(other));
    other = id_;
    other.display = QStringLiteral(":0.0");  // names are not interpreted: another display
    EXPECT_TRUE(differs(other));
}

struct HandOverCase {
    QStringList arguments;
    // No value means the start keeps to itself; an empty list means it hands over but names no
    // file.
    std::optional<QStringList> files;
};

TEST(HandOver, OnlyStartsThatOpenFilesHandOver) {
    const QString wd = QStringLiteral("/home/u/scores");
    // Relative names are resolved against wd, so ../up.QR604 becomes /home/u/up.QR604. After a
    // bare -- a leading dash belongs to a file name, while an option before or after a file rules
    // out the handover.
    const HandOverCase cases[] = {
        {{}, QStringList{}},
        {{QStringLiteral("a.QR604"), QStringLiteral("/x/b.QR604")},
         QStringList{QStringLiteral("/home/u/scores/a.QR604"), QStringLiteral("/x/b.QR604")}},
        {{QStringLiteral("../up.QR604")}, QStringList{QStringLiteral("/home/u/up.QR604")}},
        {{QStringLiteral("--"), QStringLiteral("-dash.QR604")}, QStringList{QStringLiteral("/home/u/scores/-dash.QR604")}},
        {{QStringLiteral("--convert"), QStringLiteral("a.QR604"), QStringLiteral("a.json")}, std::nullopt},
        {{QStringLiteral("-p"), QStringLiteral("a.QR604")}, std::nullopt},
        {{QStringLiteral("a.QR604"), QStringLiteral("--print-to"), QStringLiteral("lp0")}, std::nullopt},
        {{QStringLiteral("-style"), QStringLiteral("fusion")}, std::nullopt},
    };
    for (const HandOverCase& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        EXPECT_EQ(FilesToHandOver(c.arguments, wd), c.files);
    }
}

// The running editor's side, in this process: what a client gets back for what it sends.
class RunningEditor : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        InstanceEndpoint endpoint;
        endpoint.socketPath = dir_.filePath(QStringLiteral("e.socket"));
        endpoint.lockPath = dir_.filePath(QStringLiteral("e.lock"));
        instance_ = std::make_unique<SingleInstance>(endpoint);
        socketPath_ = endpoint.socketPath;
        // Connected before Start, so no request can arrive unrecorded.
        QObject::connect(instance_.get(), &SingleInstance::OpenRequested,
                         [this](const QStringList& files) { requests_.append(files); });
        ASSERT_EQ(instance_->Start({}), SingleInstance::Outcome::Running) << instance_->Problem().toStdString();
    }

    // Sends `bytes` and returns the answer byte, or 0 when the connection ends without one.
    char Send(const QByteArray& bytes) {
        QLocalSocket client;
        client.connectToServer(socketPath_);
        client.write(bytes);
        // Client and editor share this thread, so a blocking wait would keep the editor from
        // answering. The loop runs events for both sides until a byte comes, the connection closes
        // or five seconds pass; a timeout also returns 0.
        const QDeadlineTimer deadline(5000);
        while (client.bytesAvailable() < 1 && client.state() != QLocalSocket::UnconnectedState && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        char answer = 0;
        client.getChar(&answer);
        // Tests look at requests_ as soon as Send returns, so events still posted have to run here
        // or the count could lag behind the answer.
        QCoreApplication::processEvents();  // the queued opening
        return answer;
    }

    // Declared before instance_ and therefore destroyed after it: the folder outlives the instance
    // whose socket and lock it holds.
    QTemporaryDir dir_;
    QString socketPath_;
    std::unique_ptr<SingleInstance> instance_;
    QList<QStringList> requests_;
};

TEST_F(RunningEditor, AcceptsAWellFormedRequestAndOpensItsFiles) {
    const QStringList files{QStringLiteral("/s/a.QR604"), QStringLiteral("/s/b.QR604")};
    EXPECT_EQ(Send(EncodeOpenRequest(files)), OPEN_REQUEST_ACCEPTED);
    ASSERT_EQ(requests_.size(), 1);
    EXPECT_EQ(requests_[0], files);
    // An empty request is valid too: it is accepted and still reported, with an empty list.
    EXPECT_EQ(Send(EncodeOpenRequest({})), OPEN_REQUEST_ACCEPTED);
    ASSERT_EQ(requests_.size(), 2);
    EXPECT_TRUE(requests_[1].isEmpty());
}

TEST_F(RunningEditor, RefusesAMalformedRequestAndOpensNothing) {
    EXPECT_EQ(Send(QByteArray("GET / HTTP/1.1\r\n\r\n")), OPEN_REQUEST_REFUSED);
    QByteArray relative = EncodeOpenRequest({QStringLiteral("/a.QR604")});
    // Overwriting the byte keeps the length unchanged, so the path alone is wrong. The index
    // depends on the layout EncodeOpenRequest writes and has to move with it.
    relative[12] = 'a';  // the path no longer absolute
    EXPECT_EQ(Send(relative), OPEN_REQUEST_REFUSED);
    EXPECT_TRUE(requests_.isEmpty());
}

// The fixture's instance holds e.lock. The second one looks at another socket, finds nobody to
// hand over to and tries the same lock; it has to carry on without listening.
TEST_F(RunningEditor, ASecondListenerIsNotStartedWhileTheLockIsHeld) {
    InstanceEndpoint endpoint;
    endpoint.socketPath = dir_.filePath(QStringLiteral("other.socket"));  // so no editor answers there
    endpoint.lockPath = dir_.filePath(QStringLiteral("e.lock"));
    SingleInstance second(endpoint);
    EXPECT_EQ(second.Start({}), SingleInstance::Outcome::Alone) << "the lock of a live editor is not taken";
}

}  // namespace
}  // namespace tonvela
