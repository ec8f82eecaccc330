#pragma once
// What tells one version of a file from another: whether it is there, its size, its
// modification time and a hash of its bytes. An open score remembers the identity of its
// file as it was last read or written, and so does its recovery copy, so that a file
// changed since by someone else is never overwritten unasked.

#include <QByteArray>
#include <QString>

namespace tonvela {

struct FileIdentity {
    bool exists = false;
    qint64 size = 0;
    qint64 modifiedNs = 0;  // nanoseconds since the epoch
    QByteArray sha256;      // of the bytes, in lower-case hex; empty when they cannot be read

    // What tells a changed file cheaply: when these are unchanged, so are the bytes, and the
    // hash need not be made again. Not part of the identity.
    struct Stamp {
        quint64 device = 0;
        quint64 inode = 0;
        qint64 changedNs = 0;  // the status change time, which no program can set back
        bool operator==(const Stamp&) const = default;
    } stamp;

    // Same file content as far as anyone can tell: presence, size, time and hash.
    bool SameAs(const FileIdentity& other) const {
        return exists == other.exists &&
               (!exists || (size == other.size && modifiedNs == other.modifiedNs && sha256 == other.sha256));
    }
};

// The identity of the file at `path` now, following links. `earlier`, when given, is an
// identity of the same path taken before: its hash is reused if the file has not changed
// since, so that renewing an identity costs a status call.
FileIdentity IdentityOf(const QString& path, const FileIdentity* earlier = nullptr);

// How the file at a path stands against the identity it had when it was last read or written.
enum class FileChange {
    Unchanged,  // as it was (also: absent then and now)
    Changed,    // written, replaced or made since
    Gone,       // there then, absent now
};
// Looks at the file's status only, unless its size and modification time agree with
// `recorded` while its place or status change time do not: then the hash of its bytes
// decides. A file whose bytes cannot be told (no hash then, or none now) counts as changed.
FileChange ChangeSince(const QString& path, const FileIdentity& recorded);

}  // namespace tonvela
