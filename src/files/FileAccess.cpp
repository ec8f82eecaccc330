#include "files/FileAccess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>
#include <vector>

namespace tonvela {

namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return fd_; }
    // Hands the descriptor over; this object no longer closes it.
    int Release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

// Several causes share one message: the messages name what the user can do something
// about, not the system call's own reason.
const char* FileErrorPattern(int error) {
    switch (error) {
    case ENOENT: return "%1 was not found.";
    case ENOTDIR:
    case ENAMETOOLONG:
    case EILSEQ:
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

// Writes all of `bytes` to `fd`; false with errno set when a write fails.
bool WriteAll(int fd, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {
            errno = ENOSPC;  // no progress and no reason: the disk took nothing
            return false;
        }
        bytes = bytes.subspan(static_cast<std::size_t>(n));
    }
    return true;
}

// The rights a new file gets: those of the file it replaces, else the usual ones less the
// process's mask.
mode_t NewFileMode(const struct stat* replaced) {
    if (replaced != nullptr) return replaced->st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// The file a save writes: the target itself, or the file a link points to, so that saving
// through a link keeps the link.
QByteArray SaveTarget(const QString& path) {
    const QFileInfo info(path);
    if (info.isSymLink() && info.exists()) return QFile::encodeName(info.canonicalFilePath());
    return QFile::encodeName(path);
}

}  // namespace

QString FileErrorMessage(int error, const QString& path) {
    // A missing file in an existing folder is "not found"; a missing folder on the way
    // means the path itself is wrong.
    if (error == ENOENT && !QFileInfo(path).absoluteDir().exists()) error = ENOTDIR;
    return QString::fromLatin1(FileErrorPattern(error)).arg(QDir::toNativeSeparators(path));
}

bool IsRepresentableName(const QByteArray& name) { return QFile::encodeName(QFile::decodeName(name)) == name; }

bool IsRepresentablePath(const QString& path) { return QFile::decodeName(QFile::encodeName(path)) == path; }

QString UnrepresentableNameMessage(const QByteArray& name) {
    // The name as far as it decodes, with every byte that does not shown by its value.
    QString shown;
    for (qsizetype i = 0; i < name.size();) {
        qsizetype length = 1;
        while (i + length <= name.size() && length <= 4 && !IsRepresentableName(name.mid(i, length))) ++length;
        if (i + length <= name.size() && length <= 4) {
            shown += QFile::decodeName(name.mid(i, length));
            i += length;
        } else {
            shown += QStringLiteral("\\x") +
                     QString::number(static_cast<unsigned char>(name[i]), 16).toUpper().rightJustified(2, u'0');
            ++i;
        }
    }
    return QStringLiteral("%1 contains an invalid path: the name is not valid in this system's file-name encoding.")
        .arg(shown);
}

FileByteSource::~FileByteSource() {
    if (fd_ >= 0) ::close(fd_);
}

std::size_t FileByteSource::Read(std::span<std::uint8_t> buffer) {
    if (error_ != 0 || buffer.empty()) return 0;
    for (;;) {
        const ssize_t n = ::read(fd_, buffer.data(), buffer.size());
        if (n >= 0) return static_cast<std::size_t>(n);
        if (errno == EINTR) continue;
        error_ = errno;
        return 0;
    }
}

QString FileByteSource::Error() const { return error_ != 0 ? FileErrorMessage(error_, path_) : QString(); }

std::unique_ptr<FileByteSource> OpenForReading(const QString& path, FileKind kind, QString& error) {
    error.clear();
    if (!IsRepresentablePath(path)) {
        error = UnrepresentableNameMessage(QFile::encodeName(path));
        return nullptr;
    }
    const QByteArray native = QFile::encodeName(path);
    // Without O_NONBLOCK, opening a pipe that nobody writes to would wait for a writer.
    const int flags = O_RDONLY | O_CLOEXEC | (kind == FileKind::Regular ? O_NONBLOCK : 0);
    FileDescriptor fd(::open(native.constData(), flags));
    if (fd.Get() < 0) {
        error = FileErrorMessage(errno, path);
        return nullptr;
    }
    struct stat status {};
    if (::fstat(fd.Get(), &status) != 0) {
        error = FileErrorMessage(errno, path);
        return nullptr;
    }
    if (S_ISDIR(status.st_mode)) {
        error = FileErrorMessage(EISDIR, path);
        return nullptr;
    }
    if (kind == FileKind::Regular) {
        if (!S_ISREG(status.st_mode)) {
            error = QStringLiteral("%1 is not a regular file (it is a pipe, a device or a socket) and cannot be opened as a score.")
                        .arg(QDir::toNativeSeparators(path));
            return nullptr;
        }
        ::fcntl(fd.Get(), F_SETFL, ::fcntl(fd.Get(), F_GETFL) & ~O_NONBLOCK);
    }
    return std::make_unique<FileByteSource>(fd.Release(), path);
}

namespace {

// A file written, flushed and closed beside its target, not yet in the target's place.
struct PreparedFile {
    QByteArray temporary;
    QByteArray target;
    QByteArray folder;
};

// Writes `bytes` to a new file beside `path`'s target. Returns the message, empty on
// success; on failure no new file is left behind.
QString PrepareFile(const QString& path, std::span<const std::uint8_t> bytes, PreparedFile& prepared) {
    if (!IsRepresentablePath(path)) return UnrepresentableNameMessage(QFile::encodeName(path));
    const QByteArray target = SaveTarget(path);
    struct stat old {};
    const bool replacing = ::stat(target.constData(), &old) == 0;
    if (replacing && S_ISDIR(old.st_mode)) return FileErrorMessage(EISDIR, path);
    // A file the user may not write is not replaced behind their back.
    if (replacing && ::access(target.constData(), W_OK) != 0) return FileErrorMessage(errno, path);

    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : target.left(slash);
    QByteArray temporary = folder + "/.tonvela-save-XXXXXX";
    FileDescriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
    if (fd.Get() < 0) return FileErrorMessage(errno, path);

    // From here on every failure removes the new file again.
    const auto fail = [&](int error) {
        ::unlink(temporary.constData());
        return FileErrorMessage(error, path);
    };
    if (::fchmod(fd.Get(), NewFileMode(replacing ? &old : nullptr)) != 0) return fail(errno);
    if (replacing && (old.st_uid != ::geteuid() || old.st_gid != ::getegid())) {
        // Keeping the owner works only for the owner's own group or for root; a file that
        // changes hands is still the user's score, so the save goes on either way.
        [[maybe_unused]] const int kept = ::fchown(fd.Get(), old.st_uid, old.st_gid);
    }
    if (!WriteAll(fd.Get(), bytes)) return fail(errno);
    // Only what the disk confirms counts as written: a write can succeed into the cache and
    // the disk refuse it later.
    if (::fsync(fd.Get()) != 0) return fail(errno);
    if (::close(fd.Release()) != 0) return fail(errno);
    prepared = {temporary, target, folder};
    return {};
}

}  // namespace

QString WriteWholeFile(const QString& path, std::span<const std::uint8_t> bytes) {
    const WholeFile file{path, bytes};
    return WriteWholeFiles({&file, 1});
}

QString WriteWholeFiles(std::span<const WholeFile> files) {
    std::vector<PreparedFile> prepared(files.size());
    const auto discard = [&](std::size_t from) {
        for (std::size_t i = from; i < prepared.size(); ++i)
            if (!prepared[i].temporary.isEmpty()) ::unlink(prepared[i].temporary.constData());
    };
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (QString error = PrepareFile(files[i].path, files[i].bytes, prepared[i]); !error.isEmpty()) {
            discard(0);
            return error;
        }
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (::rename(prepared[i].temporary.constData(), prepared[i].target.constData()) != 0) {
            const int error = errno;
            discard(i);
            return FileErrorMessage(error, files[i].path);
        }
    }
    // The new names are lasting only once their folders are on disk too.
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (i > 0 && prepared[i].folder == prepared[i - 1].folder) continue;
        const FileDescriptor dir(::open(prepared[i].folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (dir.Get() >= 0 && ::fsync(dir.Get()) != 0 && errno != EINVAL) return FileErrorMessage(errno, files[i].path);
    }
    return {};
}

}  // namespace tonvela
