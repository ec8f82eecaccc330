// Where the running editor listens, which starts hand over, how the running editor
// answers what arrives on its socket, and how a start copes with an editor it cannot reach.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QLockFile>
#include <QMutex>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "session/HandOverStress.h"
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

TEST_F(RunningEditor, ListensAtASocketOnlyItsUserCanUse) {
    EXPECT_EQ(ModeOf(socketPath_), 0700u);
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
              QStringList({QStringLiteral("e.lock"), QStringLiteral("e.socket")}))
        << "nothing is left of how it was made";
    instance_.reset();
    EXPECT_FALSE(QFileInfo::exists(socketPath_)) << "the socket goes with the editor";
}

// Connections that hold back their request, each in its own way, are closed within the
// time a connection may take, while a start with its request ready is served at once; none
// of them opens anything.
TEST_F(RunningEditor, AStalledConnectionIsDroppedInTimeAndHoldsUpNoOther) {
    const QByteArray slow = EncodeOpenRequest({QStringLiteral("/s/slow.QR604")});
    struct Stalled {
        const char* name;
        QByteArray sentAtOnce;
        bool trickles;  // then sends the request a byte at a time, slower than allowed
    };
    const Stalled cases[] = {
        {"sends nothing", {}, false},
        {"stops inside the header", slow.first(5), false},
        {"stops inside the payload", slow.chopped(3), false},
        {"trickles its request", {}, true},
    };
    const int count = static_cast<int>(std::size(cases));
    const testing::RawConnections stalled(socketPath_, count);
    ASSERT_EQ(stalled.Count(), count);
    for (int i = 0; i < count; ++i) ASSERT_TRUE(stalled.Send(i, cases[i].sentAtOnce)) << cases[i].name;

    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(Send(EncodeOpenRequest({QStringLiteral("/s/a.QR604")})), OPEN_REQUEST_ACCEPTED);
    EXPECT_LT(clock.elapsed(), HAND_OVER_CONNECTION_MS) << "it did not wait for the stalled ones";

    // A byte every quarter of a second: the whole request would take longer than allowed.
    ASSERT_GT(slow.size() * 250, HAND_OVER_CONNECTION_MS + 1000);
    qsizetype trickled = 0;
    QElapsedTimer sinceByte;
    sinceByte.start();
    QList<bool> closed(count, false);
    const bool allClosed = testing::WaitUntil(
        [&] {
            if (sinceByte.elapsed() >= 250 && trickled < slow.size()) {
                bool sent = false;
                for (int i = 0; i < count; ++i)
                    if (cases[i].trickles && !closed[i]) sent = stalled.Send(i, slow.sliced(trickled, 1)) || sent;
                trickled += sent ? 1 : 0;
                sinceByte.restart();
            }
            for (int i = 0; i < count; ++i) closed[i] = closed[i] || stalled.ClosedByPeer(i);
            return std::all_of(closed.begin(), closed.end(), [](bool c) { return c; });
        },
        HAND_OVER_CONNECTION_MS + 3000);
    EXPECT_TRUE(allClosed);
    for (int i = 0; i < count; ++i) EXPECT_TRUE(closed[i]) << cases[i].name;
    EXPECT_LT(trickled, slow.size()) << "the trickle was cut off before its request was whole";
    QCoreApplication::processEvents();
    EXPECT_EQ(requests_, QList<QStringList>({{QStringLiteral("/s/a.QR604")}}));
}

// A burst of silent connections far beyond what is served at once: the editor keeps only a
// few of them open (the oldest go first), and a start with its request ready, behind the
// whole burst, is served without waiting for any of them to run out of time.
TEST_F(RunningEditor, ABurstOfSilentConnectionsHoldsFewDescriptorsAndLetsAReadyStartIn) {
    constexpr int BURST = 200;
    const std::size_t before = testing::OpenDescriptors(::getpid()).size();
    const testing::RawConnections burst(socketPath_, BURST);
    ASSERT_EQ(burst.Count(), BURST);

    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(Send(EncodeOpenRequest({QStringLiteral("/s/a.QR604")})), OPEN_REQUEST_ACCEPTED);
    EXPECT_LT(clock.elapsed(), HAND_OVER_CONNECTION_MS);
    EXPECT_EQ(requests_.size(), 1);
    // The burst's own ends, and at most the editor's share of the other ends (and a few
    // the event loop may have opened meanwhile).
    EXPECT_LE(testing::OpenDescriptors(::getpid()).size(), before + BURST + HAND_OVER_MAX_CONNECTIONS + 4);
    int dropped = 0;
    for (int i = 0; i < BURST; ++i) dropped += burst.ClosedByPeer(i) ? 1 : 0;
    EXPECT_GE(dropped, BURST - HAND_OVER_MAX_CONNECTIONS) << "the oldest were dropped to make room";
}

