#include "files/FileAccess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <ctime>
#include <map>
#include <optional>
#include <string_view>
#include <thread>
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

// The program's temporary files: this prefix and six letters or digits.
constexpr std::string_view TEMPORARY_PREFIX = ".tonvela-save-";
constexpr std::size_t TEMPORARY_RANDOM_LENGTH = 6;
constexpr std::string_view TEMPORARY_LETTERS = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
// A temporary file untouched for this long belongs to a save that will never finish: a save
// writes its file in one go, so even a large one is written within seconds. A write of many
// files can last longer; the lock it holds on the folder keeps its files from being swept.
constexpr std::time_t ABANDONED_AFTER_SECONDS = 60;
// How long a write waits for another write's removal of abandoned files in the same folder
// to end (such a removal lists one folder): 200 steps of 5 ms.
constexpr int LOCK_WAIT_STEPS = 200;
constexpr std::chrono::milliseconds LOCK_WAIT_STEP{5};
// As many links as the kernel itself follows before it gives up with ELOOP.
constexpr int LONGEST_LINK_CHAIN = 40;

// The file a save writes: the end of the chain of links that starts at `path`, whether a
// file is there or not, so that saving through a link keeps the link, even a dangling one.
// False with errno ELOOP for a chain that does not end.
bool FollowLinks(QByteArray& path) {
    for (int hop = 0; hop < LONGEST_LINK_CHAIN; ++hop) {
        struct stat status {};
        if (::lstat(path.constData(), &status) != 0 || !S_ISLNK(status.st_mode)) return true;
        QByteArray target(PATH_MAX, '\0');
        const ssize_t length = ::readlink(path.constData(), target.data(), static_cast<std::size_t>(target.size()));
        if (length < 0) return true;  // the write itself will meet and report the cause
        if (length >= target.size()) {
            errno = ENAMETOOLONG;
            return false;
        }
        target.truncate(length);
        // A relative link is relative to the folder that holds it.
        if (!target.startsWith('/')) {
            const qsizetype slash = path.lastIndexOf('/');
            if (slash >= 0) target.prepend(path.left(slash + 1));
        }
        path = target;
    }
    errno = ELOOP;
    return false;
}

// Removes the temporary files that saves of this user left in the folder open as `folder`
// (by a crash or a kill) more than a minute before `start`. Nothing else is touched: not
// another user's file, not a link, not a name of another pattern.
void RemoveAbandonedTemporaries(int folder, std::time_t start) {
    // A listing of its own, so that reading it leaves the folder's descriptor as it was.
    const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0) return;
    DIR* dir = ::fdopendir(listing);
    if (dir == nullptr) {
        ::close(listing);
        return;
    }
    while (const dirent* entry = ::readdir(dir)) {
        if (!IsSaveTemporaryName(entry->d_name)) continue;
        struct stat status {};
        if (::fstatat(::dirfd(dir), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISREG(status.st_mode) || status.st_uid != ::geteuid() || start - status.st_mtime <= ABANDONED_AFTER_SECONDS)
            continue;
        ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::closedir(dir);
}

// Makes a new temporary file in `folder` with the rights `mode` (less the process's mask,
// as the kernel applies it) and names it in `name`. The descriptor, or -1 with errno set.
int CreateTemporary(const QByteArray& folder, mode_t mode, QByteArray& name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray candidate = folder + '/' + QByteArray(TEMPORARY_PREFIX.data(), TEMPORARY_PREFIX.size());
        for (std::size_t i = 0; i < TEMPORARY_RANDOM_LENGTH; ++i)
            candidate += TEMPORARY_LETTERS[QRandomGenerator::global()->bounded(static_cast<int>(TEMPORARY_LETTERS.size()))];
        const int fd = ::open(candidate.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) {
            name = candidate;
            return fd;
        }
    }
    errno = EEXIST;
    return -1;
}

// Whether a failure to make the temporary file means this folder takes no new files, so
// that saving elsewhere may work.
bool FolderRefusesNewFiles(int error) { return error == EACCES || error == EPERM || error == EROFS; }

