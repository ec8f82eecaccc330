#pragma once
// Score files (.QR604): the document turned into bytes and bytes into a document. Reading
// works on the whole file in memory with bounds checks; it opens no file and shows nothing.

#include <cstdint>
#include <span>
#include <vector>

#include "document/VantoDoc.h"

namespace tonvela {

enum class ScoreError {
    None,
    UnexpectedFormat,  // "Unexpected file format."
    ReadFailed,        // "Failed to open document."
    WriteFailed,       // "Failed to save document."
};

// Reads a score file's bytes into the empty document `doc`. An empty byte range is an
// empty one-page score. On failure `doc` is left empty.
ScoreError ReadScore(std::span<const std::uint8_t> bytes, CVantoDoc& doc);

// The bytes of `doc` as a score file; ScoreError::WriteFailed when it cannot be written.
ScoreError WriteScore(const CVantoDoc& doc, std::vector<std::uint8_t>& bytes);

}  // namespace tonvela
