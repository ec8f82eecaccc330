/*
 * Describes a file's current state in stages: a stat call supplies presence, size and times, then
 * the SHA-256 is either carried over from an earlier identity or computed by reading the file in
 * blocks. When a later stage fails, what was gathered so far is returned, so a file that exists
 * but cannot be opened has an empty hash.
 */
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

}  // namespace

FileIdentity IdentityOf(const QString& path, const FileIdentity* earlier) {
    FileIdentity identity;
    if (path.isEmpty()) return identity;
    const QByteArray native = QFile::encodeName(path);
    struct stat status {};
    if (::stat(native.constData(), &status) != 0) return identity;
    identity.exists = true;
    identity.size = status.st_size;
    identity.modifiedNs = Nanoseconds(status.st_mtim);
    identity.stamp = {status.st_dev, status.st_ino, Nanoseconds(status.st_ctim)};
    // Only a regular file has bytes to hash; a pipe would be read for ever.
    if (!S_ISREG(status.st_mode)) return identity;
    // An empty earlier hash is not reused, so an unreadable file is tried again.
    if (earlier != nullptr && earlier->exists && earlier->stamp == identity.stamp && earlier->size == identity.size &&
        earlier->modifiedNs == identity.modifiedNs && !earlier->sha256.isEmpty()) {
        identity.sha256 = earlier->sha256;
        return identity;
    }
    // O_NONBLOCK keeps open from waiting if a pipe has taken the file's place since the stat.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return identity;
    identity.sha256 = HashOf(fd);
    ::close(fd);
    return identity;
}

}  // namespace tonvela
