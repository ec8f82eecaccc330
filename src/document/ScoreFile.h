#pragma once
// Score files (.QR604): the document turned into bytes and bytes into a document. Reading
// works on the whole file in memory with bounds checks; it opens no file and shows nothing.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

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

// Reads a score file's bytes into `doc`, replacing its objects and page count. An empty
// byte range is an empty one-page score. A stored page count below 1 becomes 1. On failure
// `doc` is left empty with one page: nothing of what was read is kept.
ScoreError ReadScore(std::span<const std::uint8_t> bytes, CVantoDoc& doc);

// The bytes of `doc` as a score file; on failure `bytes` is left empty.
ScoreError WriteScore(const CVantoDoc& doc, std::vector<std::uint8_t>& bytes);

// As above with a lower index limit, so that the limit can be reached with small scores.
ScoreError ReadScore(std::span<const std::uint8_t> bytes, CVantoDoc& doc, std::uint32_t indexLimit);
ScoreError WriteScore(const CVantoDoc& doc, std::vector<std::uint8_t>& bytes, std::uint32_t indexLimit);

}  // namespace tonvela
