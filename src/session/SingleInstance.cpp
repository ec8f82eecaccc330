#include "session/SingleInstance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocalSocket>
#include <QLockFile>
#include <QThread>

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

#include "session/ListeningSocket.h"
#include "session/OpenRequest.h"

namespace tonvela {

namespace {

constexpr int CONNECT_TIMEOUT_MS = 1000;
// A running editor answers from its event loop, which a long piece of work (printing a
// large score) may hold up for a while.
constexpr int ANSWER_TIMEOUT_MS = 10000;
// How long a start keeps trying when an editor holds the lock but cannot be reached: it
// may not listen yet, or it may be pausing after a burst of connections.
constexpr int START_RETRY_MS = 2000;
// The pause between two tries, spent waiting for the lock to come free.
constexpr int RETRY_PAUSE_MS = 250;
// Unread input held for one connection: a few pieces of the largest request.
constexpr qint64 CONNECTION_BUFFER_BYTES = 64 * 1024;

// A folder only `uid` can reach: a real folder, not a link, owned by the user, with no
// access for group or others.
bool IsPrivateFolder(const QString& path, uid_t uid) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return false;
    return S_ISDIR(st.st_mode) && st.st_uid == uid && (st.st_mode & 077) == 0;
}

// One hash of everything that tells sessions apart, short enough for a socket path.
QString EndpointName(const SessionIdentity& id) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QString& part : {QString::number(id.uid), id.platform, id.display, id.waylandDisplay}) {
        hash.addData(part.toUtf8());
        hash.addData(QByteArrayView("\0", 1));
    }
    return QStringLiteral("tonvela-%1-%2").arg(id.uid).arg(QString::fromLatin1(hash.result().toHex().left(16)));
}

}  // namespace

SessionIdentity SessionIdentity::Current() {
    SessionIdentity id;
    id.uid = ::getuid();
    id.runtimeDir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    id.tempDir = QDir::tempPath();
    id.platform = QGuiApplication::platformName();
    id.display = qEnvironmentVariable("DISPLAY");
    id.waylandDisplay = qEnvironmentVariable("WAYLAND_DISPLAY");
    return id;
}

InstanceEndpoint LocateEndpoint(const SessionIdentity& id) {
    QString folder;
    if (QDir::isAbsolutePath(id.runtimeDir) && IsPrivateFolder(id.runtimeDir, id.uid)) {
        folder = QDir::cleanPath(id.runtimeDir);
    } else {
        folder = QDir::cleanPath(id.tempDir + QStringLiteral("/tonvela-%1").arg(id.uid));
        // Made private from the start; one that exists already must be private and ours.
        ::mkdir(QFile::encodeName(folder).constData(), 0700);
    }
    InstanceEndpoint endpoint;
    if (!IsPrivateFolder(folder, id.uid)) {
        endpoint.error = QStringLiteral("%1 is not a private folder of this user").arg(folder);
        return endpoint;
    }
    const QString base = folder + QLatin1Char('/') + EndpointName(id);
    endpoint.socketPath = base + QStringLiteral(".socket");
    endpoint.lockPath = base + QStringLiteral(".lock");
    return endpoint;
}

std::optional<QStringList> FilesToHandOver(const QStringList& arguments, const QString& workingDir) {
    QStringList files;
    bool options = true;
    for (const QString& argument : arguments) {
        if (options && argument == QStringLiteral("--")) {
            options = false;
        } else if (options && argument.startsWith(u'-')) {
            return std::nullopt;
        } else if (!argument.isEmpty()) {
            files.append(QDir::cleanPath(QDir(workingDir).absoluteFilePath(argument)));
        }
    }
    return files;
}

int HandOverSpareDescriptors() { return 16 + std::max(1, QThread::idealThreadCount()); }

SingleInstance::SingleInstance(InstanceEndpoint endpoint) : endpoint_(std::move(endpoint)) {}

// The listener closes (and removes its socket) before the lock is let go.
SingleInstance::~SingleInstance() {
    listener_.reset();
    lock_.reset();
}

