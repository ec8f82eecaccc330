#include "shorthand/ShorthandWriter.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <span>
#include <string_view>
#include <utility>
#include <variant>

#include "melody/CharClass.h"
#include "melody/Fraction.h"
#include "melody/MelodyRules.h"
#include "melody/MusicText.h"
#include "melody/UnicodeText.h"
#include "shorthand/ShorthandTokens.h"
#include "shorthand/WholeBarRest.h"

namespace tonvela::shorthand {

namespace {

constexpr int BARS_PER_LINE = 4;

// Duration prefixes by written type; a quarter has none, except as a grace note, whose
// unmarked type is a 16th. Shorter types than these take slashes.
constexpr std::array<std::pair<Fraction, char>, 3> DURATION_PREFIXES{{{{1, 8}, 'q'}, {{1, 16}, 's'}, {{1, 32}, 'd'}}};
constexpr int MAX_SLASHES = 8;

std::string Utf8(std::u16string_view text) { return Utf16ToUtf8(text); }
std::string Utf8(std::u32string_view text) { return Utf16ToUtf8(ToUtf16(text)); }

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

// Texts are joined piece by piece: GCC's -Wrestrict misreads `literal + string&&` when
// optimising.
std::string Joined(std::initializer_list<std::string_view> parts) {
    std::string text;
    for (const std::string_view part : parts) text += part;
    return text;
}

std::string FractionText(Fraction f) { return Joined({std::to_string(f.num), "/", std::to_string(f.den)}); }

// Slashes for a written type of 1/(4·2^n), n >= 1; -1 for any other.
int SlashesFor(Fraction written) {
    for (int n = 1; n <= MAX_SLASHES; ++n)
        if (written == Fraction{1, std::int64_t{4} << n}) return n;
    return -1;
}

class Writer {
public:
    explicit Writer(const Melody& melody) : melody_(melody), time_(melody.header.time) {}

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
        if (h.chordDiagrams) out_ += Joined({Utf8(SETTING_DIAGRAMS), "=", Utf8(DIAGRAMS_WORDS[0].text), "\n"});
        if (h.capo > 0) out_ += Joined({Utf8(SETTING_CAPO), "=", std::to_string(h.capo), "\n"});
        Token(Utf8(h.referenceOctave == 4 ? KeyText(h.key, SignStyle::Ascii)
                                          : KeyText(h.key, SignStyle::Ascii, h.referenceOctave)));
        Token(TimeToken(h.time));
        if (h.tempo > 0) Token(Joined({"4=", std::to_string(h.tempo)}));
    }

