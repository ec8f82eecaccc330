/*
 * Splits the text of one verse into an optional label and a list of syllables, where an empty
 * syllable stands for a skipped note. ReadVerse sorts each character by kind and hands it to a
 * VerseBuilder, which gathers text in current_ and opening punctuation in opening_ until a flush
 * moves them into the verse. Reading stops early at an unclosed quote, a full diagnostic list or
 * too many syllables, and the syllables gathered up to then are still returned.
 */
#include "shorthand/LyricLine.h"

#include <utility>

#include "melody/CharClass.h"
#include "shorthand/MusicLexer.h"
#include "melody/Utf8Cursor.h"

namespace tonvela::shorthand {

using namespace melody;

namespace {

// Builds the syllables of one verse from the characters fed to it.
class VerseBuilder {
public:
    VerseBuilder(int line, std::size_t maxSyllables, DiagnosticList& diagnostics)
        : line_(line), maxSyllables_(maxSyllables), diagnostics_(diagnostics) {}

    void Character(char32_t c, int column) {
        if (current_.empty()) currentColumn_ = column;
        // Opening punctuation waits in opening_ and goes in front of the next text, so "(" and
        // then "a" start the syllable "(a".
        if (!opening_.empty()) current_ += std::exchange(opening_, {});
        current_.push_back(c);
    }
    // A character sung on its own: it ends what came before and is a syllable by itself.
    void Single(char32_t c, int column) {
        Flush(false);
        Character(c, column);
        Flush(false);
    }
    void Opening(char32_t c) {
        Flush(false);
        opening_.push_back(c);
    }
    // Closing punctuation joins the syllable being read, or else the one before it.
    void Closing(char32_t c, int column) {
        // After a space or a character sung on its own, current_ is already empty, so the mark
        // goes to the last syllable in the verse. With no syllable there yet, it starts one.
        if (!current_.empty() || verse_.syllables.empty()) {
            Character(c, column);
        } else {
            AppendToLast(std::u32string(1, c), column);
        }
    }
    void Hyphen() {
        // "la-" ends the syllable with its hyphen; in "la -" the space has already ended it, so
        // the stored syllable is marked instead. A hyphen before any syllable is ignored.
        if (!current_.empty()) {
            Flush(true);
        } else if (!verse_.syllables.empty()) {
            verse_.syllables.back().hyphenAfter = true;
        }
    }
    // "__" after a syllable: it is held over the notes after it, up to the next syllable.
    bool Extend() {
        Flush(false);
        // An empty last syllable is a skipped note with nothing to hold. On false the caller turns
        // the underscores into skips.
        if (verse_.syllables.empty() || verse_.syllables.back().text.empty()) return false;
        verse_.syllables.back().extend = true;
        return true;
    }
    void Skip(int column) {
        Flush(false);
        Push(Syllable{}, column);
    }
    void Quoted(std::u32string text, int column) {
        Flush(false);
        currentColumn_ = column;
        current_ = std::exchange(opening_, {}) + text;
        Flush(false);
    }
    void Flush(bool hyphenAfter) {
        if (current_.empty()) return;
        // The text is cut after the error, not thrown away, so the syllable keeps its place and
        // those after it stay under their notes.
        if (current_.size() > MAX_SYLLABLE) {
            diagnostics_.Error(line_, currentColumn_, u"一个音符下的歌词太长（最多 " + NumberText(MAX_SYLLABLE) + u" 个字）");
            current_.resize(MAX_SYLLABLE);
        }
        Push(Syllable{ToUtf16(current_), hyphenAfter}, currentColumn_);
        current_.clear();
    }
    Verse Finish() {
        Flush(false);
        return std::move(verse_);
    }
    Verse& verse() { return verse_; }
    bool Overflowed() const { return overflowReported_; }

private:
    void Push(Syllable syllable, int column) {
        // The error is given once per verse. The flag also tells ReadVerse, through Overflowed, to
        // stop reading.
        if (verse_.syllables.size() >= maxSyllables_) {
            if (!overflowReported_)
                diagnostics_.Error(line_, column, u"歌词太长（一段最多 " + NumberText(static_cast<long long>(maxSyllables_)) + u" 个音节）");
            overflowReported_ = true;
            return;
        }
        verse_.syllables.push_back(std::move(syllable));
    }
    void AppendToLast(const std::u32string& text, int column) {
        Syllable& last = verse_.syllables.back();
        if (last.text.size() >= MAX_SYLLABLE) {
            diagnostics_.Error(line_, column, u"一个音符下的歌词太长（最多 " + NumberText(MAX_SYLLABLE) + u" 个字）");
            return;
        }
        last.text += ToUtf16(text);
    }

