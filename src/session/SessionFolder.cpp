#include "session/SessionFolder.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <utility>

#include "files/FileAccess.h"
#include "session/RecoveryStore.h"

namespace tonvela {

namespace {

constexpr QStringView SESSION_PREFIX = u"session-";
constexpr const char* LOCK_NAME = "lock";
// Names a folder has while it is made and while it is removed: no editor looks at them.
constexpr const char* MAKING_PATTERN = "/.making-session-XXXXXX";
constexpr const char* REMOVING_PREFIX = "/.removing-";

// The folder that holds `path`, and its last name.
std::pair<QByteArray, QByteArray> SplitPath(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    return {path.left(slash), path.mid(slash + 1)};
}

bool TakeLock(int fd) { return ::flock(fd, LOCK_EX | LOCK_NB) == 0; }

// Whether `name` in the folder `dir` is a file this program writes in a session folder.
bool IsOwnFile(int dir, const char* name) {
    const std::string_view view(name);
    if (view != LOCK_NAME && !IsSaveTemporaryName(view) && !IsEntryFileName(QString::fromUtf8(name))) return false;
    struct stat status {};
    return ::fstatat(dir, name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(status.st_mode);
}

}  // namespace

bool IsSessionFolderName(QStringView name) { return name.startsWith(SESSION_PREFIX) && name.size() > SESSION_PREFIX.size(); }

SessionFolder::~SessionFolder() { Release(); }

SessionFolder::SessionFolder(SessionFolder&& other) noexcept
    : folder_(std::exchange(other.folder_, {})), lock_(std::exchange(other.lock_, -1)) {}

SessionFolder& SessionFolder::operator=(SessionFolder&& other) noexcept {
    if (this != &other) {
        Release();
        folder_ = std::exchange(other.folder_, {});
        lock_ = std::exchange(other.lock_, -1);
    }
    return *this;
}

void SessionFolder::Release() {
    if (lock_ >= 0) ::close(lock_);  // closing lets the lock go
    lock_ = -1;
    folder_.clear();
}

SessionFolder SessionFolder::Create(const QString& sessions, QString& error) {
    error = MakePrivateFolder(sessions);
    if (!error.isEmpty()) return {};
    QByteArray making = QFile::encodeName(sessions) + MAKING_PATTERN;
    if (::mkdtemp(making.data()) == nullptr) {  // made 0700
        error = FileErrorMessage(errno, sessions);
        return {};
    }
    const QByteArray lockPath = making + '/' + LOCK_NAME;
    const int lock = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, RECOVERY_FILE_MODE);
    const auto fail = [&](int cause) {
        if (lock >= 0) {
            ::unlink(lockPath.constData());
            ::close(lock);
        }
        ::rmdir(making.constData());
        error = FileErrorMessage(cause, sessions);
        return SessionFolder();
    };
    if (lock < 0 || !TakeLock(lock)) return fail(errno);
    // Who holds it, for a person who looks; the program goes by the lock alone.
    const QByteArray pid = QByteArray::number(QCoreApplication::applicationPid()) + '\n';
    [[maybe_unused]] const ssize_t written = ::write(lock, pid.constData(), static_cast<std::size_t>(pid.size()));
    const QByteArray name = QFile::encodeName(sessions) + '/' + SESSION_PREFIX.toLatin1() +
                            QByteArray::number(QCoreApplication::applicationPid()) + '-' +
                            QByteArray::number(QDateTime::currentMSecsSinceEpoch()) + '-' + making.right(6);
    if (::renameat2(AT_FDCWD, making.constData(), AT_FDCWD, name.constData(), RENAME_NOREPLACE) != 0)
        return fail(errno);
    return SessionFolder(QFile::decodeName(name), lock);
}

std::vector<SessionFolder> SessionFolder::TakeOrphans(const QString& sessions, const QString& own) {
    std::vector<SessionFolder> orphans;
    const int root = ::open(QFile::encodeName(sessions).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (root < 0) return orphans;
    DIR* dir = ::fdopendir(root);
    if (dir == nullptr) {
        ::close(root);
        return orphans;
    }
    const QString ownName = own.isEmpty() ? QString() : QFileInfo(own).fileName();
    while (const dirent* entry = ::readdir(dir)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (!IsSessionFolderName(name) || name == ownName) continue;
        // O_NOFOLLOW: a link named like a session is not one; its target is not looked at.
        const int folder = ::openat(root, entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (folder < 0) continue;
        // Read-only is enough to lock, so a read-only disk still tells running from gone.
        int lock = ::openat(folder, LOCK_NAME, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (lock < 0 && errno == ENOENT)
            lock = ::openat(folder, LOCK_NAME, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, RECOVERY_FILE_MODE);
        const int cause = errno;
        ::close(folder);
        const QString path = sessions + u'/' + name;
        if (lock < 0) {
            // No lock to be had: a lock that is a link is a stranger's doing, but a disk that
            // takes no new file must not hide the copies.
            if (cause != ELOOP) orphans.push_back(SessionFolder(path, -1));
            continue;
        }
        struct stat status {};
        if (::fstat(lock, &status) != 0 || !S_ISREG(status.st_mode) || !TakeLock(lock)) {
            ::close(lock);  // held by a running editor, or not a lock at all
            continue;
        }
        orphans.push_back(SessionFolder(path, lock));
    }
    ::closedir(dir);
    return orphans;
}

bool SessionFolder::Remove() {
    if (!Held()) return false;
    const QByteArray native = QFile::encodeName(folder_);
    const int dirFd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    DIR* dir = dirFd >= 0 ? ::fdopendir(dirFd) : nullptr;
    if (dir == nullptr) {
        if (dirFd >= 0) ::close(dirFd);
        return false;
    }
    // The copies go while the lock is held: no editor can take the folder meanwhile.
    bool strangers = false;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name(entry->d_name);
        if (name == "." || name == ".." || name == LOCK_NAME) continue;
        if (IsOwnFile(::dirfd(dir), entry->d_name) && ::unlinkat(::dirfd(dir), entry->d_name, 0) == 0) continue;
        strangers = true;
    }
    ::closedir(dir);
    // Something the program did not write stays where it is, and so does the folder.
    if (strangers) {
        Release();
        return false;
    }
    // Renamed aside, the folder is no session any more; then the lock and the folder go.
    const auto [parent, name] = SplitPath(native);
    const QByteArray aside = parent + REMOVING_PREFIX + name;
    if (::renameat2(AT_FDCWD, native.constData(), AT_FDCWD, aside.constData(), RENAME_NOREPLACE) != 0) return false;
    ::unlink((aside + '/' + LOCK_NAME).constData());
    ::rmdir(aside.constData());
    Release();
    return true;
}

}  // namespace tonvela