    static std::string TimeToken(const TimeSignature& time) {
        return IsFreeTime(time) ? Utf8(FREE_TIME_TOKENS[0]) : Utf8(TimeText(time));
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

    // At a bar's start: how many whole bars of rest follow, joined by plain bar lines, up
    // to the bar line that closes the last; `next` is set to that bar line.
    int RestBarsAt(std::size_t i, std::size_t& next) const {
        const std::vector<Event>& events = melody_.events;
        int bars = 0;
        while (bars < MAX_REST_BARS) {
            const std::size_t rests = WholeBarRestAt(std::span(events).subspan(i), time_);
            if (rests == 0 || i + rests >= events.size()) break;
            const Bar* bar = std::get_if<Bar>(&events[i + rests]);
            if (bar == nullptr) break;
            ++bars;
            next = i + rests;
            if (bar->kind != BarKind::Single) break;
            i = next + 1;
        }
        return bars;
    }

    void Music() {
        const std::vector<Event>& events = melody_.events;
        bool barStart = true;
        for (std::size_t i = 0; i < events.size(); ++i) {
            const Event& event = events[i];
            // A bar starts at its bar line and stays started over changes and marks.
            if (barStart) {
                std::size_t closing = i;
                if (const int bars = RestBarsAt(i, closing); bars >= 2) {
                    FlushAfterGraces();
                    FlushBeforeGraces();
                    Token(Joined({Utf8(REST_BARS_MARK), std::to_string(bars)}));
                    i = closing - 1;   // the closing bar line is written next
                    continue;
                }
                barStart = !std::holds_alternative<Note>(event) && !std::holds_alternative<Dash>(event) &&
                           !std::holds_alternative<TupletStart>(event);
            }
            if (const Note* note = std::get_if<Note>(&event)) {
                if (note->grace) {
                    (note->graceAfter ? graces_.after : graces_.before) += GraceWord(*note);
                    continue;
                }
                FlushAfterGraces();
                MainNote(*note);
                continue;
            }
            FlushAfterGraces();
            FlushBeforeGraces();
            if (const Dash* dash = std::get_if<Dash>(&event)) {
                Chords(dash->chords);
                Token("-");
            } else if (const Bar* bar = std::get_if<Bar>(&event)) {
                barStart = true;
                for (const BarToken& token : BAR_TOKENS)
                    if (token.kind == bar->kind && token.written) Token(Utf8(token.text));
                if (++barsOnLine_ == BARS_PER_LINE) {
                    EndLine();
                    barsOnLine_ = 0;
                }
            } else if (const TupletStart* tuplet = std::get_if<TupletStart>(&event)) {
                std::string token = std::to_string(tuplet->number);
                if (tuplet->inSpaceOf != DefaultInSpaceOf(tuplet->number)) token += Joined({":", std::to_string(tuplet->inSpaceOf)});
                Token(token + "[");
            } else if (std::holds_alternative<TupletEnd>(event) || std::holds_alternative<VoltaEnd>(event)) {
                Token("]");
            } else if (const KeyChange* key = std::get_if<KeyChange>(&event)) {
                Token(Utf8(KeyText(key->key, SignStyle::Ascii)));
            } else if (const TimeChange* time = std::get_if<TimeChange>(&event)) {
                Token(TimeToken(time->time));
                time_ = time->time;
            } else if (const TempoChange* tempo = std::get_if<TempoChange>(&event)) {
                Token(Joined({"4=", std::to_string(tempo->tempo)}));
            } else if (const VoltaStart* volta = std::get_if<VoltaStart>(&event)) {
                Token(EndingToken(volta->label));
            } else if (const Jump* jump = std::get_if<Jump>(&event)) {
                for (const JumpToken& token : JUMP_TOKENS)
                    if (token.kind == jump->kind) Token(Utf8(token.text));
            } else if (std::holds_alternative<LineBreak>(event)) {
                Token("\\break");
                EndLine();
                barsOnLine_ = 0;
            }
        }
        FlushAfterGraces();
        FlushBeforeGraces();
        EndLine();
    }

    // "[1." for a plain label, ["1, 2" for one that would not read as one token.
    static std::string EndingToken(const std::u16string& label) {
        const bool plain = std::none_of(label.begin(), label.end(), [](char16_t c) {
            return c == u' ' || c == u'\t' || c == u'"' || c == u']' || c == 0x3000;
        });
        return Joined({"[", plain ? Utf8(label) : Quoted(label)});
    }

    // The written type as a prefix before the digit or slashes after it; grace notes are
    // 16ths when unmarked, so a grace quarter says "c".
    static void Duration(Fraction written, bool grace, std::string& prefix, std::string& slashes) {
        for (const auto& [type, mark] : DURATION_PREFIXES)
            if (written == type) {
                prefix = std::string(1, mark);
                return;
            }
        if (written == Fraction{1, 4}) {
            if (grace) prefix = "c";
            return;
        }
        if (const int n = SlashesFor(written); n > 0) slashes = std::string(std::size_t(n), '/');
    }

    // The note as one word: accidental, duration prefix, digit, octave marks, slashes, dots.
    static std::string NoteWord(const Note& note, Fraction written, int dots) {
        std::string word;
        const bool rest = !note.unpitched && note.degree == 0;
        if (!rest && !note.unpitched) {
            static const char* const SIGNS[] = {"", "#", "b", "n"};
            word += SIGNS[std::clamp(int(note.accidental), 0, 3)];
        }
        std::string prefix, slashes;
        Duration(written, note.grace, prefix, slashes);
        word += prefix;
        word += note.unpitched ? std::string("x") : std::to_string(std::clamp(note.degree, 0, 7));
        if (!rest && !note.unpitched) {
            const int octave = std::clamp(note.octave, -3, 3);
            word += std::string(std::size_t(std::max(octave, 0)), '\'') + std::string(std::size_t(std::max(-octave, 0)), ',');
        }
        word += slashes;
        word += std::string(std::size_t(std::clamp(dots, 0, 3)), '.');
        return word;
    }

    static std::string GraceWord(const Note& note) {
        std::string word = NoteWord(note, note.written, note.dots);
        if (note.slurEnd) word += ")";
        if (note.slurStart) word += "(";
        return word;
    }

    void Chords(const std::vector<TimedChord>& chords) {
        for (const TimedChord& chord : chords) {
            std::string token = Quoted(ChordText(chord.symbol));
            if (chord.offset.num != 0) token += Joined({"@", FractionText(chord.offset)});
            Token(token);
        }
    }

    // Grace notes stand where they were, also when a tuplet or a change comes between them
    // and their note.
    void FlushBeforeGraces() {
        if (graces_.before.empty()) return;
        Token(Joined({"g[", graces_.before, "]"}));
        graces_.before.clear();
    }

    void FlushAfterGraces() {
        if (graces_.after.empty()) return;
        Token(Joined({"a[", graces_.after, "]"}));
        graces_.after.clear();
    }

    void MainNote(const Note& note) {
        Chords(note.chords);
        FlushBeforeGraces();
        // A half or longer is a quarter held on with dashes, its dots counted in beats; what
        // is left below a beat is a tied note of its own. No text holds more dashes than a
        // melody holds events.
        Fraction written = note.written;
        int dots = note.dots;
        std::int64_t beats = 0;
        Fraction remainder{0, 1};
        if (Compare(written, Fraction{1, 2}) >= 0) {
            const Fraction length = DottedLength(written, std::clamp(dots, 0, 3)).value_or(DASH_LENGTH);
            beats = std::min<std::int64_t>(FloorDivide(length, DASH_LENGTH).value_or(1), MAX_EVENTS);
            remainder = Subtract(length, Multiply(DASH_LENGTH, Fraction{beats, 1}).value_or(length)).value_or(Fraction{0, 1});
            written = DASH_LENGTH;
            dots = 0;
        }
        std::string word = NoteWord(note, written, dots);
        if (note.slurEnd) word += ")";
        if (note.slurStart) word += "(";
        if (note.tieToNext || remainder.num != 0) word += "~";
        Token(word);
        for (std::int64_t i = 1; i < beats; ++i) Token("-");
        if (remainder.num != 0) {
            Note rest = note;
            rest.written = remainder;
            rest.dots = 0;
            std::string tail = NoteWord(rest, remainder, 0);
            if (note.tieToNext) tail += "~";
            Token(tail);
        }
        if (note.fermata) Token("\\fermata");
        if (note.breathAfter) Token("\\breath");
        if (!note.textAbove.empty()) Token(Marked('^', note.textAbove));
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
            bool first = verse.label.empty();
            for (const Syllable& syllable : verse.syllables) {
                if (!joined) line += ' ';
                line += SyllableText(syllable.text, std::exchange(first, false));
                // Only a syllable can be held: after a skip, "__" would be two more skips.
                if (syllable.extend && !syllable.text.empty()) line += "__";
                joined = syllable.hyphenAfter;
                if (joined) line += '-';
            }
            out_ += line + "\n";
        }
    }

