#include "files/FileIdentity.h"

#include <QCryptographicHash>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace tonvela {

namespace {

qint64 Nanoseconds(const timespec& time) { return qint64{time.tv_sec} * 1'000'000'000 + time.tv_nsec; }

// The hash of everything `fd` reads; empty when a read fails.
QByteArray HashOf(int fd) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // An empty file ends here at once with the digest of no bytes, which stays distinct from
        // the empty array of a failed read.
        if (n == 0) return hash.result().toHex();
        if (n < 0) {
            if (errno == EINTR) continue;
            return {};
        }
        hash.addData(QByteArrayView(buffer, n));
    }
}

// The hash of the file `native` names; empty when it cannot be read.
QByteArray HashOfFile(const QByteArray& native) {
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return {};
    QByteArray hash = HashOf(fd);
    ::close(fd);
    return hash;
}

// The identity of the file `native` names, without its hash. `regular` tells whether it has
// bytes to hash: a pipe would be read for ever.
FileIdentity StatusOf(const QByteArray& native, bool& regular) {
    FileIdentity identity;
    regular = false;
    struct stat status {};
    if (::stat(native.constData(), &status) != 0) return identity;
    identity.exists = true;
    identity.size = status.st_size;
    identity.modifiedNs = Nanoseconds(status.st_mtim);
    identity.stamp = {status.st_dev, status.st_ino, Nanoseconds(status.st_ctim)};
    regular = S_ISREG(status.st_mode);
    return identity;
}

// Whether `earlier` tells the bytes of the file whose status is `now` without reading them.
bool SameStatus(const FileIdentity& earlier, const FileIdentity& now) {
    return earlier.exists && now.exists && earlier.stamp == now.stamp && earlier.size == now.size &&
           earlier.modifiedNs == now.modifiedNs && !earlier.sha256.isEmpty();
}

}  // namespace

FileIdentity IdentityOf(const QString& path, const FileIdentity* earlier) {
    if (path.isEmpty()) return {};
    const QByteArray native = QFile::encodeName(path);
    bool regular = false;
    FileIdentity identity = StatusOf(native, regular);
    if (!regular) return identity;
    identity.sha256 = earlier != nullptr && SameStatus(*earlier, identity) ? earlier->sha256 : HashOfFile(native);
    return identity;
}

FileChange ChangeSince(const QString& path, const FileIdentity& recorded) {
    const QByteArray native = QFile::encodeName(path);
    bool regular = false;
    const FileIdentity now = path.isEmpty() ? FileIdentity{} : StatusOf(native, regular);
    if (!now.exists) return recorded.exists ? FileChange::Gone : FileChange::Unchanged;
    if (!recorded.exists || now.size != recorded.size || now.modifiedNs != recorded.modifiedNs ||
        recorded.sha256.isEmpty() || !regular)
        return FileChange::Changed;
    if (SameStatus(recorded, now)) return FileChange::Unchanged;
    return HashOfFile(native) == recorded.sha256 ? FileChange::Unchanged : FileChange::Changed;
}

}  // namespace tonvela
