#pragma once
// The byte archives behind score files: little-endian integers and doubles with no padding,
// and the framework string encoding with its length escapes. The reader pulls bytes from a
// source as it parses, through a small buffer, and holds memory only for bytes it has got.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "document/ByteSource.h"
#include "document/GbkText.h"
#include "document/ScoreFile.h"
#include "model/MuArchive.h"

namespace tonvela {

// Thrown by the archives and turned into ScoreError by ReadScore and WriteScore.
struct ScoreFailure {
    ScoreError error;
};

class ScoreWriter final : public MuArchive {
public:
    explicit ScoreWriter(std::vector<std::uint8_t>& out) : out_(out) {}

    bool IsStoring() const override { return true; }
    void Reserved() override { PutWord(0); }
    void Word(std::uint16_t& value) override { PutWord(value); }
    void Long(std::int32_t& value) override { PutDword(static_cast<std::uint32_t>(value)); }
    void Double(double& value) override;
    // Always the Unicode form: marker FF FE FF, the length in code units, UTF-16LE units.
    void String(std::u16string& value) override;

    void PutByte(std::uint8_t value) { out_.push_back(value); }
    void PutWord(std::uint16_t value);
    void PutDword(std::uint32_t value);
    void PutQword(std::uint64_t value);
    void PutBytes(std::span<const std::uint8_t> bytes) { out_.insert(out_.end(), bytes.begin(), bytes.end()); }

private:
    std::vector<std::uint8_t>& out_;
};

class ScoreReader final : public MuArchive {
public:
    // Reads from `source`; more than `byteLimit` bytes in all is a read failure, as it
    // would need more memory than a score may take.
    ScoreReader(ByteSource& source, std::uint64_t byteLimit);

    bool IsStoring() const override { return false; }
    void Reserved() override { Take(2); }
    void Word(std::uint16_t& value) override { value = GetWord(); }
    void Long(std::int32_t& value) override { value = static_cast<std::int32_t>(GetDword()); }
    void Double(double& value) override;
    // Either form: Unicode (after the FF FE FF marker) or single-byte GBK.
    void String(std::u16string& value) override;

    // Whether the source has no bytes at all.
    bool AtEnd();
    std::uint8_t GetByte() { return Take(1)[0]; }
    std::uint16_t GetWord();
    std::uint32_t GetDword();
    std::uint64_t GetQword();
    // The next `count` bytes (at most BUFFER_SIZE); a format failure when fewer are left.
    std::span<const std::uint8_t> Take(std::size_t count);

    static constexpr std::size_t BUFFER_SIZE = 4096;

private:
    // The QWORD at the end of the length escape; lengths above 2^31 - 1 are refused.
    std::uint64_t GetLongLength();
    // Makes at least `count` bytes wait in the buffer, or as many as the source has left.
    void Fill(std::size_t count);
    // Passes the next `count` bytes to `sink` piece by piece as they arrive, so that a
    // length read from the file holds nothing before its bytes are there.
    template <typename Sink>
    void TakeInPieces(std::uint64_t count, Sink&& sink);

    ByteSource& source_;
    std::uint64_t byteLimit_;
    std::uint64_t consumed_ = 0;  // bytes taken from the source so far
    std::uint8_t buffer_[BUFFER_SIZE];
    std::size_t begin_ = 0;  // the waiting bytes are buffer_[begin_, end_)
    std::size_t end_ = 0;
    bool sourceEnded_ = false;
    GbkDecoder gbk_;
};

}  // namespace tonvela
