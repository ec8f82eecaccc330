#include "melody/Diagnostic.h"

#include <algorithm>
#include <string_view>


namespace tonvela::melody {

std::u16string NumberText(long long value) {
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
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
