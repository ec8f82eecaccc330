/*
 * Reads a font's text map from CMap text and writes one back. ParseToUnicodeCMap pulls tokens from
 * a Tokenizer, skips words it has no use for, and passes the same Tokenizer to a Read function
 * when a block opens. That function consumes tokens up to the block's end word, so the reading
 * position is the state they share. A malformed token or entry at any level ends the parse with no
 * map. WriteToUnicodeCMap lists entries one by one, whatever mix of blocks they were read from.
 */
#include "export/ToUnicodeCMap.h"

#include <cctype>
#include <vector>

namespace tonvela {

namespace {

// A token of the CMap's PostScript syntax, as far as a text map needs it.
struct Token {
    enum class Kind { Hex, Open, Close, Word, End } kind;
    std::string bytes;  // Hex: the decoded bytes; Word: the word
};

bool IsDelimiter(char c) { return std::string_view("()<>[]{}/%").find(c) != std::string_view::npos; }

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Keeps a view of the text and a position in it, so the text must outlive the tokenizer. Tokens
// carry their own copies of the bytes.
class Tokenizer {
public:
    explicit Tokenizer(std::string_view text) : text_(text) {}

    // The next token; nothing when the text is malformed.
    std::optional<Token> Next() {
        SkipSpaceAndComments();
        if (at_ >= text_.size()) return Token{Token::Kind::End, {}};
        const char c = text_[at_];
        if (c == '[') return ++at_, Token{Token::Kind::Open, {}};
        if (c == ']') return ++at_, Token{Token::Kind::Close, {}};
        if (c == '{' || c == '}') return ++at_, Token{Token::Kind::Word, std::string(1, c)};
        // The doubled brackets are tested before a single <, or the opening of a dictionary would
        // be read as a hex string.
        if (c == '<' && Peek(1) == '<') return at_ += 2, Token{Token::Kind::Word, "<<"};
        if (c == '>' && Peek(1) == '>') return at_ += 2, Token{Token::Kind::Word, ">>"};
        if (c == '<') return HexString();
        if (c == '(') return LiteralString();
        if (c == '/') ++at_;  // a name: its text is the word that follows
        const std::size_t start = at_;
        while (at_ < text_.size() && !std::isspace(static_cast<unsigned char>(text_[at_])) && !IsDelimiter(text_[at_]))
            ++at_;
        // Without this the position would not move and the same character would come back forever
        // as an empty word. A bare slash is let through, since at_ has already passed it.
        if (at_ == start && c != '/') return std::nullopt;  // a delimiter out of place: ) >
        return Token{Token::Kind::Word, std::string(text_.substr(start, at_ - start))};
    }

private:
    // Past the end this gives a zero character, so the tests for a doubled bracket simply fail.
    char Peek(std::size_t ahead) const { return at_ + ahead < text_.size() ? text_[at_ + ahead] : '\0'; }

    void SkipSpaceAndComments() {
        while (at_ < text_.size()) {
            if (std::isspace(static_cast<unsigned char>(text_[at_]))) {
                ++at_;
            } else if (text_[at_] == '%') {
                while (at_ < text_.size() && text_[at_] != '\n' && text_[at_] != '\r') ++at_;
            } else {
                break;
            }
        }
    }

    // Pairs digits into bytes; `high` is -1 while no first digit is waiting. <41 4> gives the
    // bytes 41 40. A character that is neither space nor hex digit, or a missing >, fails the
    // whole token.
    std::optional<Token> HexString() {
        ++at_;
        std::string bytes;
        int high = -1;
        for (; at_ < text_.size() && text_[at_] != '>'; ++at_) {
            if (std::isspace(static_cast<unsigned char>(text_[at_]))) continue;
            const int digit = HexValue(text_[at_]);
            if (digit < 0) return std::nullopt;
            if (high < 0) {
                high = digit;
            } else {
                bytes.push_back(static_cast<char>(high * 16 + digit));
                high = -1;
            }
        }
        if (at_ >= text_.size()) return std::nullopt;
        ++at_;
        if (high >= 0) bytes.push_back(static_cast<char>(high * 16));  // an odd digit count ends in 0
        return Token{Token::Kind::Hex, bytes};
    }

