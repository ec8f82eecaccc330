#pragma once
// Builds score-file bytes by hand, field by field, so that tests can state a file's layout
// (and damage it) without going through the writer under test.

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tonvela::testing {

class FileBytes {
public:
    FileBytes& Byte(std::uint8_t v) {
        bytes.push_back(v);
        return *this;
    }
    FileBytes& Word(std::uint16_t v) { return Le(v, 2); }
    FileBytes& Dword(std::uint32_t v) { return Le(v, 4); }
    FileBytes& Qword(std::uint64_t v) { return Le(v, 8); }
    FileBytes& Double(double v) { return Qword(std::bit_cast<std::uint64_t>(v)); }
    FileBytes& Raw(std::string_view s) {
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    FileBytes& Units(std::u16string_view s) {
        for (char16_t u : s) Word(u);
        return *this;
    }

    // Header word 3, page count, object count with its escape.
    FileBytes& Header(std::int32_t pageCount, std::uint32_t count) {
        Word(3).Dword(static_cast<std::uint32_t>(pageCount));
        return count < 0xFFFF ? Word(static_cast<std::uint16_t>(count)) : Word(0xFFFF).Dword(count);
    }
    FileBytes& NewClass(std::string_view name, std::uint16_t schema = 0) {
        return Word(0xFFFF).Word(schema).Word(static_cast<std::uint16_t>(name.size())).Raw(name);
    }
    FileBytes& BasePart(std::int32_t kind, double x, double y, double cx, double cy) {
        return Word(0).Dword(static_cast<std::uint32_t>(kind)).Double(x).Double(y).Double(cx).Double(cy);
    }
    // The Unicode string form with the shortest length escape.
    FileBytes& UnicodeString(std::u16string_view s) {
        Byte(0xFF).Word(0xFFFE);
        if (s.size() < 0xFF) {
            Byte(static_cast<std::uint8_t>(s.size()));
        } else if (s.size() < 0xFFFE) {
            Byte(0xFF).Word(static_cast<std::uint16_t>(s.size()));
        } else {
            Byte(0xFF).Word(0xFFFF).Dword(static_cast<std::uint32_t>(s.size()));
        }
        return Units(s);
    }
    // A CMuChar-family payload (base part and glyph part) with a Unicode face.
    FileBytes& CharPayload(std::int32_t kind, double x, char16_t glyph, std::u16string_view face) {
        return BasePart(kind, x, 0.1, 0.0125, 0.025).Word(0).Word(glyph).UnicodeString(face);
    }
    // A CMuBar payload: base part and one level word.
    FileBytes& BarPayload(double x) { return BasePart(1, x, 0.1, 0.00625, 0.03).Word(0); }

    std::vector<std::uint8_t> bytes;

private:
    FileBytes& Le(std::uint64_t v, int n) {
        for (int i = 0; i < n; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        return *this;
    }
};

// "03 00 FF ..." to bytes.
inline std::vector<std::uint8_t> FromHex(std::string_view hex) {
    std::vector<std::uint8_t> out;
    int high = -1;
    for (char c : hex) {
        int v = -1;
        if (c >= '0' && c <= '9') v = c - '0';
        if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
        if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
        if (v < 0) continue;
        if (high < 0) {
            high = v;
        } else {
            out.push_back(static_cast<std::uint8_t>(high * 16 + v));
            high = -1;
        }
    }
    return out;
}

}  // namespace tonvela::testing
