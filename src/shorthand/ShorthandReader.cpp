// The shorthand reader: classifies each line (header, lyrics, comment, music) and turns the
// tokens of music lines into melody events, keeping the state that joins tokens: the last
// note (which ties, slurs, dashes and marks after it refer to), open slurs, tuplets,
// endings and grace groups, chord names waiting for their note or dash.
#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "melody/CharClass.h"
#include "shorthand/LyricLine.h"
#include "shorthand/MelodyChecks.h"
#include "shorthand/MusicLexer.h"
#include "shorthand/NoteWord.h"
#include "shorthand/Shorthand.h"
#include "shorthand/ShorthandTokens.h"
#include "shorthand/WholeBarRest.h"
#include "melody/Fraction.h"
#include "melody/Transposition.h"
#include "melody/Utf8Cursor.h"

namespace tonvela::shorthand {

using namespace melody;

namespace {

// Compared with the text between the quotes, without the ^ or _ and the quotes themselves.
constexpr std::size_t MAX_NOTE_TEXT = 40;

// `field` is a pointer to a member of Header, so one assignment in ReadHeaderLine serves the whole
// table. `name` is the word shown in the message about an overlong text.
struct HeaderField {
    std::u32string_view key;
    std::u32string_view alias;
    std::u16string Header::*field;
    const char16_t* name;
};

constexpr std::array<HeaderField, 4> HEADER_FIELDS{{
    {U"title", U"标题", &Header::title, u"标题"},
    {U"subtitle", U"副标题", &Header::subtitle, u"副标题"},
    {U"composer", U"作曲", &Header::composer, u"作曲"},
    {U"lyricist", U"作词", &Header::lyricist, u"作词"},
}};

enum class Command { Fermata, Breath, Break };

struct CommandToken {
    std::u32string_view text;
    Command command;
};

constexpr std::array<CommandToken, 3> COMMANDS{{
    {U"\\fermata", Command::Fermata},
    {U"\\breath", Command::Breath},
    {U"\\break", Command::Break},
}};

// An empty run is not a number. Dispatch depends on this: "5/" has nothing after the slash, so it
// is read as a note with an underline and not as a time signature.
bool IsDigits(std::u32string_view s) {
    if (s.empty()) return false;
    for (char32_t c : s)
        if (c < U'0' || c > U'9') return false;
    return true;
}

// The value of a short run of digits (callers keep it short).
int DigitsValue(std::u32string_view s) {
    // Callers check the length before calling; the longest run they pass is four digits, so the
    // value stays within 9999. The characters must already be known to be digits.
    int value = 0;
    for (char32_t c : s) value = value * 10 + static_cast<int>(c - U'0');
    return value;
}

std::optional<int> AccidentalOf(char32_t c) {
    if (c == U'#') return 1;
    if (c == U'b') return -1;
    return std::nullopt;
}

std::optional<char> LetterOf(char32_t c) {
    if (c >= U'A' && c <= U'G') return static_cast<char>(c);
    if (c >= U'a' && c <= U'g') return static_cast<char>(c - U'a' + U'A');
    return std::nullopt;
}

// "C", "#F", "F#", "bB", "Bb" after "1=", without the octave digit.
std::optional<Key> ReadKey(std::u32string_view s) {
    if (s.size() == 1) {
        if (auto letter = LetterOf(s[0])) return Key{*letter, 0};
    } else if (s.size() == 2) {
        // The letter b is both a flat and a note name, so the prefix reading is tried first and
        // needs a letter after it. "bb" gives B flat here; "b#" fails this test, as # is no
        // letter, and becomes B sharp on the next line.
        if (auto alter = AccidentalOf(s[0]); alter && LetterOf(s[1])) return Key{*LetterOf(s[1]), *alter};
        if (auto letter = LetterOf(s[0]); letter && AccidentalOf(s[1])) return Key{*letter, *AccidentalOf(s[1])};
    }
    return std::nullopt;
}

// Marks that stand as tokens of their own and are never part of a note.
struct GluedMark {
    char32_t mark;
    std::u16string_view what;
};
// Searched in this order by OnNote, so a token with both marks gets the message about the bar
// line.
constexpr GluedMark GLUED_MARKS[] = {{U'|', u"小节线"}, {U'-', u"延长记号「-」"}};

std::u16string Quote(std::string_view raw) {
    // Appended step by step: GCC's -Wrestrict misreads `literal + string&&` when optimising.
    std::u16string text(u"「");
    text += Utf8ToUtf16(raw);
    text += u"」";
    return text;
}

// Holds the whole state of one reading. Read feeds it line by line, ReadLine sorts the lines, and
// Dispatch sends each music token to one handler, which appends events through Push or changes the
// header. State outlives the line, so ties, slurs, tuplets and grace groups may run on into the
// next music line. Finish reports what is still open at the end. An object serves for one text,
// because Read moves the result out.
class ShorthandReader {
public:
    ShorthandResult Read(std::string_view text);

private:
    struct OpenSlur {
        SourcePosition at;
        std::size_t event;     // the note it starts on
    };
    struct OpenTuplet {
        SourcePosition at;
        int notes = 0;
    };

    void ReadLine(std::string_view line);
    bool ReadHeaderLine(std::string_view line);
    void ReadDiagrams(std::u32string_view value, int column);
    void ReadCapo(std::u32string_view value, int column);
    bool ReadLyricLine(std::string_view line);
    void ReadMusicLine(std::string_view line);
    void Dispatch(const Token& token);
    void Finish();

    // Token handlers.
    void OnQuoted(const Token& token);
    void OnChord(const Token& token, std::u32string_view name);
    void OnChordOffset(const Token& token);
    void OnEndingOpen(const Token& token, std::u32string_view label);
    void OnBar(const Token& token);
    void OnSymbol(const Token& token);
    void OnCommand(const Token& token);
    void OnKey(const Token& token);
    void OnTempo(const Token& token);
    void OnTime(const Token& token);
    void OnFreeTime(const Token& token);
    void OnGraceOpen(const Token& token, bool after);
    void OnGraceContent(const Token& token);
    void OnTupletOpen(const Token& token);
    void OnRestBars(const Token& token);
    void OnNote(const Token& token);

