#pragma once
// Messages of the command-line tools on standard error, and their exit codes.

#include <QString>

namespace tonvela {

inline constexpr int EXIT_DONE = 0;
inline constexpr int EXIT_FAILED = 1;  // the tool failed; the reason is on standard error
inline constexpr int EXIT_USAGE = 2;   // the command line was not understood; nothing was read

// Writes `message` and a line break to standard error at once.
void PrintError(const QString& message);
// Reports a command line that was not understood; returns EXIT_USAGE.
int UsageError(const QString& message);

}  // namespace tonvela
