#pragma once
// The note beside a recovery copy: the score's title, its file path, and the identity of
// the file at that path as the score last read or wrote it. Notes are read back at the
// next start, perhaps written by another version of the program or damaged by a crash, so
// reading takes every byte as outside input: anything not exactly well-formed is no note.
//
// Form: a JSON object {"title": T, "path": P, "file": F}. T is a non-empty string; P is
// the path's bytes in base64 (a path is bytes to the file system, and kept as such it
// restores exactly), empty for a score that has none; F is null when no file was at the
// path, else {"size": S, "modified": M, "sha256": H} with S and M (nanoseconds since the
// epoch) as decimal strings, so that no digit is lost to a JSON number, and H the hash in
// 64 lower-case hex digits, or empty when the file could not be read.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include "files/FileIdentity.h"

namespace tonvela {

struct RecoveryNote {
    QString title;
    QByteArray path;    // as the file system spells it; empty if none
    FileIdentity file;  // of the file at `path` as the score knew it (Stamp not kept)

    bool operator==(const RecoveryNote& other) const {
        return title == other.title && path == other.path && file.SameAs(other.file);
    }
};

// Notes longer than this are not read: a title and a path take a few kilobytes at most.
inline constexpr qsizetype LONGEST_RECOVERY_NOTE = 64 * 1024;

QByteArray EncodeRecoveryNote(const RecoveryNote& note);
// False, and `note` untouched, unless `bytes` are a well-formed note.
bool ParseRecoveryNote(QByteArrayView bytes, RecoveryNote& note);

}  // namespace tonvela