SingleInstance::Outcome SingleInstance::Start(const QStringList& files) {
    if (!endpoint_.error.isEmpty()) {
        problem_ = endpoint_.error;
        return Outcome::Alone;
    }
    lock_ = std::make_unique<QLockFile>(endpoint_.lockPath);
    // A running editor may hold its lock for days; only a lock whose process is gone is stale.
    lock_->setStaleLockTime(0);
    const QByteArray request = EncodeOpenRequest(files);
    const QDeadlineTimer deadline(START_RETRY_MS);
    for (;;) {
        switch (Deliver(request)) {
        case Delivery::Accepted:
            return Outcome::HandedOver;
        case Delivery::Refused:
            problem_ = request.isEmpty() ? QStringLiteral("too many files, or a file name too long, to hand over")
                                         : QStringLiteral("the running editor refused to open the files");
            return Outcome::NotAnswered;
        case Delivery::NoAnswer:
            problem_ = QStringLiteral("the running editor did not answer");
            return Outcome::NotAnswered;
        case Delivery::Unreached:
            break;
        }
        // Free at once when no editor holds it; otherwise a pause before the next try.
        if (lock_->tryLock(RETRY_PAUSE_MS)) return Listen() ? Outcome::Running : Outcome::Alone;
        if (lock_->error() != QLockFile::LockFailedError || deadline.hasExpired()) {
            problem_ = QStringLiteral("cannot reach the running editor through %1").arg(endpoint_.socketPath);
            return Outcome::Alone;
        }
    }
}

SingleInstance::Delivery SingleInstance::Deliver(const QByteArray& request) const {
    QLocalSocket socket;
    socket.connectToServer(endpoint_.socketPath);
    if (!socket.waitForConnected(CONNECT_TIMEOUT_MS)) return Delivery::Unreached;
    if (request.isEmpty()) return Delivery::Refused;  // nothing that could be sent
    socket.write(request);
    const QDeadlineTimer deadline(ANSWER_TIMEOUT_MS);
    while (socket.bytesAvailable() < 1) {
        if (deadline.hasExpired()) return Delivery::NoAnswer;
        // The editor answers before it opens anything: a connection that ends unanswered
        // was dropped with its request untaken, and may be tried again.
        if (!socket.waitForReadyRead(static_cast<int>(deadline.remainingTime())) && socket.bytesAvailable() < 1)
            return socket.state() == QLocalSocket::UnconnectedState ? Delivery::Unreached : Delivery::NoAnswer;
    }
    char answer = 0;
    socket.getChar(&answer);
    return answer == OPEN_REQUEST_ACCEPTED ? Delivery::Accepted : Delivery::Refused;
}

bool SingleInstance::Listen() {
    listener_ = std::make_unique<ListeningSocket>(
        ConnectionLimits{HAND_OVER_CONNECTION_MS, HAND_OVER_MAX_CONNECTIONS, CONNECTION_BUFFER_BYTES,
                         HandOverSpareDescriptors()});
    // Holding the lock, this is the only editor here: a socket that is left is a dead one's.
    if (!listener_->Listen(endpoint_.socketPath)) {
        problem_ = listener_->Error();
        listener_.reset();
        lock_->unlock();
        return false;
    }
    connect(listener_.get(), &ListeningSocket::Connected, this, &SingleInstance::Take);
    return true;
}

void SingleInstance::StopListening() {
    if (!listener_) return;
    listener_.reset();  // closes and removes the socket, drops its connections
    lock_->unlock();
}

void SingleInstance::ResumeListening() {
    if (listener_ || !lock_ || !endpoint_.error.isEmpty()) return;
    if (lock_->tryLock(0)) Listen();
}

void SingleInstance::Take(QLocalSocket* socket) {
    auto reader = std::make_shared<OpenRequestReader>();
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket, reader] { Serve(*socket, *reader); });
    if (socket->bytesAvailable() > 0) Serve(*socket, *reader);
}

void SingleInstance::Serve(QLocalSocket& socket, OpenRequestReader& reader) {
    if (reader.Current() != OpenRequestReader::State::Incomplete) return;  // answered already
    // Never more than the request still needs is read; anything after it is not looked at.
    while (reader.Current() == OpenRequestReader::State::Incomplete && socket.bytesAvailable() > 0)
        reader.Feed(socket.read(reader.Wanted()));
    switch (reader.Current()) {
    case OpenRequestReader::State::Incomplete:
        return;
    case OpenRequestReader::State::Malformed:
        socket.putChar(OPEN_REQUEST_REFUSED);
        break;
    case OpenRequestReader::State::Complete:
        socket.putChar(OPEN_REQUEST_ACCEPTED);
        // Opened once the answer is on its way: opening may ask questions.
        QMetaObject::invokeMethod(
            this, [this, files = reader.Files()] { emit OpenRequested(files); }, Qt::QueuedConnection);
        break;
    }
    socket.flush();
    socket.disconnectFromServer();
}

}  // namespace tonvela
