/*
 * Cuts one line of music into tokens, decoding code points while keeping each token's raw bytes as
 * a view into the line. Next repeats ReadOne until a token is complete or the line ends, and
 * ReadOne hands over to ReadQuoted as soon as a quote opens. They share one cursor, so a call
 * continues where the last one stopped. Outside quotes, bad bytes and control characters are
 * reported and then act as separators. The raw views are valid as long as the storage behind the
 * line.
 */
#include "shorthand/MusicLexer.h"

#include <cstdio>

#include "melody/CharClass.h"

namespace tonvela::shorthand {

using namespace melody;

namespace {

// A 32-bit value has at most eight hex digits, so 16 bytes are enough. Hex digits are ASCII, so
// copying them one by one into char16_t gives correct UTF-16.
std::u16string HexCode(char32_t c, int digits) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%0*X", digits, static_cast<unsigned>(c));
    const std::string text(buffer);
    return std::u16string(text.begin(), text.end());
}

}  // namespace

bool ReportBadCharacter(const CodePoint& point, int line, DiagnosticList& diagnostics) {
    if (!point.valid) {
        diagnostics.Error(line, point.column, u"不是有效的 UTF-8 文字（字节 0x" + HexCode(point.value, 2) + u"），请把文件存为 UTF-8 编码");
        return true;
    }
    if (IsControl(point.value)) {
        diagnostics.Error(line, point.column, u"不可见的控制字符 U+" + HexCode(point.value, 4));
        return true;
    }
    return false;
}

bool MusicLexer::Next(Token& token) {
    // A loop, not recursion: a damaged line may hold millions of tokens that are skipped.
    for (;;) {
        switch (ReadOne(token)) {
        case Read::Token: return true;
        case Read::End: return false;
        case Read::Skipped: break;
        }
    }
}

MusicLexer::Read MusicLexer::ReadOne(Token& token) {
    CodePoint point;
    // Skip separators and characters that cannot stand in a token.
    for (;;) {
        if (!cursor_.Peek(point)) return Read::End;
        if (point.valid && IsSeparator(point.value)) {
            cursor_.Next(point);
            continue;
        }
        if (ReportBadCharacter(point, lineNumber_, diagnostics_)) {
            cursor_.Next(point);
            continue;
        }
        break;
    }
    token = Token{};
    token.column = point.column;
    const std::size_t begin = point.offset;
    bool tooLong = false;
    // `before` keeps the cursor as it was ahead of the character just read, so a character that
    // ends the token can be put back for the next call to report or to open a quote with.
    for (Utf8Cursor before = cursor_; cursor_.Next(point); before = cursor_) {
        const char32_t c = point.valid ? FoldToAscii(point.value) : 0;
        // In 5"G" the text is already "5" when the quote comes, so the quote ends that token and
        // opens the next one. After a lone ^, _ or [ it belongs to the same token.
        const bool opensQuote =
            c == U'"' && (token.text.empty() || token.text == U"^" || token.text == U"_" || token.text == U"[");
        // A separator, a bad character or a quote ends the token before it.
        if (!point.valid || IsControl(point.value) || IsSeparator(point.value) || (c == U'"' && !opensQuote)) {
            cursor_ = before;
            break;
        }
        if (opensQuote) {
            token.raw = line_.substr(begin, point.offset + point.length - begin);
            return ReadQuoted(token);
        }
        // Characters past the limit are still consumed, so a run of 300 gives one message and no
        // second token from its tail.
        if (token.text.size() < MAX_TOKEN)
            token.text.push_back(c);
        else
            tooLong = true;
    }
    token.raw = line_.substr(begin, cursor_.Offset() - begin);
    if (tooLong) {
        diagnostics_.Error(lineNumber_, token.column, u"记号太长（超过 " + NumberText(MAX_TOKEN) + u" 个字符）");
        return Read::Skipped;
    }
    return Read::Token;
}

// The opening quote (and its ^ or _) has been read; reads up to the closing quote. An
// unclosed quote is reported and the rest of the line is dropped.
MusicLexer::Read MusicLexer::ReadQuoted(Token& token) {
    token.quoted = true;
    token.text.push_back(U'"');
    // raw is a view into line_, so the pointer difference is the token's start offset, with a
    // leading ^, _ or [ included.
    const std::size_t begin = static_cast<std::size_t>(token.raw.data() - line_.data());
    CodePoint point;
    bool tooLong = false;
    while (cursor_.Next(point)) {
        if (ReportBadCharacter(point, lineNumber_, diagnostics_)) continue;
        if (FoldToAscii(point.value) == U'"') {
            // The closing quote is stored even when the text is at the limit; OnQuoted counts on
            // it when it strips the quotes.
            token.text.push_back(U'"');
            token.raw = line_.substr(begin, point.offset + point.length - begin);
            if (!tooLong) return Read::Token;
            diagnostics_.Error(lineNumber_, token.column, u"引号中的文字太长（超过 " + NumberText(MAX_TOKEN) + u" 个字符）");
            return Read::Skipped;
        }
        if (token.text.size() < MAX_TOKEN)
            token.text.push_back(point.value);
        else
            tooLong = true;
    }
    diagnostics_.Error(lineNumber_, token.column, u"引号没有配对：缺少结尾的「\"」");
    return Read::End;
}

}  // namespace tonvela::shorthand
