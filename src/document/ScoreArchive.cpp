#include "document/ScoreArchive.h"

#include <algorithm>
#include <bit>

namespace tonvela {

namespace {

// The 64-bit length escape may not say more than this.
constexpr std::uint64_t LONGEST_STRING_ESCAPE = 0x7FFFFFFF;

// Files are little-endian whatever the host is, so integers go byte by byte.
template <typename T>
void PutLittleEndian(ScoreWriter& ar, T value) {
    std::uint8_t bytes[sizeof(T)];
    for (std::size_t i = 0; i < sizeof(T); ++i) bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
    ar.PutBytes(bytes);
}

template <typename T>
T FromLittleEndian(std::span<const std::uint8_t> bytes) {
    T value = 0;
    for (std::size_t i = sizeof(T); i-- > 0;) value = static_cast<T>((value << 8) | bytes[i]);
    return value;
}

}  // namespace

void ScoreWriter::PutWord(std::uint16_t value) { PutLittleEndian(*this, value); }

void ScoreWriter::PutDword(std::uint32_t value) { PutLittleEndian(*this, value); }

void ScoreWriter::PutQword(std::uint64_t value) { PutLittleEndian(*this, value); }

void ScoreWriter::Double(double& value) { PutQword(std::bit_cast<std::uint64_t>(value)); }

void ScoreWriter::String(std::u16string& value) {
    const std::uint64_t length = value.size();
    PutByte(0xFF);
    PutWord(0xFFFE);
    if (length < 0xFF) {
        PutByte(static_cast<std::uint8_t>(length));
    } else {
        PutByte(0xFF);
        if (length < 0xFFFE) {
            PutWord(static_cast<std::uint16_t>(length));
        } else {
            PutWord(0xFFFF);
            if (length < 0xFFFFFFFF) {
                PutDword(static_cast<std::uint32_t>(length));
            } else {
                PutDword(0xFFFFFFFF);
                PutQword(length);
            }
        }
    }
    const std::size_t start = out_.size();
    out_.resize(start + value.size() * 2);
    std::uint8_t* p = out_.data() + start;
    for (char16_t unit : value) {
        *p++ = static_cast<std::uint8_t>(unit);
        *p++ = static_cast<std::uint8_t>(unit >> 8);
    }
}

ScoreReader::ScoreReader(ByteSource& source, std::uint64_t byteLimit) : source_(source), byteLimit_(byteLimit) {}

void ScoreReader::Fill(std::size_t count) {
    if (begin_ > 0) {
        std::copy(buffer_ + begin_, buffer_ + end_, buffer_);
        end_ -= begin_;
        begin_ = 0;
    }
    while (end_ < count && !sourceEnded_) {
        // A file longer than any score that can be held is refused before its bytes are.
        if (consumed_ >= byteLimit_) throw ScoreFailure{ScoreError::ReadFailed};
        const std::uint64_t allowed = std::min<std::uint64_t>(BUFFER_SIZE - end_, byteLimit_ - consumed_);
        const std::size_t n = source_.Read(std::span(buffer_ + end_, static_cast<std::size_t>(allowed)));
        if (n == 0) sourceEnded_ = true;
        end_ += n;
        consumed_ += n;
    }
}

bool ScoreReader::AtEnd() {
    if (begin_ == end_) Fill(1);
    return begin_ == end_;
}

std::span<const std::uint8_t> ScoreReader::Take(std::size_t count) {
    if (end_ - begin_ < count) Fill(count);
    if (end_ - begin_ < count) throw ScoreFailure{ScoreError::UnexpectedFormat};
    const std::span<const std::uint8_t> taken(buffer_ + begin_, count);
    begin_ += count;
    return taken;
}

template <typename Sink>
void ScoreReader::TakeInPieces(std::uint64_t count, Sink&& sink) {
    while (count > 0) {
        const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(count, BUFFER_SIZE));
        sink(Take(piece));
        count -= piece;
    }
}

std::uint16_t ScoreReader::GetWord() { return FromLittleEndian<std::uint16_t>(Take(2)); }

std::uint32_t ScoreReader::GetDword() { return FromLittleEndian<std::uint32_t>(Take(4)); }

std::uint64_t ScoreReader::GetQword() { return FromLittleEndian<std::uint64_t>(Take(8)); }

void ScoreReader::Double(double& value) { value = std::bit_cast<double>(GetQword()); }

std::uint64_t ScoreReader::GetLongLength() {
    const std::uint64_t length = GetQword();
    // Longer strings than this cannot be held; the file is not merely damaged but beyond
    // what can be opened, which is reported as a read failure rather than a format error.
    if (length > LONGEST_STRING_ESCAPE) throw ScoreFailure{ScoreError::ReadFailed};
    return length;
}

void ScoreReader::String(std::u16string& value) {
    bool unicode = false;
    std::uint64_t length = GetByte();
    if (length == 0xFF) {
        std::uint16_t word = GetWord();
        if (word == 0xFFFE) {
            unicode = true;
            length = GetByte();
            if (length == 0xFF) word = GetWord();
        }
        if (!unicode || length == 0xFF) {
            length = word;
            if (word == 0xFFFF) {
                const std::uint32_t dword = GetDword();
                length = dword == 0xFFFFFFFF ? GetLongLength() : dword;
            }
        }
    }
    // Any length the escapes allow is read, so that every string a file holds comes back
    // byte for byte. Nothing is reserved for the length: storage grows with the bytes that
    // arrive, a length longer than the data fails where the data ends, and the reader's
    // byte limit bounds what a string that is really there can take.
    if (!unicode) {
        std::vector<std::uint8_t> bytes;
        TakeInPieces(length, [&](std::span<const std::uint8_t> piece) { bytes.insert(bytes.end(), piece.begin(), piece.end()); });
        value = gbk_.Decode(bytes);
        return;
    }
    value.clear();
    TakeInPieces(length * 2, [&](std::span<const std::uint8_t> piece) {
        // Pieces are whole code units: BUFFER_SIZE is even, and so is the byte count.
        for (std::size_t i = 0; i + 1 < piece.size(); i += 2)
            value.push_back(static_cast<char16_t>(piece[i] | (piece[i + 1] << 8)));
    });
}

}  // namespace tonvela