// Gives the new file the owner and group of the file it replaces. Only root may give a file
// away; a user may still give it a group the user belongs to, so the group is kept where
// the owner cannot be. A file that changes hands is still the user's score: the save goes on.
void KeepOwnership(int fd, const struct stat& old) {
    struct stat now {};
    if (::fstat(fd, &now) != 0 || (now.st_uid == old.st_uid && now.st_gid == old.st_gid)) return;
    if (::fchown(fd, old.st_uid, old.st_gid) == 0 || now.st_gid == old.st_gid) return;
    [[maybe_unused]] const int kept = ::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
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
            error = NotRegularFileMessage(path, false);
            return nullptr;
        }
        ::fcntl(fd.Get(), F_SETFL, ::fcntl(fd.Get(), F_GETFL) & ~O_NONBLOCK);
    }
    return std::make_unique<FileByteSource>(fd.Release(), path);
}

QString NotRegularFileMessage(const QString& path, bool saving) {
    return (saving ? QStringLiteral("“%1”不是普通文件（而是管道、设备或套接字），不能把曲谱保存到这里。")
                   : QStringLiteral("“%1”不是普通文件（而是管道、设备或套接字），不能作为曲谱打开。"))
        .arg(QDir::toNativeSeparators(path));
}

QString TemporaryRefusedMessage(const QString& path) {
    return QStringLiteral("“%1”所在的文件夹不允许建立新文件，程序无法在那里安全地保存（保存时先写一个临时文件，"
                          "写完再替换原文件）。曲谱没有保存，请另选一个位置。")
        .arg(QDir::toNativeSeparators(path));
}

bool IsSaveTemporaryName(std::string_view name) {
    if (name.size() != TEMPORARY_PREFIX.size() + TEMPORARY_RANDOM_LENGTH || !name.starts_with(TEMPORARY_PREFIX))
        return false;
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(TEMPORARY_PREFIX.size()), name.end(),
                       [](char c) { return TEMPORARY_LETTERS.find(c) != std::string_view::npos; });
}

namespace {

// A file written, flushed and closed beside its target, not yet in the target's place.
struct PreparedFile {
    QString path;  // as given, for the messages
    QByteArray temporary;
    QByteArray target;
};

// The folders that one write puts files into. A folder is entered before the write makes its
// first file there: it is locked for the write, shared with other writes, and swept of
// abandoned temporaries first when no other write holds it; it is flushed once at the end.
class WriteFolders {
public:
    explicit WriteFolders(std::time_t start) : start_(start) {}

    void Enter(const QByteArray& folder, const QString& path) {
        if (folders_.contains(folder)) return;
        // A folder that cannot be opened (no right to list it) is written unlocked and unswept.
        const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        folders_.try_emplace(folder, path, fd);
        if (fd < 0) return;
        // The exclusive lock is had only while no other write holds the folder; without it,
        // for whatever reason, nothing is removed. The shared lock then replaces it.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) RemoveAbandonedTemporaries(fd, start_);
        // A shared lock waits only for another write's sweep. Should that not end, the write
        // goes on unlocked: it still works, and is only not shielded from later sweeps.
        for (int step = 0; step < LOCK_WAIT_STEPS && ::flock(fd, LOCK_SH | LOCK_NB) != 0; ++step) {
            if (errno != EWOULDBLOCK && errno != EINTR) break;
            std::this_thread::sleep_for(LOCK_WAIT_STEP);
        }
    }

    // The new names are lasting only once their folders are on disk too.
    WriteResult Flush() const {
        for (const auto& [name, folder] : folders_)
            if (folder.fd.Get() >= 0 && ::fsync(folder.fd.Get()) != 0 && errno != EINVAL)
                return {FileErrorMessage(errno, folder.firstPath)};
        return {};
    }

