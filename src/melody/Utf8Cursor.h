#pragma once
// Reads UTF-8 one code point at a time, counting columns, without copying the text. A byte
// that does not start a well-formed sequence (a stray continuation byte, an overlong form,
// a surrogate, a cut-off sequence) is returned on its own as an invalid point.

#include <cstddef>
#include <string_view>

namespace tonvela::melody {

struct CodePoint {
    char32_t value = 0;
    bool valid = true;
    int column = 1;            // 1-based within the text the cursor reads
    std::size_t offset = 0;    // byte offset of the point's first byte
    std::size_t length = 0;    // bytes it takes
};

class Utf8Cursor {
public:
    explicit Utf8Cursor(std::string_view text, int firstColumn = 1) : text_(text), column_(firstColumn) {}
    bool Next(CodePoint& point);
    bool Peek(CodePoint& point) const {
        Utf8Cursor copy = *this;
        return copy.Next(point);
    }
    bool AtEnd() const { return offset_ >= text_.size(); }
    std::size_t Offset() const { return offset_; }

private:
    std::string_view text_;
    std::size_t offset_ = 0;
    int column_ = 1;
};

}  // namespace tonvela::melody
