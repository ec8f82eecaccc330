#pragma once
// Where recovery copies live and how one is written and read back. Every running editor
// has a session folder under the recovery folder (SessionFolder.h); in it each modified
// score has a copy ("N.QR604", the bytes Save would write), a note ("N.info",
// RecoveryNote.h) and, when the score's jianpu panel holds a text, that text ("N.jianpu",
// UTF-8). Copies that cannot be read are moved to the kept-aside folder, never
// deleted. Everything here is private to the user: folders 0700, files 0600.

#include <QByteArray>
#include <QString>

#include <span>
#include <vector>

#include "session/RecoveryNote.h"

namespace tonvela {

struct RecoveryFolders {
    QString sessions;   // one folder per running (or killed) editor
    QString keptAside;  // damaged copies, kept for the user

    // Below the user's data folder.
    static RecoveryFolders Standard();
};

// One score's copy in a session folder.
struct RecoveryEntry {
    QString copyFile;
    QString noteFile;
    QString songFile;
};

// The rights of everything the recovery folders hold.
inline constexpr unsigned RECOVERY_FOLDER_MODE = 0700;
inline constexpr unsigned RECOVERY_FILE_MODE = 0600;

// Makes `folder` (and what is missing above it) if it is not there, private to the user.
// One that is there must be a real folder of the user's own, not a link; it is made
// private if it was not. Returns the message, empty on success.
QString MakePrivateFolder(const QString& folder);

// The files of entry `number` in `session`.
RecoveryEntry EntryFiles(const QString& session, int number);
// Whether `name` is the name of a copy, a note or a song text: a number from 1 without
// leading zeros, then ".QR604", ".info" or ".jianpu".
bool IsEntryFileName(QStringView name);
// Writes the copy, then its note, then the song text (none when `songText` is empty), each
// safely. Returns the message, empty on success.
QString WriteRecoveryEntry(const RecoveryEntry& entry, std::span<const std::uint8_t> bytes, const RecoveryNote& note,
                           const QString& songText = {});
void RemoveRecoveryEntry(const RecoveryEntry& entry);
// Reads a note; false when it is missing, not a regular file, or damaged.
bool ReadRecoveryNote(const QString& noteFile, RecoveryNote& note);
// The longest song text a copy keeps.
inline constexpr qsizetype LONGEST_RECOVERY_SONG = 64 * 1024 * 1024;
// Reads a song text; empty when it is missing, not a regular file, or longer than any the
// editor writes.
QString ReadRecoverySong(const QString& songFile);
// The entries in `session` that have a copy, by number; files that are not regular files
// (links among them) are not looked at.
std::vector<RecoveryEntry> ListRecoveryEntries(const QString& session);
// Moves the files of `entry` that exist into `keptAside`, under names that keep them
// apart from earlier ones. False when a file could not be moved (it stays where it was).
bool KeepAside(const RecoveryEntry& entry, const QString& keptAside);

}  // namespace tonvela