    // What the handlers share.
    void SetTime(const TimeSignature& time, int column);
    void AddNote(NoteWord word, int column);
    void Tie(int column);
    void SlurStart(int column, std::size_t event);
    void SlurEnd(int column, std::size_t event);
    void CloseBracket(int column);
    void GracesWithoutNote();
    std::vector<TimedChord> TakeChords();
    Note* LastNote(int column, std::u16string_view what);
    bool Push(Event event, int column);
    void Error(int column, std::u16string message) { diagnostics_.Error(line_, column, std::move(message)); }
    void Warning(int column, std::u16string message) { diagnostics_.Warning(line_, column, std::move(message)); }
    // A token that starts with a recognised part followed by more: the rest as a token.
    Token Rest(const Token& token, std::size_t from) const;

    ShorthandResult result_;
    DiagnosticList diagnostics_;
    // Counts from 1; Read raises it before each line, blank lines and comments included.
    int line_ = 0;
    bool started_ = false;             // a note or bar has been read: key/time/tempo are changes
    bool stopped_ = false;             // the event limit was reached
    // An index into the events and not a pointer, because the vector may move its elements when it
    // grows. It is set right after a Note is pushed, so the event it names is a Note. Grace notes
    // do not change it.
    std::optional<std::size_t> lastNote_;
    // While this is set, lastNote_ is the note the tie starts from: OnRestBars refuses to run with
    // a tie waiting, and AddNote clears the tie before it moves lastNote_.
    std::optional<SourcePosition> tie_;
    // A stack: ")" closes the last entry, so inner slurs must end before outer ones.
    std::vector<OpenSlur> slurs_;
    std::vector<OpenTuplet> tuplets_;
    // One position is enough, since OnEndingOpen refuses a second ending while one is open.
    std::optional<SourcePosition> ending_;
    std::optional<SourcePosition> graceOpen_;
    bool graceAfter_ = false;                       // the open group follows its main note
    // Set as soon as "g[" opens and cleared by the next main note, so it overlaps with graceOpen_
    // while the group is being read.
    std::optional<SourcePosition> gracesWaiting_;   // grace notes read, their main note not yet
    int graceCount_ = 0;                            // of the open grace group
    std::optional<std::size_t> lastGrace_;          // the grace note a glued slur mark joins
    struct PendingChord {
        TimedChord chord;
        SourcePosition at;
    };
    std::vector<PendingChord> chords_;              // chord names waiting for their note or dash
    bool chordTakesOffset_ = false;                 // the last token was a chord name
    bool breakWaiting_ = false;
    // Kept apart from the header because later time changes become events; OnRestBars needs the
    // current value to know how long a bar is.
    TimeSignature time_;                            // the time signature in force
    bool barHasMusic_ = false;                      // a note or dash since the last bar line
    std::optional<SourcePosition> restBarsOpen_;    // "0*N" read, its bar line not yet
};

// The header lines that set how a song is printed rather than a text of it.
struct SettingField {
    std::u32string_view key;
    std::u32string_view alias;
    // A setting gets its value already trimmed and checks it itself, in contrast to the text
    // fields, which are stored as they come.
    void (ShorthandReader::*read)(std::u32string_view value, int column);
};

ShorthandResult ShorthandReader::Read(std::string_view text) {
    constexpr std::string_view BOM = "\xEF\xBB\xBF";
    if (text.starts_with(BOM)) text.remove_prefix(BOM.size());
    std::size_t begin = 0;
    // The loop also stops when the diagnostics are full, so a text full of errors is not read to
    // its end. With `<=`, an empty text still counts as one line.
    while (begin <= text.size() && !diagnostics_.Full()) {
        std::size_t end = text.find_first_of("\r\n", begin);
        if (end == std::string_view::npos) end = text.size();
        ++line_;
        ReadLine(text.substr(begin, end - begin));
        if (end == text.size()) break;
        // "\r\n" is a single line end. A lone "\r" or "\n" moves on by one, so line numbers agree
        // for the three conventions.
        begin = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
    }
    Finish();
    // Runs after Finish, when the events are complete, and before the diagnostics are taken, so
    // that its findings join the same list.
    CheckMelody(result_.melody, result_.eventPositions, result_.versePositions, diagnostics_);
    result_.diagnostics = diagnostics_.Take();
    return std::move(result_);
}

void ShorthandReader::ReadLine(std::string_view line) {
    Utf8Cursor cursor(line);
    CodePoint first;
    while (cursor.Peek(first) && first.valid && IsSeparator(first.value)) cursor.Next(first);
    if (cursor.AtEnd()) return;
    if (first.valid && FoldToAscii(first.value) == U'%') return;  // a comment
    // Headers are tried first and lyrics second, as both return false without reporting anything
    // when the line is not theirs. They are still read after the event limit has stopped the
    // music, so a title or verse further down is not lost.
    if (ReadHeaderLine(line) || ReadLyricLine(line)) return;
    if (!stopped_) ReadMusicLine(line);
}

// "title=…" and the other header lines; false when the line is not one.
bool ShorthandReader::ReadHeaderLine(std::string_view line) {
    Utf8Cursor cursor(line);
    CodePoint p;
    std::u32string key;
    while (cursor.Peek(p) && p.valid && IsSeparator(p.value)) cursor.Next(p);
    while (cursor.Next(p) && p.valid && FoldToAscii(p.value) != U'=' && key.size() < 10) key.push_back(p.value);
    // The loop ends at "=", at a bad byte, at the end of the line or after ten key characters, and
    // `p` holds the last character read. A music line such as "1=C 4/4" passes this test with the
    // key "1" and is turned away by the table lookups below.
    if (!p.valid || FoldToAscii(p.value) != U'=') return false;
    while (!key.empty() && IsSeparator(key.back())) key.pop_back();
    const HeaderField* field = nullptr;
    for (const HeaderField& f : HEADER_FIELDS)
        if (key == f.key || key == f.alias) field = &f;
    // The table stands inside the member function because the readers it points to are private.
    static constexpr std::array<SettingField, 2> SETTING_FIELDS{{
        {SETTING_DIAGRAMS, U"和弦图", &ShorthandReader::ReadDiagrams},
        {SETTING_CAPO, U"变调夹", &ShorthandReader::ReadCapo},
    }};
    const SettingField* setting = nullptr;
    for (const SettingField& f : SETTING_FIELDS)
        if (key == f.key || key == f.alias) setting = &f;
    if (field == nullptr && setting == nullptr) return false;

    std::u32string value;
    int column = 0;
    bool tooLong = false;
    while (cursor.Next(p)) {
        if (ReportBadCharacter(p, line_, diagnostics_)) continue;
        if (value.empty() && IsSeparator(p.value)) continue;
        // Remembers the first character that is not a separator, so messages point at the value
        // and not at the key. It stays 0 when the value is empty, and settings then get column 1.
        if (column == 0) column = p.column;
        if (value.size() < MAX_HEADER_TEXT) value.push_back(p.value);
        else tooLong = true;
    }
    while (!value.empty() && IsSeparator(value.back())) value.pop_back();
    // Settings leave before the length message: their own readers reject a value that does not
    // fit.
    if (setting != nullptr) {
        (this->*(setting->read))(value, column == 0 ? 1 : column);
        return true;
    }
    if (tooLong)
        Error(column, std::u16string(field->name) + u"太长（最多 " + NumberText(MAX_HEADER_TEXT) + u" 个字）");
    // A text that is too long is reported and still stored, cut to the limit.
    result_.melody.header.*(field->field) = ToUtf16(value);
    return true;
}

void ShorthandReader::ReadDiagrams(std::u32string_view value, int column) {
    for (const DiagramsWord& word : DIAGRAMS_WORDS)
        if (value == word.text) {
            result_.melody.header.chordDiagrams = word.diagrams;
            return;
        }
    Error(column, u"无法识别的和弦图" + Quote(Utf16ToUtf8(ToUtf16(value))) + u"（例如 diagrams=guitar 或 和弦图=吉他）");
}

void ShorthandReader::ReadCapo(std::u32string_view value, int column) {
    // The length test comes before the conversion, so DigitsValue sees at most two digits here.
    if (!IsDigits(value) || value.size() > 2 || DigitsValue(value) > MAX_CAPO)
        return Error(column, u"变调夹应在 0 到 " + NumberText(MAX_CAPO) + u" 品之间：" + Quote(Utf16ToUtf8(ToUtf16(value))));
    result_.melody.header.capo = DigitsValue(value);
}

// "L: …" (or "H: …", as jianpu-ly writes Chinese lyrics); false when the line is not one.
bool ShorthandReader::ReadLyricLine(std::string_view line) {
    Utf8Cursor cursor(line);
    CodePoint p, colon;
    while (cursor.Peek(p) && p.valid && IsSeparator(p.value)) cursor.Next(p);
    if (!cursor.Next(p) || !p.valid) return false;
    const char32_t letter = FoldToAscii(p.value);
    if ((letter != U'L' && letter != U'H') || !cursor.Next(colon) || !colon.valid || FoldToAscii(colon.value) != U':')
        return false;
    const int column = p.column;
    // Returns true although nothing is stored: the line is a lyric line, and false would send it
    // on to be read as music.
    if (result_.melody.verses.size() >= MAX_VERSES) {
        Error(column, u"歌词最多 " + NumberText(MAX_VERSES) + u" 段");
        return true;
    }
    const std::size_t offset = cursor.Offset();
    // Adds to verses and versePositions together, so the same index means the same verse in both.
    // The verse text starts one column after the colon.
    result_.melody.verses.push_back(
        ReadVerse(line.substr(offset), line_, colon.column + 1, MAX_EVENTS, diagnostics_));
    result_.versePositions.push_back({line_, column});
    return true;
}

void ShorthandReader::ReadMusicLine(std::string_view line) {
    MusicLexer lexer(line, line_, diagnostics_);
    Token token;
    while (!stopped_ && !diagnostics_.Full() && lexer.Next(token)) Dispatch(token);
}

void ShorthandReader::Dispatch(const Token& token) {
    const std::u32string& t = token.text;
    // Read and cleared at once, so "@1/8" is accepted just for the token directly after a chord
    // name. OnChord sets the flag again when it runs.
    const bool afterChord = std::exchange(chordTakesOffset_, false);
    if (graceOpen_) {
        // The group may be spread over several tokens, as in "g[1 2]". A token that cannot
        // continue it, such as a bar line or a quoted text, is taken as proof of a missing
        // bracket: the group is closed and the token is then handled in the usual way.
        const bool content = !token.quoted && (t.front() == U']' || (t.front() >= U'0' && t.front() <= U'7') ||
                                               std::u32string_view(U"#bnqsdcxX").find(t.front()) != std::u32string_view::npos);
        if (content) return OnGraceContent(token);
        Error(graceOpen_->column, u"倚音括号「g[」没有闭合：缺少「]」");
        graceOpen_.reset();
    }
    const bool isBar = std::any_of(BAR_TOKENS.begin(), BAR_TOKENS.end(), [&t](const BarToken& bar) { return t == bar.text; });
    // Any token but a bar line after "0*4" is an error, though the token itself is still handled
    // below.
    if (restBarsOpen_ && !isBar) {
        Error(restBarsOpen_->column, u"「0*」的整小节休止应独占一小节：后面应是小节线");
        restBarsOpen_.reset();
    }
    if (token.quoted) return OnQuoted(token);
    if (t.front() == U'@' && afterChord) return OnChordOffset(token);
    if (isBar) return OnBar(token);
    if (t.starts_with(REST_BARS_MARK)) return OnRestBars(token);
    if (t == U"-" || t == U"~" || t == U"(" || t == U")" || t == U"]") return OnSymbol(token);
    if (t.front() == U'\\') return OnCommand(token);
    if (t.starts_with(U"1=")) return OnKey(token);
    if (t.starts_with(U"4=")) return OnTempo(token);
    for (const std::u32string_view free : FREE_TIME_TOKENS)
        if (t == free) return OnFreeTime(token);
    // Digits are required on both sides of the first slash: "3/4" is a time signature, while "3/"
    // and "3//" fall through to OnNote as underlined notes. This test must therefore stay ahead of
    // OnNote.
    if (const std::size_t slash = t.find(U'/');
        slash != std::u32string::npos && IsDigits(std::u32string_view(t).substr(0, slash)) &&
        IsDigits(std::u32string_view(t).substr(slash + 1)))
        return OnTime(token);
    if (t.starts_with(U"g[")) return OnGraceOpen(token, false);
    if (t.starts_with(U"a[")) return OnGraceOpen(token, true);
    if (t.front() == U'[') return OnEndingOpen(token, std::u32string_view(t).substr(1));
    // Requires digits before the bracket, or two numbers around a colon, so "3[" and "5:3[" open a
    // tuplet and other words with a bracket go on to OnNote.
    if (const std::size_t bracket = t.find(U'['); bracket != std::u32string::npos && bracket > 0) {
        const std::u32string_view figures = std::u32string_view(t).substr(0, bracket);
        const std::size_t colon = figures.find(U':');
        if (IsDigits(figures.substr(0, colon)) && (colon == std::u32string_view::npos || IsDigits(figures.substr(colon + 1))))
            return OnTupletOpen(token);
    }
    OnNote(token);
}

Token ShorthandReader::Rest(const Token& token, std::size_t from) const {
    Token rest;
    rest.text = token.text.substr(from);
    // The raw bytes of the rest: the shorthand's marks are all one byte each once folded,
    // but a full-width mark takes three; count back from the end instead.
    std::size_t bytes = 0, points = 0;
    // Counts bytes that are not UTF-8 continuation bytes until there are as many as characters in
    // the rest. For "g［12" cut at 2 the rest is "12": two points, two bytes, and the three bytes
    // of the full-width bracket stay in front. This works because folding maps one code point to
    // one.
    for (std::size_t i = token.raw.size(); i > 0 && points < rest.text.size(); --i) {
        ++bytes;
        if ((static_cast<unsigned char>(token.raw[i - 1]) & 0xC0) != 0x80) ++points;
    }
    rest.raw = token.raw.substr(token.raw.size() - bytes);
    rest.column = token.column + static_cast<int>(from);
    return rest;
}

bool ShorthandReader::Push(Event event, int column) {
    // Appends the event and its position as a pair, so both vectors have equal length and share
    // indices. At the limit it reports, sets stopped_ to end the reading of music, and returns
    // false; handlers that go on to use the new event must return then.
    if (result_.melody.events.size() >= MAX_EVENTS) {
        Error(column, u"乐曲太长：音符和记号超过 " + NumberText(MAX_EVENTS) + u" 个，后面的内容没有读入");
        stopped_ = true;
        return false;
    }
    result_.melody.events.push_back(std::move(event));
    result_.eventPositions.push_back({line_, column});
    return true;
}

Note* ShorthandReader::LastNote(int column, std::u16string_view what) {
    if (!lastNote_) {
        Error(column, u"「" + std::u16string(what) + u"」前面没有音符");
        return nullptr;
    }
    // The pointer is good until the next Push, which may move the events. Rests count as notes
    // here, so callers that do not accept a rest test for it themselves.
    return &std::get<Note>(result_.melody.events[*lastNote_]);
}

void ShorthandReader::OnQuoted(const Token& token) {
    const char32_t kind = token.text.front();
    const std::size_t skip = kind == U'"' ? 1 : 2;
    // Strips the marks and both quotes: ^"rit." has 7 characters, so 7 - 2 - 1 = 4 remain from
    // index 2, giving rit. itself.
    const std::u32string_view inner = std::u32string_view(token.text).substr(skip, token.text.size() - skip - 1);
    if (kind == U'"') return OnChord(token, inner);
    if (kind == U'[') return OnEndingOpen(token, inner);
    if (inner.size() > MAX_NOTE_TEXT)
        return Error(token.column, u"音符上下的文字太长（最多 " + NumberText(MAX_NOTE_TEXT) + u" 个字）");
    Note* note = LastNote(token.column, kind == U'^' ? u"^\"…\"" : u"_\"…\"");
    if (note == nullptr) return;
    (kind == U'^' ? note->textAbove : note->textBelow) = ToUtf16(inner);
}

// "G7": a chord name over the next note or dash, at its start unless "@…" follows.
void ShorthandReader::OnChord(const Token& token, std::u32string_view name) {
    if (name.empty()) return Error(token.column, u"和弦名是空的：「\"\"」");
    if (name.size() > MAX_CHORD_TEXT)
        return Error(token.column, u"和弦名太长（最多 " + NumberText(MAX_CHORD_TEXT) + u" 个字符）");
    // The offset starts as 0/1, the start of the note, and OnChordOffset may replace it. The line
    // is kept too, because the note that takes the chord can stand on a later line.
    chords_.push_back({{ParseChordSymbol(ToUtf16(name)), {0, 1}}, {line_, token.column}});
    chordTakesOffset_ = true;
}

// "@1/8" right after a chord name: the chord comes that long after its note's start.
void ShorthandReader::OnChordOffset(const Token& token) {
    const std::u32string_view t = std::u32string_view(token.text).substr(1);
    const std::size_t slash = t.find(U'/');
    const std::u32string_view num = t.substr(0, slash);
    const std::u32string_view den = slash == std::u32string_view::npos ? std::u32string_view{} : t.substr(slash + 1);
    // Lengths are tested before the values are computed. A zero numerator is refused as well: a
    // chord at the start of its note is written without "@".
    const bool ok = IsDigits(num) && IsDigits(den) && num.size() <= 4 && den.size() <= 4 && DigitsValue(den) > 0 &&
                    DigitsValue(num) > 0;
    if (!ok) return Error(token.column, u"无法识别的和弦位置" + Quote(token.raw) + u"（例如 \"G\"@1/8：音符开始后八分音符的时值）");
    if (std::optional<Fraction> offset = MakeFraction(DigitsValue(num), DigitsValue(den)))
        chords_.back().chord.offset = *offset;
}

// The chords waiting, in time order whatever order they were written in; of two at one
// time the later written stays.
std::vector<TimedChord> ShorthandReader::TakeChords() {
    // The sort has to be stable, since equal offsets must keep their written order for the loop
    // below to let the last one win. With "C" "G" 5 both offsets are 0: C gets a warning and the
    // note receives G.
    std::stable_sort(chords_.begin(), chords_.end(), [](const PendingChord& a, const PendingChord& b) {
        return Compare(a.chord.offset, b.chord.offset) < 0;
    });
    std::vector<TimedChord> taken;
    for (std::size_t i = 0; i < chords_.size(); ++i) {
        const PendingChord& pending = chords_[i];
        if (i + 1 < chords_.size() && chords_[i + 1].chord.offset == pending.chord.offset) {
            diagnostics_.Warning(pending.at.line, pending.at.column,
                                 u"和弦名「" + ChordText(pending.chord.symbol) + u"」后面没有音符，已被后一个和弦名取代");
            continue;
        }
        taken.push_back(pending.chord);
    }
    chords_.clear();
    return taken;
}

// "[1." or ["1, 2": an ending (volta) begins with the next note, up to its "]".
void ShorthandReader::OnEndingOpen(const Token& token, std::u32string_view label) {
    if (ending_) return Error(token.column, u"反复结尾不能嵌套：前一个「[」还没有用「]」结束");
    if (!tuplets_.empty()) return Error(token.column, u"连音括号中不能开始反复结尾「[」");
    if (label.size() > MAX_ENDING_LABEL) return Error(token.column, u"反复结尾的标记太长（最多 " + NumberText(MAX_ENDING_LABEL) + u" 个字符）");
    // The ending counts as open only once its start event is stored, so a start refused at the
    // event limit leaves no open ending behind.
    if (!Push(VoltaStart{ToUtf16(label)}, token.column)) return;
    ending_ = SourcePosition{line_, token.column};
}

void ShorthandReader::OnBar(const Token& token) {
    BarKind kind = BarKind::Single;
    for (const BarToken& bar : BAR_TOKENS)
        if (token.text == bar.text) kind = bar.kind;
    GracesWithoutNote();
    // The bar line is dropped and the tuplet stays open, so its "]" further on still finds a
    // partner.
    if (!tuplets_.empty()) {
        Error(token.column, u"连音括号中不能有小节线");
        return;
    }
    started_ = true;
    barHasMusic_ = false;
    restBarsOpen_.reset();
    if (!Push(Bar{kind}, token.column)) return;
    // A \break written in the middle of a bar was held back until now; its event has to follow the
    // bar line.
    if (breakWaiting_) {
        breakWaiting_ = false;
        Push(LineBreak{}, token.column);
    }
}

void ShorthandReader::GracesWithoutNote() {
    if (!gracesWaiting_) return;
    Error(gracesWaiting_->column, u"倚音后面没有音符");
    gracesWaiting_.reset();
}

void ShorthandReader::OnSymbol(const Token& token) {
    switch (token.text.front()) {
    case U'-': {
        // A dash lengthens the last note, so it cannot be what waiting grace notes lead to, and it
        // is refused inside tuplets. After a rest it is stored all the same, with a warning.
        if (gracesWaiting_) return Error(token.column, u"倚音后面应是音符，不是「-」");
        if (!tuplets_.empty()) return Error(token.column, u"连音括号中不能有延长线「-」");
        const Note* note = LastNote(token.column, u"-");
        if (note == nullptr) return;
        if (!note->unpitched && note->degree == 0)
            Warning(token.column, u"休止符的延长不用「-」，每拍写一个「0」；已按「0」排出");
        // Chord names written before a dash go to the dash and change the harmony while the note
        // is held.
        Push(Dash{TakeChords()}, token.column);
        barHasMusic_ = true;
        return;
    }
    case U'~': return Tie(token.column);
    case U'(':
        // Slur marks follow the note they belong to: in "1 ( 2 )" the slur starts on 1 and ends on
        // 2.
        if (lastNote_) SlurStart(token.column, *lastNote_);
        else LastNote(token.column, u"(");
        return;
    case U')':
        if (lastNote_) SlurEnd(token.column, *lastNote_);
        else Error(token.column, u"多余的「)」：前面没有开始的连线「(」");
        return;
    default: return CloseBracket(token.column);
    }
}

void ShorthandReader::OnCommand(const Token& token) {
    for (const JumpToken& jump : JUMP_TOKENS)
        if (token.text == jump.text) {
            Push(Jump{jump.kind}, token.column);
            return;
        }
    for (const CommandToken& entry : COMMANDS) {
        if (token.text != entry.text) continue;
        if (entry.command == Command::Break) {
            const auto& events = result_.melody.events;
            // A second \break directly after a stored one adds nothing. Right after a bar line the
            // break is stored at once; otherwise it waits for OnBar.
            if (!events.empty() && std::holds_alternative<LineBreak>(events.back())) return;
            if (!events.empty() && std::holds_alternative<Bar>(events.back()))
                Push(LineBreak{}, token.column);
            else
                breakWaiting_ = true;
            return;
        }
        Note* note = LastNote(token.column, Utf8ToUtf16(token.raw));
        if (note == nullptr) return;
        (entry.command == Command::Fermata ? note->fermata : note->breathAfter) = true;
        return;
    }
    Error(token.column, u"无法识别的命令" + Quote(token.raw));
}

// "1=bE", and in the song's first key the octave of its unmarked 1 when it is not octave 4
// ("1=bE5": the unmarked 1 is the E♭ above the one over middle C).
void ShorthandReader::OnKey(const Token& token) {
    std::u32string_view text = std::u32string_view(token.text).substr(2);
    std::optional<int> octave;
    // For "1=bE5" the 5 is taken off as the octave and "bE" is left for ReadKey. No key name ends
    // in a digit, so the split is unambiguous.
    if (!text.empty() && text.back() >= U'0' && text.back() <= U'9') {
        octave = static_cast<int>(text.back() - U'0');
        text.remove_suffix(1);
    }
    const std::optional<Key> key = ReadKey(text);
    // "1=C4/4": the time signature glued to the key.
    if (!key && token.text.find(U'/') != std::u32string::npos)
        return Error(token.column, Quote(token.raw) + u"：调号和拍号之间要有空格");
    if (!key) return Error(token.column, u"无法识别的调号" + Quote(token.raw) + u"（例如 1=C、1=bB、1=F#）");
    if (octave && started_) return Error(token.column, u"只有乐曲开头的调号可以写八度（例如 1=C5）：" + Quote(token.raw));
    if (octave && (*octave < MIN_REFERENCE_OCTAVE || *octave > MAX_REFERENCE_OCTAVE))
        return Error(token.column, u"调号的八度应在 " + NumberText(MIN_REFERENCE_OCTAVE) + u" 到 " +
                                       NumberText(MAX_REFERENCE_OCTAVE) + u" 之间：" + Quote(token.raw));
    // Before the first note or bar a key goes into the header, and a later one there replaces it;
    // afterwards it becomes an event in the song. Tempo and time follow the same rule.
    if (!started_) {
        result_.melody.header.key = *key;
        if (octave) result_.melody.header.referenceOctave = *octave;
    } else {
        Push(KeyChange{*key}, token.column);
    }
}

void ShorthandReader::OnTempo(const Token& token) {
    const std::u32string_view digits = std::u32string_view(token.text).substr(2);
    if (!IsDigits(digits) || digits.size() > 4 || DigitsValue(digits) == 0)
        return Error(token.column, u"无法识别的速度" + Quote(token.raw) + u"（例如 4=96）");
    const int tempo = DigitsValue(digits);
    if (!started_)
        result_.melody.header.tempo = tempo;
    else
        Push(TempoChange{tempo}, token.column);
}

void ShorthandReader::OnTime(const Token& token) {
    const std::size_t slash = token.text.find(U'/');
    const std::u32string_view upper = std::u32string_view(token.text).substr(0, slash);
    const std::u32string_view lower = std::u32string_view(token.text).substr(slash + 1);
    // A number of more than two digits becomes 0, so "100/4" fails the test below. Zero beats are
    // refused separately, whatever IsValidTime says of them; free time has its own tokens.
    const int beats = upper.size() <= 2 ? DigitsValue(upper) : 0;
    const int beatType = lower.size() <= 2 ? DigitsValue(lower) : 0;
    if (!IsValidTime(TimeSignature{beats, beatType}) || beats == 0)
        return Error(token.column, u"无法识别的拍号" + Quote(token.raw) + u"（例如 4/4、3/4、6/8）");
    SetTime(TimeSignature{beats, beatType}, token.column);
}

void ShorthandReader::OnFreeTime(const Token& token) { SetTime(FREE_TIME, token.column); }

void ShorthandReader::SetTime(const TimeSignature& time, int column) {
    // Updated in both cases, since rest bars need the time in force whether it came from the
    // header or from a change.
    time_ = time;
    if (!started_)
        result_.melody.header.time = time;
    else
        Push(TimeChange{time}, column);
}

// "g[…]" before the note the grace notes lead to, "a[…]" after the note they follow.
void ShorthandReader::OnGraceOpen(const Token& token, bool after) {
    if (after) {
        if (LastNote(token.column, u"a[") == nullptr) return;
        GracesWithoutNote();
    } else if (gracesWaiting_) {
        Error(gracesWaiting_->column, u"倚音后面没有音符");
    }
    graceOpen_ = SourcePosition{line_, token.column};
    graceAfter_ = after;
    // A group before its note now waits for that note; a group after its note has one already.
    // Dropping this for "a[" would make the next bar line report grace notes without a note.
    gracesWaiting_ = after ? std::nullopt : graceOpen_;
    graceCount_ = 0;
    lastGrace_.reset();
    // In "g[12]3" the part after the bracket, "12]3", is read from here with its column moved on
    // by two.
    if (token.text.size() > 2) OnGraceContent(Rest(token, 2));
}

// Notes packed inside g[…] or a[…], up to the closing bracket, each perhaps with a glued
// slur mark; what follows the bracket in the same token is read as a token of its own
// ("g[12]3").
void ShorthandReader::OnGraceContent(const Token& token) {
    const std::u32string& t = token.text;
    std::size_t pos = 0;
    while (pos < t.size()) {
        if (t[pos] == U']') {
            // Must be cleared before Dispatch, which would otherwise take the "3" of "g[12]3" for
            // another grace note. The recursion is bounded, as each step passes on a shorter piece
            // of one token.
            graceOpen_.reset();
            if (pos + 1 < t.size()) Dispatch(Rest(token, pos + 1));
            return;
        }
        const int column = token.column + static_cast<int>(pos);
        // The slur marks join the grace note just stored. Without one in this group the mark goes
        // to ReadNoteWord, which reports it as not a note.
        if ((t[pos] == U'(' || t[pos] == U')') && lastGrace_) {
            t[pos] == U'(' ? SlurStart(column, *lastGrace_) : SlurEnd(column, *lastGrace_);
            ++pos;
            continue;
        }
        const std::size_t start = pos;
        // Reads one note and moves `pos` past it, so the `continue` statements below still make
        // progress.
        NoteWordResult read = ReadNoteWord(t, pos, false);
        if (read.error != NoteWordError::None) {
            const std::u16string why = read.error == NoteWordError::NotANote ? u"无法识别" : NoteWordMessage(read.error);
            Error(token.column + static_cast<int>(start), u"倚音" + Quote(token.raw) + u"：" + why);
            graceOpen_.reset();
            return;
        }
        if (!read.word.note.unpitched && read.word.note.degree == 0) {
            Error(column, u"倚音不能是休止符");
            continue;
        }
        if (++graceCount_ > static_cast<int>(MAX_GRACES)) {
            // Reported for the first note beyond the limit only; further ones are dropped
            // silently, and reading goes on so that the bracket is found.
            if (graceCount_ == static_cast<int>(MAX_GRACES) + 1)
                Error(column, (graceAfter_ ? u"一个音符后的倚音最多 " : u"一个音符前的倚音最多 ") + NumberText(MAX_GRACES) + u" 个");
            continue;
        }
        Note note = read.word.note;
        note.grace = true;
        note.graceAfter = graceAfter_;
        // Grace notes are 16ths unless their marks say otherwise.
        if (!read.word.durationGiven) note.written = {1, 16};
        if (!Push(note, column)) return;
        lastGrace_ = result_.melody.events.size() - 1;
    }
}

// "3[": a triplet; "5:3[": five notes in the time of three of their written type.
void ShorthandReader::OnTupletOpen(const Token& token) {
    const std::size_t bracket = token.text.find(U'[');
    const std::u32string_view figures = std::u32string_view(token.text).substr(0, bracket);
    const std::size_t colon = figures.find(U':');
    const std::u32string_view number = figures.substr(0, colon);
    // Numbers longer than two digits become 0 and fail the range test.
    const int n = number.size() <= 2 ? DigitsValue(number) : 0;
    if (n < 2 || n > MAX_TUPLET)
        return Error(token.column, u"连音的数字应在 2 到 " + NumberText(MAX_TUPLET) + u" 之间：" + Quote(token.raw));
    int inSpaceOf = DefaultInSpaceOf(n);
    if (colon != std::u32string_view::npos) {
        const std::u32string_view normal = figures.substr(colon + 1);
        // In "5:3[" the figures are "5:3", so n is 5 and this is 3, replacing the default for 5.
        inSpaceOf = normal.size() <= 2 ? DigitsValue(normal) : 0;
        if (inSpaceOf < 1 || inSpaceOf > MAX_TUPLET)
            return Error(token.column, u"连音比例的第二个数应在 1 到 " + NumberText(MAX_TUPLET) + u" 之间：" + Quote(token.raw));
    }
    if (tuplets_.size() >= MAX_TUPLET_DEPTH)
        return Error(token.column, u"连音最多嵌套 " + NumberText(MAX_TUPLET_DEPTH) + u" 层");
    if (!Push(TupletStart{n, inSpaceOf}, token.column)) return;
    tuplets_.push_back({SourcePosition{line_, token.column}, 0});
    // The rest of the token is dispatched like a token of its own: "3[q1" opens the tuplet and
    // then reads "q1". The opening must be on the stack by then, so that the note is counted.
    if (bracket + 1 < token.text.size()) Dispatch(Rest(token, bracket + 1));
}

// "0*4": four bars of rest, a bar of their own; the bar lines between them are plain.
void ShorthandReader::OnRestBars(const Token& token) {
    const std::u32string_view count = std::u32string_view(token.text).substr(REST_BARS_MARK.size());
    const int bars = IsDigits(count) && count.size() <= 3 ? DigitsValue(count) : 0;
    if (bars < 1 || bars > MAX_REST_BARS)
        return Error(token.column, u"整小节休止的小节数应在 1 到 " + NumberText(MAX_REST_BARS) + u" 之间：" + Quote(token.raw));
    const std::vector<Note> rests = WholeBarRests(time_);
    if (rests.empty()) return Error(token.column, u"散板没有整小节，不能写" + Quote(token.raw));
    // The rests fill whole bars, so nothing may come before them in the bar and nothing may be
    // waiting for a note. Refusing a waiting tie also protects AddNote, which relies on lastNote_
    // still being the note the tie started from.
    if (barHasMusic_ || !chords_.empty() || gracesWaiting_ || !tuplets_.empty() || tie_)
        return Error(token.column, Quote(token.raw) + u"的整小节休止应独占一小节（前面不能有音符、和弦名、倚音、连音或延音线）");
    for (int bar = 0; bar < bars; ++bar) {
        // Bar lines go between the rest bars: "0*4" makes four groups of rests and three bar
        // lines, and the fourth is the one written after the token.
        if (bar > 0 && !Push(Bar{BarKind::Single}, token.column)) return;
        for (const Note& rest : rests) {
            if (!Push(rest, token.column)) return;
            lastNote_ = result_.melody.events.size() - 1;
        }
    }
    started_ = true;
    barHasMusic_ = true;
    restBarsOpen_ = SourcePosition{line_, token.column};
}

void ShorthandReader::OnNote(const Token& token) {
    std::size_t pos = 0;
    NoteWordResult read = ReadNoteWord(token.text, pos, true);
    if (read.error != NoteWordError::None && read.error != NoteWordError::NotANote)
        return Error(token.column, Quote(token.raw) + u"：" + NoteWordMessage(read.error));
    // A note followed by anything unread is refused whole: "5|" reads the 5, stops at position 1
    // of 2, and gets the hint about spaces around the bar line.
    if (read.error == NoteWordError::NotANote || pos != token.text.size()) {
        // A mark glued to a note is the commonest slip: say so, not only that it is unknown.
        for (const GluedMark& glued : GLUED_MARKS)
            if (token.text.find(glued.mark) != std::u32string::npos)
                return Error(token.column, Quote(token.raw) + u"：" + std::u16string(glued.what) + u"两边要有空格");
        return Error(token.column, u"无法识别的记号" + Quote(token.raw));
    }
    AddNote(std::move(read.word), token.column);
}

void ShorthandReader::AddNote(NoteWord word, int column) {
    Note note = word.note;
    const bool rest = !note.unpitched && note.degree == 0;
    note.chords = TakeChords();
    if (tie_) {
        // Safe to dereference, because Tie sets tie_ only when there is a last note. The reference
        // must not be used after the Push below.
        const Note& from = std::get<Note>(result_.melody.events[*lastNote_]);
        if (rest)
            Error(tie_->column, u"延音线「~」不能连到休止符");
        else if (from.degree != note.degree || from.octave != note.octave || from.unpitched != note.unpitched)
            diagnostics_.Warning(tie_->line, tie_->column, u"延音线两端的音高不同");
        tie_.reset();
    }
    if (!Push(note, column)) return;
    lastNote_ = result_.melody.events.size() - 1;
    barHasMusic_ = true;
    gracesWaiting_.reset();
    started_ = true;
    // A note counts for each open level, so a tuplet holding just an inner tuplet with notes is
    // not called empty. The count comes before the brackets are closed, which lets "q3]" count its
    // own note.
    for (OpenTuplet& tuplet : tuplets_) ++tuplet.notes;
    // Ends come before starts, so one note can finish a slur and begin the next, as 2 does in "1(
    // 2)( 3)". The other way round, SlurEnd would meet the slur just started on this note and
    // report it.
    for (int i = 0; i < word.slurEnds; ++i) SlurEnd(column, *lastNote_);
    for (int i = 0; i < word.slurStarts; ++i) SlurStart(column, *lastNote_);
    // Comes after lastNote_ has moved on, because Tie marks the last note.
    if (word.tie) Tie(column);
    for (int i = 0; i < word.tupletCloses; ++i) CloseBracket(column);
}

void ShorthandReader::Tie(int column) {
    Note* note = LastNote(column, u"~");
    if (note == nullptr) return;
    if (!note->unpitched && note->degree == 0) return Error(column, u"休止符不能加延音线「~」");
    note->tieToNext = true;
    tie_ = SourcePosition{line_, column};
}

// Slurs nest (a phrase over a slurred pair); one note starts and ends at most one each.
void ShorthandReader::SlurStart(int column, std::size_t event) {
    Note& note = std::get<Note>(result_.melody.events[event]);
    if (note.slurStart) return Error(column, u"一个音符上只能开始一条连线");
    note.slurStart = true;
    slurs_.push_back({SourcePosition{line_, column}, event});
}

void ShorthandReader::SlurEnd(int column, std::size_t event) {
    if (slurs_.empty()) return Error(column, u"多余的「)」：前面没有开始的连线「(」");
    Note& note = std::get<Note>(result_.melody.events[event]);
    if (slurs_.back().event == event) {
        // Dropped whole, so that the same mistake is not reported again as an open slur.
        note.slurStart = false;
        slurs_.pop_back();
        return Error(column, u"连线的起点和终点是同一个音符");
    }
    // A ")" after grace notes ends on the note before them, which the slur may not reach back to.
    if (event < slurs_.back().event) return Error(column, u"连线的终点在起点之前：「)」应写在后面的音符上");
    if (note.slurEnd) return Error(column, u"一个音符上只能结束一条连线");
    note.slurEnd = true;
    slurs_.pop_back();
}

// "]" closes the innermost open tuplet, else the open ending.
void ShorthandReader::CloseBracket(int column) {
    // Endings cannot start inside a tuplet, so an open tuplet is the newer of the two and must
    // close first. An empty tuplet is reported but still gets its end event, which keeps starts
    // and ends paired.
    if (!tuplets_.empty()) {
        if (tuplets_.back().notes == 0) Error(tuplets_.back().at.column, u"连音括号中没有音符");
        tuplets_.pop_back();
        Push(TupletEnd{}, column);
        return;
    }
    if (ending_) {
        ending_.reset();
        Push(VoltaEnd{}, column);
        return;
    }
    Error(column, u"多余的「]」：前面没有开始的连音括号或反复结尾");
}

void ShorthandReader::Finish() {
    // Uses the stored line of each opening, since line_ is at the last line read by now.
    const auto at = [this](const SourcePosition& p, std::u16string message) {
        diagnostics_.Error(p.line, p.column, std::move(message));
    };
    // An open "g[" has set gracesWaiting_ as well; the `else` keeps that from giving two messages
    // for one mistake.
    if (graceOpen_) at(*graceOpen_, u"倚音括号「g[」没有闭合：缺少「]」");
    else if (gracesWaiting_) at(*gracesWaiting_, u"倚音后面没有音符");
    // Reports the innermost open tuplet, and below it the innermost open slur, so a nest left open
    // gives one message.
    if (!tuplets_.empty()) at(tuplets_.back().at, u"连音括号没有闭合：缺少「]」");
    if (!slurs_.empty()) at(slurs_.back().at, u"连线没有结束：缺少「)」");
    if (tie_) at(*tie_, u"延音线「~」后面没有音符");
    // An ending left open runs to the end of the song, as a last ending may.
    for (const PendingChord& pending : chords_)
        diagnostics_.Warning(pending.at.line, pending.at.column, u"和弦名「" + ChordText(pending.chord.symbol) + u"」后面没有音符");
}

}  // namespace

// A new reader for each call, so nothing carries over from one song to the next.
ShorthandResult ReadShorthand(std::string_view utf8) { return ShorthandReader{}.Read(utf8); }

}  // namespace tonvela::shorthand
