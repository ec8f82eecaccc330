#pragma once
// Score files (.QR604): the document turned into bytes and bytes into a document. Reading
// pulls the bytes from a source as it parses, with bounds checks; it opens no file and
// shows nothing.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "document/ByteSource.h"
#include "document/VantoDoc.h"

namespace tonvela {

enum class ScoreError {
    None,
    UnexpectedFormat,  // "Unexpected file format."
    ReadFailed,        // "Failed to open document."
    WriteFailed,       // "Failed to save document."
};

// The message shown for `error`; empty for ScoreError::None.
std::string_view ScoreErrorText(ScoreError error);

// Classes and objects share one index counter per file, starting at 1; it may not reach
// this value, on writing or on reading.
inline constexpr std::uint32_t SCORE_INDEX_LIMIT = 0x3FFFFFFE;

// The most bytes a score file may take up to the end of its last record. The memory a
// score takes grows with its bytes (every record makes an object, every string character
// is two bytes), so this bounds the memory of a read; a score that needs more is refused
// as a read failure. A score of a thousand full pages takes a few megabytes.
inline constexpr std::uint64_t SCORE_BYTE_LIMIT = 256u * 1024 * 1024;

// Reads a score file's bytes into `doc`, replacing its objects and page count. An empty
// byte range is an empty one-page score. A stored page count below 1 becomes 1. On failure
// `doc` is left empty with one page: nothing of what was read is kept.
ScoreError ReadScore(std::span<const std::uint8_t> bytes, CVantoDoc& doc);

// The bytes of `doc` as a score file; on failure `bytes` is left empty.
ScoreError WriteScore(const CVantoDoc& doc, std::vector<std::uint8_t>& bytes);

// Reads a score from `source`, taking from it only the bytes up to the end of the last
// object record. Reading more than `byteLimit` bytes is a read failure.
ScoreError ReadScore(ByteSource& source, CVantoDoc& doc, std::uint32_t indexLimit = SCORE_INDEX_LIMIT,
                     std::uint64_t byteLimit = SCORE_BYTE_LIMIT);

// As above with a lower index limit, so that the limit can be reached with small scores.
ScoreError ReadScore(std::span<const std::uint8_t> bytes, CVantoDoc& doc, std::uint32_t indexLimit);
ScoreError WriteScore(const CVantoDoc& doc, std::vector<std::uint8_t>& bytes, std::uint32_t indexLimit);

}  // namespace tonvela
