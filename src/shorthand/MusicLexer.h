#pragma once
// Splits one music line of the shorthand into tokens: runs of characters between
// separators, with full-width forms read as ASCII. A quoted text ("G7", ^"rit.", _"text",
// the ending label ["1, 2"])
// is one token even when it holds spaces, and keeps its characters as typed; it also ends
// a token, so "C"1 is a chord name and a note.

#include <string>
#include <string_view>

#include "melody/Diagnostic.h"
#include "melody/Utf8Cursor.h"

namespace tonvela::shorthand {

using namespace melody;

struct Token {
    std::u32string text;     // folded to ASCII outside quotes
    std::string_view raw;    // the bytes as written, for messages
    int column = 1;
    bool quoted = false;     // text is `"…"`, `^"…"`, `_"…"` or `["…"`
};

class MusicLexer {
public:
    // Longer tokens are reported and skipped; no shorthand token comes near it.
    static constexpr std::size_t MAX_TOKEN = 256;

    MusicLexer(std::string_view line, int lineNumber, DiagnosticList& diagnostics)
        : line_(line), lineNumber_(lineNumber), cursor_(line), diagnostics_(diagnostics) {}

    // The next token, or false at the end of the line.
    bool Next(Token& token);

private:
    enum class Read { Token, Skipped, End };
    Read ReadOne(Token& token);
    Read ReadQuoted(Token& token);

    std::string_view line_;
    int lineNumber_;
    Utf8Cursor cursor_;
    DiagnosticList& diagnostics_;
};

// Reports a byte that is not UTF-8 or an invisible control character; true when `point`
// is one of those (it then separates tokens like white space).
bool ReportBadCharacter(const CodePoint& point, int line, DiagnosticList& diagnostics);

}  // namespace tonvela::shorthand
