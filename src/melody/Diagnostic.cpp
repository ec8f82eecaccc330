#include "melody/Diagnostic.h"

#include <algorithm>
#include <string_view>

#include "melody/Utf8Cursor.h"

namespace tonvela::melody {

std::u16string NumberText(long long value) {
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

std::u16string ToUtf16(std::u32string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (char32_t c : text) {
        if (c >= 0x10000 && c <= 0x10FFFF) {
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else if (c < 0x10000 && (c < 0xD800 || c > 0xDFFF)) {
            out.push_back(static_cast<char16_t>(c));
        } else {
            out.push_back(u'\uFFFD');
        }
    }
    return out;
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
    std::u32string points;
    Utf8Cursor cursor(utf8);
    for (CodePoint p; cursor.Next(p);) points.push_back(p.valid ? p.value : U'\uFFFD');
    return ToUtf16(points);
}

std::u16string Describe(const Diagnostic& d) {
    std::u16string text = u"第 " + NumberText(d.line) + u" 行第 " + NumberText(d.column) + u" 列：";
    if (d.severity == Severity::Warning) text += u"警告：";
    return text + d.message;
}

bool HasErrors(const std::vector<Diagnostic>& diagnostics) {
    return std::ranges::any_of(diagnostics, [](const Diagnostic& d) { return d.severity == Severity::Error; });
}

void DiagnosticList::Error(int line, int column, std::u16string message) {
    Add({line, column, Severity::Error, std::move(message)});
}

void DiagnosticList::Warning(int line, int column, std::u16string message) {
    Add({line, column, Severity::Warning, std::move(message)});
}

void DiagnosticList::Add(Diagnostic diagnostic) {
    const bool error = diagnostic.severity == Severity::Error;
    std::size_t& count = error ? errors_ : warnings_;
    if (count > LIMIT) return;
    if (++count > LIMIT) {
        diagnostic.message = error ? u"错误太多，后面的内容不再检查" : u"后面还有更多警告，不再一一列出";
        full_ = full_ || error;
    }
    items_.push_back(std::move(diagnostic));
}

}  // namespace tonvela::melody
