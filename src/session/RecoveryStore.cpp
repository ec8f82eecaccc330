/*
 * Keeps a recovery entry as up to three files that share a number in one session folder, with the
 * steps to write, find, read, remove and set aside such an entry. The copy file stands for the
 * entry: listing goes by it alone, and a missing note or song only means less to restore. Files
 * are checked with lstat before they are read, listed or moved, so links are passed over. No state
 * is held between calls; the file system is the only record.
 */
#include "session/RecoveryStore.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>

#include "files/FileAccess.h"

namespace tonvela {

namespace {

constexpr QStringView COPY_SUFFIX = u".QR604";
constexpr QStringView NOTE_SUFFIX = u".info";
constexpr QStringView SONG_SUFFIX = u".jianpu";

// Whether `path` is a regular file itself, not a link to one.
bool IsRegularFile(const QString& path) {
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISREG(status.st_mode);
}

}  // namespace

RecoveryFolders RecoveryFolders::Standard() {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    return {data + QStringLiteral("/recovery"), data + QStringLiteral("/recovery-kept-aside")};
}

QString MakePrivateFolder(const QString& folder) {
    const QByteArray native = QFile::encodeName(folder);
    // Making the folder first and judging by errno leaves no gap between a check and the making.
    // EEXIST, from either attempt, leads on to the checks below.
    if (::mkdir(native.constData(), RECOVERY_FOLDER_MODE) != 0) {
        if (errno == ENOENT) {
            // The folders above (the user's data folder) are ordinary ones.
            QDir().mkpath(QFileInfo(folder).path());
            if (::mkdir(native.constData(), RECOVERY_FOLDER_MODE) == 0) return {};
        }
        if (errno != EEXIST) return FileErrorMessage(errno, folder);
    }
    struct stat status {};
    if (::lstat(native.constData(), &status) != 0) return FileErrorMessage(errno, folder);
    // A link or someone else's folder would put the copies where the user did not mean them.
    if (!S_ISDIR(status.st_mode) || status.st_uid != ::geteuid()) return FileErrorMessage(EACCES, folder);
    // The mask takes in the setuid, setgid and sticky bits, so a folder with mode 02700 is also
    // set back to 0700.
    if ((status.st_mode & 07777) != RECOVERY_FOLDER_MODE && ::chmod(native.constData(), RECOVERY_FOLDER_MODE) != 0)
        return FileErrorMessage(errno, folder);
    return {};
}

RecoveryEntry EntryFiles(const QString& session, int number) {
    const QString base = session + u'/' + QString::number(number);
    return {base + COPY_SUFFIX.toString(), base + NOTE_SUFFIX.toString(), base + SONG_SUFFIX.toString()};
}

bool IsEntryFileName(QStringView name) {
    QStringView number;
    if (name.endsWith(COPY_SUFFIX))
        number = name.chopped(COPY_SUFFIX.size());
    else if (name.endsWith(NOTE_SUFFIX))
        number = name.chopped(NOTE_SUFFIX.size());
    else if (name.endsWith(SONG_SUFFIX))
        number = name.chopped(SONG_SUFFIX.size());
    else
        return false;
    // Nine digits at most keep toInt() in ListRecoveryEntries within range: 999999999 is below
    // 2147483647. Without the leading zero rule, "07.info" and "7.info" would both pass for entry
    // 7.
    if (number.isEmpty() || number.size() > 9 || number.front() == u'0') return false;
    return std::all_of(number.begin(), number.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QString WriteRecoveryEntry(const RecoveryEntry& entry, std::span<const std::uint8_t> bytes, const RecoveryNote& note,
                           const QString& songText) {
    const WriteOptions privately{RECOVERY_FILE_MODE};
    const auto write = [&privately](const QString& file, const QByteArray& data) {
        return WriteFileSafely(file, {reinterpret_cast<const std::uint8_t*>(data.constData()), static_cast<std::size_t>(data.size())},
                               privately)
            .error;
    };
    // The first failure ends the write and leaves the files already written in place, so a new
    // copy can stand beside an older note or none.
    if (QString error = WriteFileSafely(entry.copyFile, bytes, privately).error; !error.isEmpty()) return error;
    if (QString error = write(entry.noteFile, EncodeRecoveryNote(note)); !error.isEmpty()) return error;
    // A song left from an earlier write of this entry would otherwise be restored with the newer
    // copy.
    if (songText.isEmpty()) {
        QFile::remove(entry.songFile);
        return {};
    }
    return write(entry.songFile, songText.toUtf8());
}

void RemoveRecoveryEntry(const RecoveryEntry& entry) {
    // The copy goes last: if removal is cut short, the entry is still listed, not left as a stray
    // note or song that no listing finds.
    QFile::remove(entry.songFile);
    QFile::remove(entry.noteFile);
    QFile::remove(entry.copyFile);
}

QString ReadRecoverySong(const QString& songFile) {
    if (!IsRegularFile(songFile)) return {};
    QFile file(songFile);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = file.read(LONGEST_RECOVERY_SONG + 1);
    // A text over the limit is dropped whole, not cut; the caller sees the same empty string as
    // for no song.
    return bytes.size() > LONGEST_RECOVERY_SONG ? QString() : QString::fromUtf8(bytes);
}

bool ReadRecoveryNote(const QString& noteFile, RecoveryNote& note) {
    if (!IsRegularFile(noteFile)) return false;
    QFile file(noteFile);
    if (!file.open(QIODevice::ReadOnly)) return false;
    // One byte more than a note may have tells a longer file from one just long enough.
    return ParseRecoveryNote(file.read(LONGEST_RECOVERY_NOTE + 1), note);
}

std::vector<RecoveryEntry> ListRecoveryEntries(const QString& session) {
    // Keyed by number, entry 2 comes before 10; sorted by name, "10.QR604" would come first.
    std::map<int, RecoveryEntry> entries;
    const QStringList names = QDir(session).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        if (!name.endsWith(COPY_SUFFIX) || !IsEntryFileName(name)) continue;
        const int number = name.chopped(COPY_SUFFIX.size()).toInt();
        RecoveryEntry entry = EntryFiles(session, number);
        if (IsRegularFile(entry.copyFile)) entries.emplace(number, std::move(entry));
    }
    std::vector<RecoveryEntry> list;
    for (auto& [number, entry] : entries) list.push_back(std::move(entry));
    return list;
}

bool KeepAside(const RecoveryEntry& entry, const QString& keptAside) {
    if (!MakePrivateFolder(keptAside).isEmpty()) return false;
    // The session's name and the time keep copies of different editors and runs apart.
    const QString stamp = QFileInfo(QFileInfo(entry.copyFile).path()).fileName() + u'-' +
                          QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss")) + u'-';
    bool moved = true;
    // The three files share one stamp and so stay recognisable as one entry. A missing file is no
    // failure, and a failed move does not stop the others. QFile::rename does not overwrite, so a
    // name already taken gives false.
    for (const QString& file : {entry.copyFile, entry.noteFile, entry.songFile})
        if (IsRegularFile(file)) moved &= QFile::rename(file, keptAside + u'/' + stamp + QFileInfo(file).fileName());
    return moved;
}

}  // namespace tonvela
