#pragma once
// Where recovery copies live and how one is written and read back. Every running editor
// has a session folder under the recovery folder, held by a lock file while it runs; in it
// each modified score has a copy ("N.QR604", the bytes Save would write) and a note of its
// title and path ("N.info"). Copies that cannot be read are moved to the kept-aside
// folder, never deleted.

#include <QByteArray>
#include <QString>

#include <span>
#include <vector>

namespace tonvela {

struct RecoveryFolders {
    QString sessions;   // one folder per running (or killed) editor
    QString keptAside;  // damaged copies, kept for the user

    // Below the user's data folder.
    static RecoveryFolders Standard();
};

// What the note of a copy says.
struct RecoveryNote {
    QString title;
    QByteArray path;  // the score's file path as the file system spells it; empty if none
};

// One score's copy in a session folder.
struct RecoveryEntry {
    QString copyFile;
    QString noteFile;
};

// The name of the lock file in a session folder.
inline constexpr const char* RECOVERY_LOCK_NAME = "lock";

// The files of entry `number` in `session`.
RecoveryEntry EntryFiles(const QString& session, int number);
// Writes the copy, then its note, each safely. Returns the message, empty on success.
QString WriteRecoveryEntry(const RecoveryEntry& entry, std::span<const std::uint8_t> bytes, const RecoveryNote& note);
void RemoveRecoveryEntry(const RecoveryEntry& entry);
// Reads a note; false when it is missing or damaged.
bool ReadRecoveryNote(const QString& noteFile, RecoveryNote& note);
// The entries in `session`, also those with only one of their two files, by number.
std::vector<RecoveryEntry> ListRecoveryEntries(const QString& session);
// Moves the files of `entry` that exist into `keptAside`, under names that keep them
// apart from earlier ones. False when a file could not be moved (it stays where it was).
bool KeepAside(const RecoveryEntry& entry, const QString& keptAside);

}  // namespace tonvela