    int line_;
    std::size_t maxSyllables_;
    DiagnosticList& diagnostics_;
    Verse verse_;
    std::u32string current_;
    std::u32string opening_;
    int currentColumn_ = 1;
    bool overflowReported_ = false;
};

bool IsUnderscore(char32_t c) { return c == U'_' || c == U'\uFF3F'; }

// A label is digits and a dot, standing first and alone: "2.".
bool IsLabel(std::u32string_view word) {
    // "2." passes; "." alone is too short, and "2a." fails at the letter.
    if (word.size() < 2 || word.size() > MAX_LABEL || word.back() != U'.') return false;
    for (std::size_t i = 0; i + 1 < word.size(); ++i)
        if (word[i] < U'0' || word[i] > U'9') return false;
    return true;
}

}  // namespace

Verse ReadVerse(std::string_view text, int line, int firstColumn, std::size_t maxSyllables,
                DiagnosticList& diagnostics) {
    VerseBuilder builder(line, maxSyllables, diagnostics);
    Utf8Cursor cursor(text, firstColumn);

    // The label, if the first word is one.
    {
        // The label is looked for on a copy of the cursor, so a first word that is none, such as
        // "2nd", can be read again as lyrics.
        Utf8Cursor look = cursor;
        CodePoint p;
        std::u32string word;
        while (look.Peek(p) && p.valid && IsSeparator(p.value)) look.Next(p);
        Utf8Cursor afterSpaces = look;
        // One character more than MAX_LABEL is enough for IsLabel to refuse the word, so a long
        // first word is not collected whole.
        while (look.Peek(p) && p.valid && !IsSeparator(p.value) && word.size() <= MAX_LABEL) {
            look.Next(p);
            word.push_back(FoldToAscii(p.value));
        }
        if (IsLabel(word) && (!look.Peek(p) || (p.valid && IsSeparator(p.value)))) {
            builder.verse().label = ToUtf16(word);
            cursor = look;
        } else {
            cursor = afterSpaces;
        }
    }

    CodePoint p;
    while (cursor.Next(p)) {
        if (ReportBadCharacter(p, line, diagnostics)) {
            builder.Flush(false);
            continue;
        }
        const char32_t c = p.value;
        const char32_t ascii = FoldToAscii(c);
        if (IsSeparator(c)) {
            builder.Flush(false);
        } else if (ascii == U'"') {
            std::u32string quoted;
            CodePoint q;
            bool closed = false;
            while (cursor.Next(q)) {
                if (ReportBadCharacter(q, line, diagnostics)) continue;
                if (FoldToAscii(q.value) == U'"') {
                    closed = true;
                    break;
                }
                // Keeps at most one character over the limit: enough for Flush to see that the
                // text is too long, however far away the closing quote is.
                if (quoted.size() <= MAX_SYLLABLE) quoted.push_back(q.value);
            }
            if (!closed) {
                diagnostics.Error(line, p.column, u"引号没有配对：缺少结尾的「\"」");
                break;
            }
            builder.Quoted(std::move(quoted), p.column);
        } else if (IsUnderscore(c)) {
            // A run of underscores: the first two extend the syllable before, if there is
            // one; each other one skips a note.
            int run = 1;
            for (CodePoint q; cursor.Peek(q) && q.valid && IsUnderscore(q.value); ++run) cursor.Next(q);
            // "la___" is a run of three: two hold "la" and the third skips one note. A verse that
            // starts with "__" has nothing to hold, so both skip a note.
            if (run >= 2 && builder.Extend()) run -= 2;
            for (int i = 0; i < run; ++i) builder.Skip(p.column);
        } else if (c == U'-') {
            builder.Hyphen();
        } else if (IsSyllableCharacter(c)) {
            builder.Single(c, p.column);
        } else if (IsOpeningPunctuation(c)) {
            builder.Opening(c);
        } else if (IsClosingPunctuation(c)) {
            builder.Closing(c, p.column);
        } else {
            builder.Character(c, p.column);
        }
        if (diagnostics.Full() || builder.Overflowed()) break;
    }
    return builder.Finish();
}

}  // namespace tonvela::shorthand
