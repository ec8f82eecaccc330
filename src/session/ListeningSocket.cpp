#include "session/ListeningSocket.h"

#include <QFile>
#include <QLocalSocket>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace tonvela {

namespace {

// How long accepting pauses after an accept failed: long enough for connections to end
// and give their descriptors back, short enough that a waiting start hardly notices.
constexpr int ACCEPT_BACKOFF_MS = 200;
// Connections taken in one turn of the event loop, so that those taken get to be read
// before a burst behind them can crowd them out.
constexpr int ACCEPTS_PER_TURN = 8;

}  // namespace

ListeningSocket::ListeningSocket(ConnectionLimits limits) : limits_(limits) {}

ListeningSocket::~ListeningSocket() {
    if (openDescriptors_ != nullptr) ::closedir(openDescriptors_);
    if (notifier_ == nullptr) return;  // it never listened
    delete notifier_;  // before the descriptor it watches is closed
    ::close(descriptor_);
    struct stat st {};
    const QByteArray path = QFile::encodeName(path_);
    if (::lstat(path.constData(), &st) == 0 && st.st_dev == device_ && st.st_ino == inode_) ::unlink(path.constData());
}

bool ListeningSocket::Fail(const QString& step) {
    error_ = QStringLiteral("cannot listen at %1: %2 failed: %3").arg(path_, step, qt_error_string(errno));
    if (descriptor_ >= 0) ::close(descriptor_);
    descriptor_ = -1;
    return false;
}

bool ListeningSocket::Listen(const QString& path) {
    path_ = path;
    // The socket is made under a name of its own in a private folder beside `path`, made
    // private itself, and only then put in place: it is never reachable by anyone else,
    // and a socket a dead editor left is replaced in one step.
    const QTemporaryDir staging(path + QStringLiteral("-XXXXXX"));
    if (!staging.isValid()) return Fail(QStringLiteral("making a folder beside it"));
    const QByteArray staged = QFile::encodeName(staging.filePath(QStringLiteral("s")));
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    if (staged.size() >= static_cast<qsizetype>(sizeof address.sun_path)) {
        errno = ENAMETOOLONG;
        return Fail(QStringLiteral("naming the socket"));
    }
    std::memcpy(address.sun_path, staged.constData(), static_cast<std::size_t>(staged.size()));

    descriptor_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (descriptor_ < 0) return Fail(QStringLiteral("socket"));
    if (::bind(descriptor_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return Fail(QStringLiteral("bind"));
    if (::chmod(staged.constData(), S_IRWXU) != 0) return Fail(QStringLiteral("chmod"));
    // Starts that arrive while accepting pauses wait in the queue rather than be refused.
    if (::listen(descriptor_, SOMAXCONN) != 0) return Fail(QStringLiteral("listen"));
    const QByteArray target = QFile::encodeName(path);
    if (::rename(staged.constData(), target.constData()) != 0) return Fail(QStringLiteral("rename"));
    struct stat st {};
    if (::lstat(target.constData(), &st) != 0) return Fail(QStringLiteral("stat"));
    device_ = st.st_dev;
    inode_ = st.st_ino;

    openDescriptors_ = ::opendir("/proc/self/fd");  // without it, connections are taken until none is left
    notifier_ = new QSocketNotifier(descriptor_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &ListeningSocket::AcceptPending);
    return true;
}

void ListeningSocket::AcceptPending() {
    for (int taken = 0; taken < ACCEPTS_PER_TURN; ++taken) {
        const int descriptor = TakeNext();
        if (descriptor >= 0) {
            Adopt(descriptor);
            continue;
        }
        switch (errno) {
        case EAGAIN:  // (also EWOULDBLOCK) nobody else is waiting
            return;
        case EINTR:
        case ECONNABORTED:  // that one connection is gone; the next may be fine
            continue;
        default:  // (nearly) out of descriptors (EMFILE, ENFILE) or memory, or anything else
            BackOff();
            return;
        }
    }
}

// The next waiting connection's descriptor, unless taking it would leave fewer than the
// spare descriptors free; -1 with errno saying why not.
int ListeningSocket::TakeNext() const {
    if (const long free = FreeDescriptors(); free >= 0 && free <= limits_.spareDescriptors) {
        errno = EMFILE;
        return -1;
    }
    return ::accept4(descriptor_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
}

// How many more descriptors this process could open, counted without opening any (trying
// would take the last ones from another thread); -1 when that cannot be told.
long ListeningSocket::FreeDescriptors() const {
    rlimit limit {};
    if (openDescriptors_ == nullptr || ::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return -1;
    ::rewinddir(openDescriptors_);
    rlim_t taken = 0;
    while (const dirent* entry = ::readdir(openDescriptors_)) {
        char* end = nullptr;
        const unsigned long number = std::strtoul(entry->d_name, &end, 10);
        if (end != entry->d_name && *end == '\0' && number < limit.rlim_cur) ++taken;  // not "." or ".."
    }
    return taken < limit.rlim_cur ? static_cast<long>(std::min<rlim_t>(limit.rlim_cur - taken, LONG_MAX)) : 0;
}

void ListeningSocket::Adopt(int descriptor) {
    auto* socket = new QLocalSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {  // that one connection is dropped
        ::close(descriptor);
        delete socket;
        return;
    }
    socket->setReadBufferSize(limits_.readBufferBytes);
    if (!open_.empty() && static_cast<int>(open_.size()) >= limits_.maxOpen) {
        QLocalSocket* oldest = open_.front();
        open_.pop_front();
        oldest->abort();
        oldest->deleteLater();
    }
    open_.push_back(socket);
    connect(socket, &QObject::destroyed, this, [this, socket] { open_.remove(socket); });
    QTimer::singleShot(limits_.lifetimeMs, socket, [socket] {
        socket->abort();
        socket->deleteLater();
    });
    emit Connected(socket);
}

void ListeningSocket::BackOff() {
    notifier_->setEnabled(false);
    QTimer::singleShot(ACCEPT_BACKOFF_MS, notifier_, [notifier = notifier_] { notifier->setEnabled(true); });
}

}  // namespace tonvela
