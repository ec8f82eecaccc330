#pragma once
// What tells one version of a file from another: whether it is there, its size, its
// modification time and a hash of its bytes. A recovery copy remembers the identity of the
// file its score came from, so that a file changed since is never overwritten unasked.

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

}  // namespace tonvela
