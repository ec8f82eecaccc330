#include "app/FileAccess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace tonvela {

namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return fd_; }

private:
    int fd_;
};

// Qt does not always leave errno behind (some checks are its own); then the cause is
// taken from Qt's error code and from what the file system shows.
int SaveErrorCause(int error, QFileDevice::FileError qtError, const QString& path) {
    if (error != 0) return error;
    const QFileInfo info(path);
    if (!info.absoluteDir().exists()) return ENOENT;
    if (info.exists() && !info.isWritable()) return EACCES;
    switch (qtError) {
    case QFileDevice::PermissionsError: return EACCES;
    case QFileDevice::ResourceError: return ENOSPC;
    default: return EIO;
    }
}

// Several causes share one message: the messages name what the user can do something
// about, not the system call's own reason.
const char* FileErrorPattern(int error) {
    switch (error) {
    case ENOENT: return "%1 was not found.";
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return "%1 contains an invalid path.";
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return "Access to %1 was denied.";
    case ETXTBSY:
    case EBUSY:
    case EAGAIN: return "A sharing violation occurred while accessing %1.";
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return "Disk full while accessing %1.";
    default: return "An unknown error occurred while accessing %1.";
    }
}

}  // namespace

QString FileErrorMessage(int error, const QString& path) {
    // A missing file in an existing folder is "not found"; a missing folder on the way
    // means the path itself is wrong.
    if (error == ENOENT && !QFileInfo(path).absoluteDir().exists()) error = ENOTDIR;
    return QString::fromLatin1(FileErrorPattern(error)).arg(QDir::toNativeSeparators(path));
}

QString ReadWholeFile(const QString& path, std::vector<std::uint8_t>& bytes) {
    bytes.clear();
    const QByteArray native = QFile::encodeName(path);
    const FileDescriptor fd(::open(native.constData(), O_RDONLY | O_CLOEXEC));
    if (fd.Get() < 0) return FileErrorMessage(errno, path);
    struct stat status {};
    if (::fstat(fd.Get(), &status) != 0) return FileErrorMessage(errno, path);
    if (S_ISDIR(status.st_mode)) return FileErrorMessage(EISDIR, path);
    // The size is only a hint (the file may change while it is read); reading goes on to
    // the end of the data either way.
    if (S_ISREG(status.st_mode) && status.st_size > 0) bytes.reserve(static_cast<std::size_t>(status.st_size));

    std::uint8_t buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd.Get(), buffer, sizeof buffer);
        if (n == 0) return {};
        if (n < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            bytes.clear();
            return FileErrorMessage(error, path);
        }
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
}

QString WriteWholeFile(const QString& path, std::span<const std::uint8_t> bytes) {
    if (QFileInfo(path).isDir()) return FileErrorMessage(EISDIR, path);
    QSaveFile file(path);
    // Never fall back to overwriting the target in place: a failure would destroy it.
    file.setDirectWriteFallback(false);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly)) return FileErrorMessage(SaveErrorCause(errno, file.error(), path), path);

    const char* data = reinterpret_cast<const char*>(bytes.data());
    auto left = static_cast<qint64>(bytes.size());
    while (left > 0) {
        errno = 0;
        const qint64 written = file.write(data, left);
        if (written <= 0) {
            const int cause = SaveErrorCause(errno, file.error(), path);
            file.cancelWriting();
            return FileErrorMessage(cause, path);
        }
        data += written;
        left -= written;
    }
    errno = 0;
    if (!file.commit()) return FileErrorMessage(SaveErrorCause(errno, file.error(), path), path);
    return {};
}

}  // namespace tonvela