    // Lets every folder go, and its lock with it.
    void Release() { folders_.clear(); }

private:
    struct Folder {
        Folder(QString path, int fd) : firstPath(std::move(path)), fd(fd) {}
        QString firstPath;  // the file named when the folder cannot be flushed
        FileDescriptor fd;  // held open for the lock, which goes with it
    };
    std::time_t start_;
    std::map<QByteArray, Folder> folders_;
};

// Writes `bytes` to a new file beside `path`'s target, entering its folder first. On failure
// no new file is left behind and the result says why.
WriteResult PrepareFile(const QString& path, std::span<const std::uint8_t> bytes, const WriteOptions& options,
                        WriteFolders& folders, PreparedFile& prepared) {
    if (!IsRepresentablePath(path)) return {UnrepresentableNameMessage(QFile::encodeName(path))};
    QByteArray target = QFile::encodeName(path);
    if (!FollowLinks(target)) return {FileErrorMessage(errno, path)};
    struct stat old {};
    const bool replacing = ::stat(target.constData(), &old) == 0;
    if (replacing && S_ISDIR(old.st_mode)) return {FileErrorMessage(EISDIR, path)};
    // Renaming over a pipe or a device would put a file where the system expects the node.
    if (replacing && !S_ISREG(old.st_mode)) return {NotRegularFileMessage(path, true)};
    // A file the user may not write is not replaced behind their back.
    if (replacing && ::access(target.constData(), W_OK) != 0) return {FileErrorMessage(errno, path)};

    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : target.left(slash);
    folders.Enter(folder, path);
    // Created with the rights it is to have, so that it is never more open than that, even
    // for a moment; the process's mask is the kernel's business and stays as it is.
    const mode_t exact = options.mode ? static_cast<mode_t>(*options.mode) : replacing ? old.st_mode & 07777 : 0;
    const bool setExactly = options.mode.has_value() || replacing;
    QByteArray temporary;
    FileDescriptor fd(CreateTemporary(folder, setExactly ? (exact & 0777) : 0666, temporary));
    if (fd.Get() < 0) {
        const int error = errno;
        return {FileErrorMessage(error, path), FolderRefusesNewFiles(error)};
    }

    // From here on every failure removes the new file again.
    const auto fail = [&](int error) {
        ::unlink(temporary.constData());
        return WriteResult{FileErrorMessage(error, path)};
    };
    if (replacing) KeepOwnership(fd.Get(), old);
    // After the owner: giving a file away clears its set-id bits.
    if (setExactly && ::fchmod(fd.Get(), exact) != 0) return fail(errno);
    if (!WriteAll(fd.Get(), bytes)) return fail(errno);
    // Only what the disk confirms counts as written: a write can succeed into the cache and
    // the disk refuse it later.
    if (::fsync(fd.Get()) != 0) return fail(errno);
    if (::close(fd.Release()) != 0) return fail(errno);
    prepared = {path, temporary, target};
    return {};
}

}  // namespace

struct SeveralFilesWrite::State {
    explicit State(const WriteOptions& options) : options(options), folders(std::time(nullptr)) {}
    // Ends the write with `result`: the new files from `from` on, which are not in their
    // targets' places, are removed, and the folders are let go.
    WriteResult End(WriteResult result, std::size_t from) {
        for (std::size_t i = from; i < prepared.size(); ++i) ::unlink(prepared[i].temporary.constData());
        prepared.clear();
        folders.Release();
        ended = result;
        return result;
    }

    WriteOptions options;
    WriteFolders folders;
    std::vector<PreparedFile> prepared;
    std::optional<WriteResult> ended;  // how the write ended, once it has
    bool finished = false;             // Finish was called: nothing more is to be added
};

SeveralFilesWrite::SeveralFilesWrite(const WriteOptions& options) : state_(std::make_unique<State>(options)) {}

SeveralFilesWrite::~SeveralFilesWrite() {
    if (!state_->ended) state_->End({}, 0);
}

WriteResult SeveralFilesWrite::Add(const QString& path, std::span<const std::uint8_t> bytes) {
    Q_ASSERT(!state_->finished);
    if (state_->ended) return *state_->ended;
    PreparedFile file;
    if (WriteResult result = PrepareFile(path, bytes, state_->options, state_->folders, file); !result.error.isEmpty())
        return state_->End(result, 0);
    state_->prepared.push_back(std::move(file));
    return {};
}

WriteResult SeveralFilesWrite::Finish() {
    state_->finished = true;
    if (state_->ended) return *state_->ended;
    const std::vector<PreparedFile>& prepared = state_->prepared;
    for (std::size_t i = 0; i < prepared.size(); ++i)
        if (::rename(prepared[i].temporary.constData(), prepared[i].target.constData()) != 0)
            return state_->End({FileErrorMessage(errno, prepared[i].path)}, i);
    return state_->End(state_->folders.Flush(), prepared.size());
}

WriteResult WriteFileSafely(const QString& path, std::span<const std::uint8_t> bytes, const WriteOptions& options) {
    SeveralFilesWrite write(options);
    if (WriteResult result = write.Add(path, bytes); !result.error.isEmpty()) return result;
    return write.Finish();
}

QString WriteWholeFile(const QString& path, std::span<const std::uint8_t> bytes) {
    return WriteFileSafely(path, bytes).error;
}

}  // namespace tonvela
