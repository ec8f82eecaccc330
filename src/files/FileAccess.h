#pragma once
// Files on disk for the program: reading piece by piece and safe whole-file writing, with
// operating-system failures turned into the program's file-error messages ("%1 was not
// found.", ...).

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "document/ByteSource.h"

namespace tonvela {

// An open file read as a byte source. A failed read ends the data and leaves its cause,
// so that the caller reports the file error rather than what the parser made of the end.
class FileByteSource final : public ByteSource {
public:
    FileByteSource(int fd, QString path) : fd_(fd), path_(std::move(path)) {}
    ~FileByteSource() override;
    FileByteSource(const FileByteSource&) = delete;
    FileByteSource& operator=(const FileByteSource&) = delete;

    std::size_t Read(std::span<std::uint8_t> buffer) override;
    // The message of a failed read; empty when every read went well.
    QString Error() const;

private:
    int fd_;
    QString path_;
    int error_ = 0;
};

// Which files may be opened for reading.
enum class FileKind {
    Regular,  // only regular files: a window must not wait on a pipe or read a device
    Any,      // anything that can be read: the command line may read a pipe or a device
};

// Opens `path` for reading. Returns the source, or null with the message in `error`.
std::unique_ptr<FileByteSource> OpenForReading(const QString& path, FileKind kind, QString& error);

// How a safe write is to treat the new file's rights.
struct WriteOptions {
    // Exactly these rights for the file, whatever it replaces; unset: those of the file it
    // replaces, or for a new file what the kernel gives (0666 less the process's mask).
    std::optional<unsigned> mode;
};

// How a safe write ended.
struct WriteResult {
    QString error;                  // the message; empty on success
    bool temporaryRefused = false;  // the target's folder refused the temporary file, so
                                    // another folder may do where this one cannot
};

// Writes `bytes` to `path` safely: everything goes to a new file in the target's folder,
// which is written, flushed to the disk and closed, each step checked, and only then
// replaces the target; the folder is flushed after that. Any failure leaves the old file
// as it was and no new file behind.
// - A link is written through: the file at the end of the links, existing or not, is the
//   target, and the links stay.
// - Only a regular file is replaced: a pipe, a device or a socket is refused.
// - The new file keeps the owner and group of the file it replaces where the system lets
//   it, else at least the group, and its rights (see WriteOptions).
// - The program's own temporary files that a crash left in that folder more than a minute
//   ago are removed first (see SeveralFilesWrite).
WriteResult WriteFileSafely(const QString& path, std::span<const std::uint8_t> bytes, const WriteOptions& options = {});
// The same, returning only the message (empty on success).
QString WriteWholeFile(const QString& path, std::span<const std::uint8_t> bytes);
// Whether `name` is the name of a temporary file of a save: ".tonvela-save-" and six
// letters or digits.
bool IsSaveTemporaryName(std::string_view name);

// Writes several files as one. The files are handed over one at a time, so that only one
// file's bytes need be held: Add writes each beside its target as WriteFileSafely does, and
// only when every one is on the disk does Finish let them replace their targets. A failure
// before that, or a write dropped unfinished, leaves every old file as it was and no new
// file behind.
// The temporary files that crashes left in a folder are removed once per write, when the
// write first meets the folder: only those untouched for a minute before the write began,
// and only when no other write is going on there. From that moment to its end a write holds
// a lock on the folder, so that a long write's own early files, however old they get, are
// never taken for abandoned ones by a write that starts later.
class SeveralFilesWrite {
public:
    explicit SeveralFilesWrite(const WriteOptions& options = {});
    ~SeveralFilesWrite();
    SeveralFilesWrite(const SeveralFilesWrite&) = delete;
    SeveralFilesWrite& operator=(const SeveralFilesWrite&) = delete;

    // Writes `bytes` beside `path`'s target. After a failure the write is over: the files it
    // wrote are removed, and every later call answers with the same failure.
    WriteResult Add(const QString& path, std::span<const std::uint8_t> bytes);
    // Puts every file written in its target's place and flushes their folders. This ends the
    // write: nothing is added after it.
    WriteResult Finish();

private:
    struct State;
    std::unique_ptr<State> state_;
};

// The message for the operating-system error `error` (an errno value) on `path`.
QString FileErrorMessage(int error, const QString& path);

// Whether `path` names a file by the very bytes it was given in: a name that does not
// survive the round trip through the file-name encoding would read or write another file.
bool IsRepresentablePath(const QString& path);
// The same for a name given as bytes (a command-line argument).
bool IsRepresentableName(const QByteArray& name);
// The message for a name that is not representable; undecodable bytes are shown as \xNN.
QString UnrepresentableNameMessage(const QByteArray& name);

// The message for `path` naming something other than a regular file, where a score file
// was to be opened or saved.
QString NotRegularFileMessage(const QString& path, bool saving);
// The message for a save whose temporary file the target's folder refused.
QString TemporaryRefusedMessage(const QString& path);

}  // namespace tonvela
