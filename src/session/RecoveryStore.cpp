/*
 * Stores recovery entries on disk: each is a pair of files in a session folder that share a
 * number, one with the score's bytes and one with its note. EntryFiles sets the names, and
 * ListRecoveryEntries finds the entries again by the same suffixes. WriteRecoveryEntry and
 * ReadRecoveryNote must agree on the note's JSON keys and on base64 for the path.
 */
#include "session/RecoveryStore.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <map>

#include "files/FileAccess.h"

namespace tonvela {

namespace {

constexpr const char* COPY_SUFFIX = ".QR604";
constexpr const char* NOTE_SUFFIX = ".info";

}  // namespace

RecoveryFolders RecoveryFolders::Standard() {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    // The folders lie side by side, so a search through the sessions does not take the kept-aside
    // copies for a session.
    return {data + QStringLiteral("/recovery"), data + QStringLiteral("/recovery-kept-aside")};
}

RecoveryEntry EntryFiles(const QString& session, int number) {
    const QString base = session + u'/' + QString::number(number);
    // Number 3 gives "3.QR604" and "3.info" in the session folder.
    return {base + QLatin1String(COPY_SUFFIX), base + QLatin1String(NOTE_SUFFIX)};
}

QString WriteRecoveryEntry(const RecoveryEntry& entry, std::span<const std::uint8_t> bytes, const RecoveryNote& note) {
    // The note is written only after the copy has succeeded. An error from either write is
    // returned, and an empty string means that both are in place.
    if (QString error = WriteWholeFile(entry.copyFile, bytes); !error.isEmpty()) return error;
    QJsonObject object;
    object.insert(QStringLiteral("title"), note.title);
    // Paths are bytes to the file system; kept as such, a name restores exactly.
    object.insert(QStringLiteral("path"), QString::fromLatin1(note.path.toBase64()));
    const QByteArray json = QJsonDocument(object).toJson();
    return WriteWholeFile(entry.noteFile, {reinterpret_cast<const std::uint8_t*>(json.constData()),
                                           static_cast<std::size_t>(json.size())});
}

void RemoveRecoveryEntry(const RecoveryEntry& entry) {
    // Results are ignored, so an entry with one or both files missing can be removed as well.
    QFile::remove(entry.noteFile);
    QFile::remove(entry.copyFile);
}

// Fills `note` as it goes, so its contents count only when the result is true.
bool ReadRecoveryNote(const QString& noteFile, RecoveryNote& note) {
    QFile file(noteFile);
    constexpr qint64 LONGEST_NOTE = 64 * 1024;  // a title and a path
    if (!file.open(QIODevice::ReadOnly) || file.size() > LONGEST_NOTE) return false;
    QJsonParseError error{};
    // The read has its own limit, so a file that grows after the size test still brings in no more
    // than that.
    const QJsonDocument json = QJsonDocument::fromJson(file.read(LONGEST_NOTE), &error);
    if (error.error != QJsonParseError::NoError || !json.isObject()) return false;
    const QJsonObject object = json.object();
    if (!object.value(QStringLiteral("title")).isString() || !object.value(QStringLiteral("path")).isString())
        return false;
    note.title = object.value(QStringLiteral("title")).toString();
    const auto path = QByteArray::fromBase64Encoding(object.value(QStringLiteral("path")).toString().toLatin1(),
                                                     QByteArray::AbortOnBase64DecodingErrors);
    if (!path) return false;
    note.path = *path;
    // An empty path is accepted, as a score may have none, but an empty title is not.
    return !note.title.isEmpty();
}

std::vector<RecoveryEntry> ListRecoveryEntries(const QString& session) {
    // Keyed by number, so the two files of a pair make one entry, and 2 comes before 10, unlike in
    // name order.
    std::map<int, RecoveryEntry> entries;
    const QStringList names = QDir(session).entryList(QDir::Files | QDir::Hidden);
    for (const QString& name : names) {
        bool isNumber = false;
        // Other files, such as the lock, are passed over. One file of a pair is enough to list the
        // entry, so a copy without its note is still found and can be reported.
        const int number = QFileInfo(name).completeBaseName().toInt(&isNumber);
        if (isNumber && (name.endsWith(QLatin1String(COPY_SUFFIX)) || name.endsWith(QLatin1String(NOTE_SUFFIX))))
            entries.emplace(number, EntryFiles(session, number));
    }
    std::vector<RecoveryEntry> list;
    for (auto& [number, entry] : entries) list.push_back(std::move(entry));
    return list;
}

bool KeepAside(const RecoveryEntry& entry, const QString& keptAside) {
    // The result is not needed: without the folder the renames below fail and are reported.
    QDir().mkpath(keptAside);
    // The session's name and the time keep copies of different editors and runs apart.
    const QString stamp = QFileInfo(QFileInfo(entry.copyFile).path()).fileName() + u'-' +
                          QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss")) + u'-';
    bool moved = true;
    // A file that does not exist is no failure. When one move fails the other is still tried, and
    // the result stays false; QFile::rename does not overwrite a file already there.
    for (const QString& file : {entry.copyFile, entry.noteFile})
        if (QFileInfo::exists(file))
            moved &= QFile::rename(file, keptAside + u'/' + stamp + QFileInfo(file).fileName());
    return moved;
}

}  // namespace tonvela
