#pragma once
// What the shorthand reader says about a text: errors (the song is not set while there is
// one) and warnings, each at a line and column of the text, in the program's own words.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "melody/UnicodeText.h"

namespace tonvela::melody {

enum class Severity { Error, Warning };

struct Diagnostic {
    int line = 1;        // 1-based
    int column = 1;      // 1-based, counted in characters (code points), not bytes
    Severity severity = Severity::Error;
    std::u16string message;  // the words after the position, without it
    friend bool operator==(const Diagnostic&, const Diagnostic&) = default;
};

// "第 3 行第 7 列：无法识别的记号「1z」"; a warning reads "第 5 行第 1 列：警告：…".
std::u16string Describe(const Diagnostic& diagnostic);

bool HasErrors(const std::vector<Diagnostic>& diagnostics);

// Collects diagnostics up to a limit of each severity, so that a long damaged text costs
// bounded memory and gives a list a person can read. At the limit it adds one closing note
// of that severity and refuses the rest of it; errors are counted apart, so a flood of
// warnings never hides an error. Full() tells the reader to stop: the error limit was hit.
class DiagnosticList {
public:
    static constexpr std::size_t LIMIT = 100;

    void Error(int line, int column, std::u16string message);
    void Warning(int line, int column, std::u16string message);
    bool Full() const { return full_; }
    const std::vector<Diagnostic>& Items() const { return items_; }
    std::vector<Diagnostic> Take() { return std::move(items_); }

private:
    void Add(Diagnostic diagnostic);

    std::vector<Diagnostic> items_;
    std::size_t errors_ = 0;
    std::size_t warnings_ = 0;
    bool full_ = false;
};

// A number as message text.
std::u16string NumberText(long long value);

}  // namespace tonvela::melody