// Short of descriptors (this process's open-file limit lowered to leave fewer free than the
// editor keeps spare), the editor takes no connection and pauses, again and again, with its
// socket in place; a request that waited meanwhile is answered once descriptors are free.
TEST_F(RunningEditor, ShortOfDescriptorsItPausesAndThenServesWhatWaited) {
    const testing::RawConnections waiting(socketPath_, 1);
    ASSERT_EQ(waiting.Count(), 1);
    ASSERT_TRUE(waiting.Send(0, EncodeOpenRequest({QStringLiteral("/s/a.QR604")})));
    rlimit usual {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &usual), 0);
    rlimit low = usual;
    low.rlim_cur = testing::LimitWithRoomFor(HandOverSpareDescriptors() - 1, testing::OpenDescriptors(::getpid()));
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    testing::WaitUntil([] { return false; }, 1000);  // several pauses
    const testing::RawConnections::Received meanwhile = waiting.Poll(0);
    const qsizetype opened = requests_.size();
    const bool socketStayed = QFileInfo::exists(socketPath_);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &usual), 0);
    EXPECT_EQ(meanwhile.bytes, QByteArray());
    EXPECT_FALSE(meanwhile.closed);
    EXPECT_EQ(opened, 0);
    EXPECT_TRUE(socketStayed);

    QByteArray answer;
    EXPECT_TRUE(testing::WaitUntil([&] { return !(answer += waiting.Poll(0).bytes).isEmpty(); }, 5000));
    EXPECT_EQ(answer, QByteArray(1, OPEN_REQUEST_ACCEPTED));
    QCoreApplication::processEvents();
    EXPECT_EQ(requests_, QList<QStringList>({{QStringLiteral("/s/a.QR604")}}));
}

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

// Each connection buffers only a little of what it is sent; the largest request there may
// be still comes through whole.
TEST_F(RunningEditor, ReadsTheLargestRequestWhole) {
    QStringList files;
    const int pathBytes = static_cast<int>(OPEN_REQUEST_MAX_PATH) - 1;  // and its zero byte
    while ((files.size() + 1) * (pathBytes + 1) <= OPEN_REQUEST_MAX_PAYLOAD)
        files.append(QStringLiteral("/%1.QR604").arg(files.size(), pathBytes - 7, 10, QLatin1Char('0')));
    const QByteArray request = EncodeOpenRequest(files);
    ASSERT_GT(request.size(), OPEN_REQUEST_MAX_PAYLOAD - OPEN_REQUEST_MAX_PATH);
    EXPECT_EQ(Send(request), OPEN_REQUEST_ACCEPTED);
    ASSERT_EQ(requests_.size(), 1);
    EXPECT_EQ(requests_[0], files);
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

// Closing, the editor stops listening and lets the lock go, so that the next start becomes
// the running editor at once; a close that is cancelled listens again, unless such a start
// has taken its place meanwhile.
TEST_F(RunningEditor, StopsListeningWhileClosingAndResumesWhenCancelled) {
    const QByteArray request = EncodeOpenRequest({QStringLiteral("/s/a.QR604")});
    instance_->StopListening();
    EXPECT_EQ(Send(request), 0) << "nobody answers";
    instance_->ResumeListening();
    EXPECT_EQ(Send(request), OPEN_REQUEST_ACCEPTED);
    EXPECT_EQ(requests_.size(), 1);

    instance_->StopListening();
    InstanceEndpoint endpoint;
    endpoint.socketPath = socketPath_;
    endpoint.lockPath = dir_.filePath(QStringLiteral("e.lock"));
    SingleInstance next(endpoint);
    EXPECT_EQ(next.Start({}), SingleInstance::Outcome::Running) << next.Problem().toStdString();
    instance_->ResumeListening();
    EXPECT_EQ(Send(request), OPEN_REQUEST_ACCEPTED);
    EXPECT_EQ(requests_.size(), 1) << "the request went to the next editor, not to the one that closed";
}

// The running editor as a start sees it, in a thread of its own: it listens at `socketPath`
// only after `silentMs`, or never, and drops its first `dropped` connections unanswered;
// then it takes one request and accepts it. (Its lock is the test's to hold.)
class EditorOutOfReach {
public:
    EditorOutOfReach(const QString& socketPath, int silentMs, int dropped, bool listens)
        : path_(socketPath), thread_([=, this] { Run(silentMs, dropped, listens); }) {}
    ~EditorOutOfReach() {
        stop_ = true;
        thread_.join();
    }
    // The files of the request it took, once it has taken one.
    QStringList Received() const {
        const QMutexLocker lock(&mutex_);
        return received_;
    }
    int Connections() const { return connections_; }

private:
    bool Stopped(int ms) const {
        const QDeadlineTimer deadline(ms);
        while (!stop_ && !deadline.hasExpired()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return stop_;
    }
    // Waits for `fd` to be readable; false when the test ends first.
    bool Readable(int fd) const {
        while (!stop_) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 20) > 0) return true;
        }
        return false;
    }
    void Run(int silentMs, int dropped, bool listens) {
        if (Stopped(silentMs) || !listens) return;
        const std::optional<sockaddr_un> address = testing::LocalAddress(path_);
        const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (!address || ::bind(listener, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0 ||
            ::listen(listener, 8) != 0)
            ADD_FAILURE() << "cannot listen: " << std::strerror(errno);
        while (Readable(listener)) {
            const int connection = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0) continue;
            ++connections_;
            if (dropped-- <= 0) Serve(connection);
            ::close(connection);
        }
        ::close(listener);
        ::unlink(QFile::encodeName(path_).constData());
    }
    void Serve(int connection) {
        OpenRequestReader reader;
        char buffer[4096];
        while (reader.Current() == OpenRequestReader::State::Incomplete && Readable(connection)) {
            const qsizetype wanted = std::min(reader.Wanted(), static_cast<qsizetype>(sizeof buffer));
            const ssize_t got = ::recv(connection, buffer, static_cast<std::size_t>(wanted), 0);
            if (got <= 0) return;
            reader.Feed(QByteArrayView(buffer, got));
        }
        if (reader.Current() != OpenRequestReader::State::Complete) return;
        {
            const QMutexLocker lock(&mutex_);
            received_ = reader.Files();
        }
        ::send(connection, &OPEN_REQUEST_ACCEPTED, 1, MSG_NOSIGNAL);
    }

    const QString path_;
    std::atomic<bool> stop_ = false;
    std::atomic<int> connections_ = 0;
    mutable QMutex mutex_;
    QStringList received_;
    std::thread thread_;  // last: it starts once the rest is there
};

