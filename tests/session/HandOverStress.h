#pragma once
// For the tests that push the hand-over: plain client connections to a local socket, which
// the test controls byte by byte (a burst, a connection that never sends) and which close
// when they go; the descriptors a process has open and the open-file limit that leaves it a
// given number more; and a wait that keeps this process's event loop turning (the editor
// under test may live in it).
#include <QByteArrayView>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <sys/un.h>
#include <unistd.h>

namespace tonvela::testing {

// The address of a local socket at `path`; nothing when the path is too long for one.
inline std::optional<sockaddr_un> LocalAddress(const QString& path) {
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray encoded = QFile::encodeName(path);
    if (encoded.size() >= static_cast<qsizetype>(sizeof address.sun_path)) return std::nullopt;
    std::memcpy(address.sun_path, encoded.constData(), static_cast<std::size_t>(encoded.size()));
    return address;
}

// A connection to the socket at `path`, or -1. Non-blocking: a full queue refuses at once.
inline int ConnectLocal(const QString& path) {
    const std::optional<sockaddr_un> address = LocalAddress(path);
    if (!address) return -1;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return -1;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

class RawConnections {
public:
    RawConnections(const QString& path, int count) {
        for (int i = 0; i < count; ++i)
            if (const int fd = ConnectLocal(path); fd >= 0) fds_.push_back(fd);
    }
    RawConnections(const RawConnections&) = delete;
    RawConnections& operator=(const RawConnections&) = delete;
    ~RawConnections() {
        for (const int fd : fds_) ::close(fd);
    }

    int Count() const { return static_cast<int>(fds_.size()); }
    // Sends `bytes` on connection `i`; false when the other end has gone.
    bool Send(int i, QByteArrayView bytes) const {
        return bytes.isEmpty() || ::send(fds_.at(static_cast<std::size_t>(i)), bytes.data(),
                                         static_cast<std::size_t>(bytes.size()), MSG_NOSIGNAL) == bytes.size();
    }
    struct Received {
        QByteArray bytes;     // since last asked
        bool closed = false;  // the other end has closed the connection
    };
    // What has come on connection `i`, without waiting.
    Received Poll(int i) const {
        Received received;
        char buffer[64];
        for (;;) {
            const ssize_t got = ::recv(fds_.at(static_cast<std::size_t>(i)), buffer, sizeof buffer, MSG_DONTWAIT);
            if (got > 0) {
                received.bytes.append(buffer, got);
                continue;
            }
            received.closed = got == 0 || (errno != EAGAIN && errno != EINTR);
            return received;
        }
    }
    bool ClosedByPeer(int i) const { return Poll(i).closed; }

private:
    std::vector<int> fds_;
};

// The descriptors process `pid` has open, by number.
inline std::vector<int> OpenDescriptors(pid_t pid) {
    std::vector<int> fds;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error))
        fds.push_back(std::stoi(entry.path().filename().string()));
    return fds;
}

// The open-file limit under which a process with `open` descriptors has just `room` more.
inline rlim_t LimitWithRoomFor(int room, std::vector<int> open) {
    std::sort(open.begin(), open.end());
    int limit = 0;
    for (auto taken = open.begin(); room > 0; ++limit) {
        while (taken != open.end() && *taken < limit) ++taken;
        if (taken == open.end() || *taken != limit) --room;
    }
    return static_cast<rlim_t>(limit);
}

// How many of `open` lie below `limit`: with as many as the limit, no more can be opened.
inline rlim_t Below(rlim_t limit, const std::vector<int>& open) {
    const auto below = [&](int fd) { return static_cast<rlim_t>(fd) < limit; };
    return static_cast<rlim_t>(std::count_if(open.begin(), open.end(), below));
}

// Waits until `done()` holds, at most `ms`, turning this process's event loop meanwhile;
// whether it came to hold.
template <typename Done>
bool WaitUntil(Done done, int ms) {
    const QDeadlineTimer deadline(ms);
    for (;;) {
        if (done()) return true;
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace tonvela::testing
