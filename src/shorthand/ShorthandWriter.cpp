#include "shorthand/ShorthandWriter.h"

#include <algorithm>
#include <array>
#include <utility>
#include <variant>

namespace tonvela::shorthand {

using namespace melody;

namespace {

constexpr int BARS_PER_LINE = 4;

constexpr std::array<std::pair<BarKind, const char*>, 6> BAR_TOKENS{{
    {BarKind::Single, "|"}, {BarKind::Double, "||"}, {BarKind::Final, "|."},
    {BarKind::RepeatStart, "|:"}, {BarKind::RepeatEnd, ":|"}, {BarKind::RepeatBoth, ":|:"},
}};

// Duration prefixes by written type; a quarter has none.
constexpr std::array<std::pair<Fraction, char>, 3> DURATION_PREFIXES{{{{1, 8}, 'q'}, {{1, 16}, 's'}, {{1, 32}, 'd'}}};

std::string Utf8(std::u16string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        else if (c >= 0xD800 && c <= 0xDFFF)
            c = 0xFFFD;
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// A quoted text: the shorthand has no escape, so a double quote inside becomes a single one.
std::string Quoted(std::u16string_view text) {
    std::u16string plain(text);
    std::replace(plain.begin(), plain.end(), u'"', u'\'');
    std::replace(plain.begin(), plain.end(), u'\n', u' ');
    std::string quoted(1, '"');
    quoted += Utf8(plain);
    quoted += '"';
    return quoted;
}

std::string KeyText(Key key) {
    return std::string("1=") + (key.alter > 0 ? "#" : key.alter < 0 ? "b" : "") + key.letter;
}

std::string TimeText(TimeSignature time) { return std::to_string(time.beats) + "/" + std::to_string(time.beatType); }

bool IsCjk(char16_t c) {
    return (c >= 0x3400 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xD800 && c <= 0xDFFF);
}

class Writer {
public:
    explicit Writer(const Melody& melody) : melody_(melody) {}

    std::string Run() {
        Header();
        Music();
        Verses();
        return std::move(out_);
    }

private:
    void Header() {
        const melody::Header& h = melody_.header;
        const std::pair<const char*, const std::u16string*> lines[] = {
            {"title=", &h.title}, {"subtitle=", &h.subtitle}, {"composer=", &h.composer}, {"lyricist=", &h.lyricist}};
        for (const auto& [name, text] : lines) {
            std::u16string oneLine = *text;
            std::replace(oneLine.begin(), oneLine.end(), u'\n', u' ');
            if (!oneLine.empty()) out_ += name + Utf8(oneLine) + "\n";
        }
        Token(KeyText(h.key));
        Token(TimeText(h.time));
        if (h.tempo > 0) Token("4=" + std::to_string(h.tempo));
    }

    void Token(const std::string& token) {
        if (!line_.empty()) line_ += ' ';
        line_ += token;
    }

    void EndLine() {
        if (line_.empty()) return;
        out_ += line_ + "\n";
        line_.clear();
    }

    void Music() {
        const std::vector<Event>& events = melody_.events;
        for (std::size_t i = 0; i < events.size(); ++i) {
            const Event& event = events[i];
            if (const Note* note = std::get_if<Note>(&event)) {
                if (note->grace) {
                    graces_ += NoteWord(*note);
                    continue;
                }
                MainNote(*note);
            } else if (std::holds_alternative<Dash>(event)) {
                Token("-");
            } else if (const Bar* bar = std::get_if<Bar>(&event)) {
                for (const auto& [kind, text] : BAR_TOKENS)
                    if (kind == bar->kind) Token(text);
                if (++barsOnLine_ == BARS_PER_LINE) {
                    EndLine();
                    barsOnLine_ = 0;
                }
            } else if (const TupletStart* tuplet = std::get_if<TupletStart>(&event)) {
                Token(std::to_string(tuplet->number) + "[");
            } else if (std::holds_alternative<TupletEnd>(event)) {
                Token("]");
            } else if (const KeyChange* key = std::get_if<KeyChange>(&event)) {
                Token(KeyText(key->key));
            } else if (const TimeChange* time = std::get_if<TimeChange>(&event)) {
                Token(TimeText(time->time));
            } else if (const TempoChange* tempo = std::get_if<TempoChange>(&event)) {
                Token("4=" + std::to_string(tempo->tempo));
            } else if (const VoltaStart* volta = std::get_if<VoltaStart>(&event)) {
                voltaLabel_ = volta->label;
            } else if (std::holds_alternative<LineBreak>(event)) {
                Token("\\break");
                EndLine();
                barsOnLine_ = 0;
            }
        }
        EndLine();
    }

    // The note as one word: accidental, duration prefix, digit, octave marks, dots.
    static std::string NoteWord(const Note& note) {
        std::string word;
        const bool rest = !note.unpitched && note.degree == 0;
        if (!rest && !note.unpitched) {
            static const char* const SIGNS[] = {"", "#", "b", "n"};
            word += SIGNS[int(note.accidental)];
        }
        for (const auto& [written, prefix] : DURATION_PREFIXES)
            if (note.written == written || (prefix == 'd' && note.written.num * 32 < note.written.den)) {
                word += prefix;
                break;
            }
        word += note.unpitched ? std::string("x") : std::to_string(std::clamp(note.degree, 0, 7));
        if (!rest && !note.unpitched) {
            const int octave = std::clamp(note.octave, -3, 3);
            word += std::string(std::size_t(std::max(octave, 0)), '\'') + std::string(std::size_t(std::max(-octave, 0)), ',');
        }
        word += std::string(std::size_t(std::clamp(note.dots, 0, 3)), '.');
        return word;
    }

    void MainNote(const Note& note) {
        if (!note.chord.empty()) Token(Quoted(note.chord));
        if (!graces_.empty()) {
            Token("g[" + graces_ + "]");
            graces_.clear();
        }
        std::string word = NoteWord(note);
        if (note.slurEnd) word += ")";
        if (note.slurStart) word += "(";
        if (note.tieToNext) word += "~";
        Token(word);
        // A note longer than a quarter holds on with dashes.
        if (note.written.num * 4 > note.written.den)
            for (std::int64_t quarters = note.written.num * 4 / note.written.den; quarters > 1; --quarters) Token("-");
        if (note.fermata) Token("\\fermata");
        if (note.breathAfter) Token("\\breath");
        std::u16string above = note.textAbove;
        if (!voltaLabel_.empty() && above.empty()) above = std::move(voltaLabel_);
        voltaLabel_.clear();
        if (!above.empty()) Token(Marked('^', above));
        if (!note.textBelow.empty()) Token(Marked('_', note.textBelow));
    }

    // A text above (^) or below (_) the note.
    static std::string Marked(char mark, std::u16string_view text) {
        std::string token(1, mark);
        token += Quoted(text);
        return token;
    }

    void Verses() {
        for (const Verse& verse : melody_.verses) {
            std::string line = "L:";
            if (!verse.label.empty()) {
                line += ' ';
                line += Utf8(verse.label);
            }
            bool joined = false;
            for (const Syllable& syllable : verse.syllables) {
                if (!joined) line += ' ';
                line += SyllableText(syllable.text);
                joined = syllable.hyphenAfter && !syllable.text.empty();
                if (joined) line += '-';
            }
            out_ += line + "\n";
        }
    }

    // A syllable as one lyric word: "_" for none, quoted when it would read as several.
    static std::string SyllableText(const std::u16string& text) {
        if (text.empty()) return "_";
        const bool severalCjk = text.size() > 1 && std::any_of(text.begin(), text.end(), IsCjk);
        const bool special = std::any_of(text.begin(), text.end(), [](char16_t c) {
            return c == u' ' || c == u'\t' || c == u'-' || c == u'_' || c == u'"' || c == 0x3000;
        });
        return severalCjk || special ? Quoted(text) : Utf8(text);
    }

    const Melody& melody_;
    std::string out_;
    std::string line_;
    std::string graces_;
    std::u16string voltaLabel_;
    int barsOnLine_ = 0;
};

}  // namespace

std::string WriteShorthand(const Melody& melody) { return Writer(melody).Run(); }

}  // namespace tonvela::shorthand
