#include "document/ScoreArchive.h"

#include <bit>

namespace tonvela {

namespace {

constexpr std::uint64_t LONGEST_STRING = 0x7FFFFFFF;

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

std::span<const std::uint8_t> ScoreReader::Take(std::uint64_t count) {
    if (count > bytes_.size() - pos_) throw ScoreFailure{ScoreError::UnexpectedFormat};
    const std::span<const std::uint8_t> taken = bytes_.subspan(pos_, static_cast<std::size_t>(count));
    pos_ += static_cast<std::size_t>(count);
    return taken;
}

std::uint16_t ScoreReader::GetWord() { return FromLittleEndian<std::uint16_t>(Take(2)); }

std::uint32_t ScoreReader::GetDword() { return FromLittleEndian<std::uint32_t>(Take(4)); }

std::uint64_t ScoreReader::GetQword() { return FromLittleEndian<std::uint64_t>(Take(8)); }

void ScoreReader::Double(double& value) { value = std::bit_cast<double>(GetQword()); }

std::uint64_t ScoreReader::GetLongLength() {
    const std::uint64_t length = GetQword();
    // Longer strings than this cannot be held; the file is not merely damaged but beyond
    // what can be opened, which is reported as a read failure rather than a format error.
    if (length > LONGEST_STRING) throw ScoreFailure{ScoreError::ReadFailed};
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
    // The bytes must be there before anything is allocated for them.
    const std::span<const std::uint8_t> data = Take(unicode ? length * 2 : length);
    if (!unicode) {
        value = gbk_.Decode(data);
        return;
    }
    value.resize(static_cast<std::size_t>(length));
    for (std::size_t i = 0; i < value.size(); ++i)
        value[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
}

}  // namespace tonvela
