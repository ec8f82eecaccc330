#pragma once
// Files on disk for the program: reading piece by piece and safe whole-file writing, with
// operating-system failures turned into the program's file-error messages ("%1 was not
// found.", ...).

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <span>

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

// Writes `bytes` to `path` safely: everything goes to a new file in the target's folder,
// which is written, flushed to the disk and closed, each step checked, and only then
// replaces the target; the folder is flushed after that. Any failure leaves the old file
// as it was and no new file behind. Returns the message, empty on success.
QString WriteWholeFile(const QString& path, std::span<const std::uint8_t> bytes);

// Writes several files as one: each is written beside its target as above, and only when
// every one is on the disk do they replace their targets. A failure before that leaves
// every old file as it was and no new file behind. Returns the message, empty on success.
struct WholeFile {
    QString path;
    std::span<const std::uint8_t> bytes;
};
QString WriteWholeFiles(std::span<const WholeFile> files);

// The message for the operating-system error `error` (an errno value) on `path`.
QString FileErrorMessage(int error, const QString& path);

// Whether `path` names a file by the very bytes it was given in: a name that does not
// survive the round trip through the file-name encoding would read or write another file.
bool IsRepresentablePath(const QString& path);
// The same for a name given as bytes (a command-line argument).
bool IsRepresentableName(const QByteArray& name);
// The message for a name that is not representable; undecodable bytes are shown as \xNN.
QString UnrepresentableNameMessage(const QByteArray& name);

}  // namespace tonvela