// A start that finds the editor's lock held but cannot reach the editor for a moment
// tries again, and reaches it; one that never reaches it runs on its own after a short
// while, neither at once nor after long.
TEST(StartingEditor, AStartKeepsTryingThroughABriefOutage) {
    struct Outage {
        const char* name;
        int silentMs;
        int dropped;
        bool listens;
        SingleInstance::Outcome outcome;
        int connections;  // that the editor saw
    };
    const Outage cases[] = {
        {"listens only after a moment", 600, 0, true, SingleInstance::Outcome::HandedOver, 1},
        {"drops the first connection unanswered", 0, 1, true, SingleInstance::Outcome::HandedOver, 2},
        {"never listens", 0, 0, false, SingleInstance::Outcome::Alone, 0},
    };
    const QStringList files{QStringLiteral("/s/a.QR604")};
    for (const Outage& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        InstanceEndpoint endpoint;
        endpoint.socketPath = dir.filePath(QStringLiteral("e.socket"));
        endpoint.lockPath = dir.filePath(QStringLiteral("e.lock"));
        QLockFile editorsLock(endpoint.lockPath);
        ASSERT_TRUE(editorsLock.tryLock(0));
        const EditorOutOfReach editor(endpoint.socketPath, c.silentMs, c.dropped, c.listens);

        SingleInstance start(endpoint);
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(start.Start(files), c.outcome) << start.Problem().toStdString();
        const qint64 took = clock.elapsed();
        EXPECT_EQ(editor.Connections(), c.connections);
        if (c.outcome == SingleInstance::Outcome::HandedOver) {
            EXPECT_EQ(editor.Received(), files);
        } else {
            EXPECT_GE(took, 1500) << "it tried for a while";
            EXPECT_LT(took, 10000) << "but not for long";
            EXPECT_TRUE(start.Problem().contains(endpoint.socketPath)) << start.Problem().toStdString();
        }
    }
}

// With no editor holding the lock, a start passes over the socket a killed editor left and
// listens at once.
TEST(StartingEditor, AStartWithNoEditorHoldingTheLockListensAtOnce) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    InstanceEndpoint endpoint;
    endpoint.socketPath = dir.filePath(QStringLiteral("e.socket"));
    endpoint.lockPath = dir.filePath(QStringLiteral("e.lock"));
    const std::optional<sockaddr_un> address = testing::LocalAddress(endpoint.socketPath);
    ASSERT_TRUE(address);
    const int dead = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_EQ(::bind(dead, reinterpret_cast<const sockaddr*>(&*address), sizeof *address), 0);
    ::close(dead);  // the file stays, and nobody listens at it
    ASSERT_EQ(testing::RawConnections(endpoint.socketPath, 1).Count(), 0);

    SingleInstance start(endpoint);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(start.Start({}), SingleInstance::Outcome::Running) << start.Problem().toStdString();
    EXPECT_LT(clock.elapsed(), 1000) << "it did not wait for an editor";
    EXPECT_EQ(testing::RawConnections(endpoint.socketPath, 1).Count(), 1);
}

}  // namespace
}  // namespace tonvela