    // A syllable as one lyric word: "_" for none; quoted unless it reads back as itself on
    // its own: one sung character, or a word of plain letters (the first of a verse without
    // a label must not look like one, "2.").
    static std::string SyllableText(const std::u16string& text, bool first) {
        if (text.empty()) return "_";
        const bool single = text.size() == 1 && IsSyllableCharacter(text[0]);
        const bool plain = std::none_of(text.begin(), text.end(), [](char16_t c) {
            return c == u' ' || c == u'\t' || c == u'-' || c == u'_' || c == u'"' || c == u'\uFF3F' ||
                   (c >= 0xD800 && c <= 0xDFFF) || IsSeparator(c) || IsControl(c) || IsSyllableCharacter(c) ||
                   IsOpeningPunctuation(c) || IsClosingPunctuation(c) || FoldToAscii(c) == U'"';
        });
        const bool label = first && text.size() >= 2 && text.back() == u'.' &&
                           std::all_of(text.begin(), text.end() - 1, [](char16_t c) { return c >= u'0' && c <= u'9'; });
        return single || (plain && !label) ? Utf8(text) : Quoted(text);
    }

    struct PendingGraces {
        std::string before;   // for the next main note
        std::string after;    // after the main note just written
    };

    const Melody& melody_;
    std::string out_;
    std::string line_;
    PendingGraces graces_;
    TimeSignature time_;     // in force where the writer stands
    int barsOnLine_ = 0;
};

}  // namespace

std::string WriteShorthand(const Melody& melody) { return Writer(melody).Run(); }

}  // namespace tonvela::shorthand