    // Literal strings (the registry names) carry nothing a text map needs; skipped whole.
    std::optional<Token> LiteralString() {
        int depth = 0;
        for (; at_ < text_.size(); ++at_) {
            const char c = text_[at_];
            // The loop's own step then passes the escaped character, so \( and \) do not change
            // the depth.
            if (c == '\\') {
                ++at_;
            } else if (c == '(') {
                ++depth;
            } else if (c == ')' && --depth == 0) {
                ++at_;
                // The stand-alone word () equals none of the block keywords, so the parser passes
                // over it.
                return Token{Token::Kind::Word, "()"};
            }
        }
        return std::nullopt;
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

// A two-byte source code.
std::optional<std::uint16_t> CodeOf(const std::optional<Token>& t) {
    // A failed token counts as a failed code, so callers can pass the result of Next() straight
    // in.
    if (!t || t->kind != Token::Kind::Hex || t->bytes.size() != 2) return std::nullopt;
    return static_cast<std::uint16_t>((static_cast<unsigned char>(t->bytes[0]) << 8) | static_cast<unsigned char>(t->bytes[1]));
}

// UTF-16BE text of at least one unit.
std::optional<std::u16string> TextOf(const std::optional<Token>& t) {
    if (!t || t->kind != Token::Kind::Hex || t->bytes.empty() || t->bytes.size() % 2 != 0) return std::nullopt;
    std::u16string text;
    for (std::size_t i = 0; i < t->bytes.size(); i += 2)
        text.push_back(static_cast<char16_t>((static_cast<unsigned char>(t->bytes[i]) << 8) |
                                             static_cast<unsigned char>(t->bytes[i + 1])));
    return text;
}

// Only the form of the limits is checked, two bytes each; their values are dropped.
bool ReadCodespace(Tokenizer& in) {
    for (;;) {
        std::optional<Token> t = in.Next();
        if (t && t->kind == Token::Kind::Word && t->bytes == "endcodespacerange") return true;
        if (!CodeOf(t) || !CodeOf(in.Next())) return false;
    }
}

bool ReadChars(Tokenizer& in, ToUnicodeMap& map) {
    for (;;) {
        std::optional<Token> t = in.Next();
        if (t && t->kind == Token::Kind::Word && t->bytes == "endbfchar") return true;
        const std::optional<std::uint16_t> code = CodeOf(t);
        const std::optional<std::u16string> text = TextOf(in.Next());
        if (!code || !text) return false;
        // A code listed twice keeps the later text.
        map[*code] = *text;
    }
}

bool ReadRanges(Tokenizer& in, ToUnicodeMap& map) {
    for (;;) {
        std::optional<Token> t = in.Next();
        if (t && t->kind == Token::Kind::Word && t->bytes == "endbfrange") return true;
        const std::optional<std::uint16_t> low = CodeOf(t);
        const std::optional<std::uint16_t> high = CodeOf(in.Next());
        if (!low || !high || *low > *high) return false;
        std::optional<Token> target = in.Next();
        if (target && target->kind == Token::Kind::Open) {
            // One text per code.
            for (std::uint32_t code = *low;; ++code) {
                target = in.Next();
                if (target && target->kind == Token::Kind::Close) return false;  // too few
                const std::optional<std::u16string> text = TextOf(target);
                if (!text) return false;
                map[static_cast<std::uint16_t>(code)] = *text;
                if (code == *high) break;
            }
            target = in.Next();
            if (!target || target->kind != Token::Kind::Close) return false;  // too many
        } else {
            // The first code's text; each following code's text has its last unit one higher.
            std::optional<std::u16string> text = TextOf(target);
            if (!text) return false;
            // <0010> <0012> <0041> gives 0010 A, 0011 B and 0012 C. Leaving the loop by equality,
            // before the increment, includes the high code, even FFFF, and the text is not raised
            // beyond the last one needed.
            for (std::uint32_t code = *low;; ++code) {
                map[static_cast<std::uint16_t>(code)] = *text;
                if (code == *high) break;
                ++text->back();
            }
        }
    }
}

// The two dictionaries opened here, by `findresource begin` and `dict begin`, are closed by the
// two `end` lines in CMAP_TAIL.
constexpr std::string_view CMAP_HEAD =
    "/CIDInit /ProcSet findresource begin\n"
    "12 dict begin\n"
    "begincmap\n"
    "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
    "/CMapName /Adobe-Identity-UCS def\n"
    "/CMapType 2 def\n"
    "1 begincodespacerange\n"
    "<0000> <FFFF>\n"
    "endcodespacerange\n";
constexpr std::string_view CMAP_TAIL =
    "endcmap\n"
    "CMapName currentdict /CMap defineresource pop\n"
    "end\n"
    "end\n";
constexpr std::size_t ENTRIES_PER_BLOCK = 100;  // the most one bfchar block may hold

void AppendHex(std::string& out, std::uint16_t unit) {
    constexpr char DIGITS[] = "0123456789ABCDEF";
    for (int shift = 12; shift >= 0; shift -= 4) out.push_back(DIGITS[(unit >> shift) & 0xF]);
}

}  // namespace

std::optional<ToUnicodeMap> ParseToUnicodeCMap(std::string_view cmap) {
    Tokenizer in(cmap);
    ToUnicodeMap map;
    for (;;) {
        const std::optional<Token> t = in.Next();
        if (!t) return std::nullopt;
        // The end of the text is a success only here, between blocks. Inside a block it is neither
        // a code nor the end word, so the Read functions return false.
        if (t->kind == Token::Kind::End) return map;
        if (t->kind != Token::Kind::Word) continue;
        bool ok = true;
        // This word and beginbfrange also fit the pattern of the last branch, so they must be
        // tested before it.
        if (t->bytes == "begincodespacerange") {
            ok = ReadCodespace(in);
        } else if (t->bytes == "beginbfchar") {
            ok = ReadChars(in, map);
        } else if (t->bytes == "beginbfrange") {
            ok = ReadRanges(in, map);
        } else if (t->bytes.starts_with("begin") && t->bytes.ends_with("range")) {
            ok = false;  // a block of another kind (cidrange, notdefrange) has no place in a text map
        }
        if (!ok) return std::nullopt;
    }
}

std::string WriteToUnicodeCMap(const ToUnicodeMap& map) {
    std::string out(CMAP_HEAD);
    // Empty texts are left out before counting, because each block states its number of entries up
    // front and TextOf would refuse <> on reading back. Map order keeps the codes ascending.
    std::vector<ToUnicodeMap::const_iterator> entries;
    for (auto it = map.begin(); it != map.end(); ++it)
        if (!it->second.empty()) entries.push_back(it);
    for (std::size_t start = 0; start < entries.size(); start += ENTRIES_PER_BLOCK) {
        // 250 entries give blocks of 100, 100 and 50.
        const std::size_t end = std::min(entries.size(), start + ENTRIES_PER_BLOCK);
        out += std::to_string(end - start) + " beginbfchar\n";
        for (std::size_t i = start; i < end; ++i) {
            out += '<';
            AppendHex(out, entries[i]->first);
            out += "> <";
            for (char16_t unit : entries[i]->second) AppendHex(out, unit);
            out += ">\n";
        }
        out += "endbfchar\n";
    }
    out += CMAP_TAIL;
    return out;
}

}  // namespace tonvela
