#pragma once
// Whole-file reading and safe whole-file writing, with operating-system failures turned
// into the program's file-error messages ("%1 was not found.", ...).

#include <QString>

#include <cstdint>
#include <span>
#include <vector>

namespace tonvela {

// Reads the file at `path` into `bytes`. Returns the message, empty on success.
QString ReadWholeFile(const QString& path, std::vector<std::uint8_t>& bytes);

// Writes `bytes` to `path` through QSaveFile: everything is written to a new file first,
// which then replaces the target, so a failure leaves the old file as it was. Returns the
// message, empty on success.
QString WriteWholeFile(const QString& path, std::span<const std::uint8_t> bytes);

// The message for the operating-system error `error` (an errno value) on `path`.
QString FileErrorMessage(int error, const QString& path);

}  // namespace tonvela
