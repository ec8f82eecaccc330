// The shorthand reader: classifies each line (header, lyrics, comment, music) and turns the
// tokens of music lines into melody events, keeping the state that joins tokens: the last
// note (which ties, slurs, dashes and marks after it refer to), open slurs, tuplets and
// grace groups, a chord name waiting for its note.
#include <array>
#include <optional>
#include <string>

#include "melody/CharClass.h"
#include "shorthand/LyricLine.h"
#include "shorthand/MelodyChecks.h"
#include "shorthand/MusicLexer.h"
#include "shorthand/NoteWord.h"
#include "shorthand/Shorthand.h"
#include "melody/Utf8Cursor.h"

namespace tonvela::shorthand {

using namespace melody;

namespace {

constexpr std::size_t MAX_HEADER_TEXT = 100;
constexpr std::size_t MAX_CHORD = 16;
constexpr std::size_t MAX_NOTE_TEXT = 40;
constexpr int MAX_TUPLET = 32;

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

struct BarToken {
    std::u32string_view text;
    BarKind kind;
};

constexpr std::array<BarToken, 10> BAR_TOKENS{{
    {U"|", BarKind::Single},
    {U"||", BarKind::Double},
    {U"|.", BarKind::Final},
    {U"|]", BarKind::Final},
    {U"|:", BarKind::RepeatStart},
    {U"||:", BarKind::RepeatStart},
    {U":|", BarKind::RepeatEnd},
    {U":||", BarKind::RepeatEnd},
    {U":|:", BarKind::RepeatBoth},
    {U":||:", BarKind::RepeatBoth},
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

// How many notes of the written type a tuplet of `n` takes the time of.
int InSpaceOf(int n) {
    if (n == 2 || n == 4) return 3;
    int power = 1;
    while (power * 2 < n) power *= 2;
    return power;
}

bool IsDigits(std::u32string_view s) {
    if (s.empty()) return false;
    for (char32_t c : s)
        if (c < U'0' || c > U'9') return false;
    return true;
}

// The value of a short run of digits (callers keep it short).
int DigitsValue(std::u32string_view s) {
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

// "C", "#F", "F#", "bB", "Bb" after "1=".
std::optional<Key> ReadKey(std::u32string_view s) {
    if (s.size() == 1) {
        if (auto letter = LetterOf(s[0])) return Key{*letter, 0};
    } else if (s.size() == 2) {
        if (auto alter = AccidentalOf(s[0]); alter && LetterOf(s[1])) return Key{*LetterOf(s[1]), *alter};
        if (auto letter = LetterOf(s[0]); letter && AccidentalOf(s[1])) return Key{*letter, *AccidentalOf(s[1])};
    }
    return std::nullopt;
}

std::u16string Quote(std::string_view raw) {
    // Appended step by step: GCC's -Wrestrict misreads `literal + string&&` when optimising.
    std::u16string text(u"「");
    text += Utf8ToUtf16(raw);
    text += u"」";
    return text;
}

class ShorthandReader {
public:
    ShorthandResult Read(std::string_view text);

private:

    void ReadLine(std::string_view line);
    bool ReadHeaderLine(std::string_view line);
    bool ReadLyricLine(std::string_view line);
    void ReadMusicLine(std::string_view line);
    void Dispatch(const Token& token);
    void Finish();

    // Token handlers.
    void OnQuoted(const Token& token);
    void OnBar(const Token& token);
    void OnSymbol(const Token& token);
    void OnCommand(const Token& token);
    void OnKey(const Token& token);
    void OnTempo(const Token& token);
    void OnTime(const Token& token);
    void OnGraceOpen(const Token& token);
    void OnGraceContent(const Token& token);
    void OnTupletOpen(const Token& token);
    void OnNote(const Token& token);

    // What the handlers share.
    void AddNote(NoteWord word, int column);
    void Tie(int column);
    void SlurStart(int column);
    void SlurEnd(int column);
    void CloseTuplet(int column);
    Note* LastNote(int column, std::u16string_view what);
    bool Push(Event event, int column);
    void Error(int column, std::u16string message) { diagnostics_.Error(line_, column, std::move(message)); }
    void Warning(int column, std::u16string message) { diagnostics_.Warning(line_, column, std::move(message)); }
    // A token that starts with a recognised part followed by more: the rest as a token.
    Token Rest(const Token& token, std::size_t from) const;

    ShorthandResult result_;
    DiagnosticList diagnostics_;
    int line_ = 0;
    bool started_ = false;             // a note or bar has been read: key/time/tempo are changes
    bool stopped_ = false;             // the event limit was reached
    std::optional<std::size_t> lastNote_;
    std::optional<SourcePosition> tie_;
    std::optional<SourcePosition> slur_;
    std::size_t slurStartEvent_ = 0;
    std::optional<SourcePosition> tuplet_;
    int tupletNotes_ = 0;
    std::optional<SourcePosition> graceOpen_;
    std::optional<SourcePosition> gracesWaiting_;   // grace notes read, their main note not yet
    int graceCount_ = 0;                            // of the open grace group
    std::u16string chord_;
    std::optional<SourcePosition> chordAt_;
    bool breakWaiting_ = false;
};

ShorthandResult ShorthandReader::Read(std::string_view text) {
    constexpr std::string_view BOM = "\xEF\xBB\xBF";
    if (text.starts_with(BOM)) text.remove_prefix(BOM.size());
    std::size_t begin = 0;
    while (begin <= text.size() && !diagnostics_.Full()) {
        std::size_t end = text.find_first_of("\r\n", begin);
        if (end == std::string_view::npos) end = text.size();
        ++line_;
        ReadLine(text.substr(begin, end - begin));
        if (end == text.size()) break;
        begin = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
    }
    Finish();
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
    if (!p.valid || FoldToAscii(p.value) != U'=') return false;
    while (!key.empty() && IsSeparator(key.back())) key.pop_back();
    const HeaderField* field = nullptr;
    for (const HeaderField& f : HEADER_FIELDS)
        if (key == f.key || key == f.alias) field = &f;
    if (field == nullptr) return false;

    std::u32string value;
    int column = 0;
    bool tooLong = false;
    while (cursor.Next(p)) {
        if (ReportBadCharacter(p, line_, diagnostics_)) continue;
        if (value.empty() && IsSeparator(p.value)) continue;
        if (column == 0) column = p.column;
        if (value.size() < MAX_HEADER_TEXT) value.push_back(p.value);
        else tooLong = true;
    }
    while (!value.empty() && IsSeparator(value.back())) value.pop_back();
    if (tooLong)
        Error(column, std::u16string(field->name) + u"太长（最多 " + NumberText(MAX_HEADER_TEXT) + u" 个字）");
    result_.melody.header.*(field->field) = ToUtf16(value);
    return true;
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
    if (result_.melody.verses.size() >= MAX_VERSES) {
        Error(column, u"歌词最多 " + NumberText(MAX_VERSES) + u" 段");
        return true;
    }
    const std::size_t offset = cursor.Offset();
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
    if (graceOpen_) {
        const bool content = !token.quoted && (t.front() == U']' || (t.front() >= U'0' && t.front() <= U'7') ||
                                               std::u32string_view(U"#bnqsdxX").find(t.front()) != std::u32string_view::npos);
        if (content) return OnGraceContent(token);
        Error(graceOpen_->column, u"倚音括号「g[」没有闭合：缺少「]」");
        graceOpen_.reset();
    }
    if (token.quoted) return OnQuoted(token);
    for (const BarToken& bar : BAR_TOKENS)
        if (t == bar.text) return OnBar(token);
    if (t == U"-" || t == U"~" || t == U"(" || t == U")" || t == U"]") return OnSymbol(token);
    if (t.front() == U'\\') return OnCommand(token);
    if (t.starts_with(U"1=")) return OnKey(token);
    if (t.starts_with(U"4=")) return OnTempo(token);
    if (const std::size_t slash = t.find(U'/');
        slash != std::u32string::npos && IsDigits(std::u32string_view(t).substr(0, slash)) &&
        IsDigits(std::u32string_view(t).substr(slash + 1)))
        return OnTime(token);
    if (t.starts_with(U"g[")) return OnGraceOpen(token);
    if (const std::size_t bracket = t.find(U'[');
        bracket != std::u32string::npos && bracket > 0 && IsDigits(std::u32string_view(t).substr(0, bracket)))
        return OnTupletOpen(token);
    OnNote(token);
}

Token ShorthandReader::Rest(const Token& token, std::size_t from) const {
    Token rest;
    rest.text = token.text.substr(from);
    // The raw bytes of the rest: the shorthand's marks are all one byte each once folded,
    // but a full-width mark takes three; count back from the end instead.
    std::size_t bytes = 0, points = 0;
    for (std::size_t i = token.raw.size(); i > 0 && points < rest.text.size(); --i) {
        ++bytes;
        if ((static_cast<unsigned char>(token.raw[i - 1]) & 0xC0) != 0x80) ++points;
    }
    rest.raw = token.raw.substr(token.raw.size() - bytes);
    rest.column = token.column + static_cast<int>(from);
    return rest;
}

bool ShorthandReader::Push(Event event, int column) {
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
    return &std::get<Note>(result_.melody.events[*lastNote_]);
}

void ShorthandReader::OnQuoted(const Token& token) {
    const char32_t kind = token.text.front();
    const std::size_t skip = kind == U'"' ? 1 : 2;
    const std::u32string_view inner = std::u32string_view(token.text).substr(skip, token.text.size() - skip - 1);
    if (kind == U'"') {
        if (inner.empty()) return Error(token.column, u"和弦名是空的：「\"\"」");
        if (inner.size() > MAX_CHORD) return Error(token.column, u"和弦名太长（最多 " + NumberText(MAX_CHORD) + u" 个字符）");
        if (chordAt_) Warning(chordAt_->column, u"和弦名「" + chord_ + u"」后面没有音符，已被后一个和弦名取代");
        chord_ = ToUtf16(inner);
        chordAt_ = SourcePosition{line_, token.column};
        return;
    }
    if (inner.size() > MAX_NOTE_TEXT)
        return Error(token.column, u"音符上下的文字太长（最多 " + NumberText(MAX_NOTE_TEXT) + u" 个字）");
    Note* note = LastNote(token.column, kind == U'^' ? u"^\"…\"" : u"_\"…\"");
    if (note == nullptr) return;
    (kind == U'^' ? note->textAbove : note->textBelow) = ToUtf16(inner);
}

void ShorthandReader::OnBar(const Token& token) {
    BarKind kind = BarKind::Single;
    for (const BarToken& bar : BAR_TOKENS)
        if (token.text == bar.text) kind = bar.kind;
    if (gracesWaiting_) {
        Error(gracesWaiting_->column, u"倚音后面没有音符");
        gracesWaiting_.reset();
    }
    if (tuplet_) {
        Error(token.column, u"连音括号中不能有小节线");
        return;
    }
    started_ = true;
    if (!Push(Bar{kind}, token.column)) return;
    if (breakWaiting_) {
        breakWaiting_ = false;
        Push(LineBreak{}, token.column);
    }
}

void ShorthandReader::OnSymbol(const Token& token) {
    switch (token.text.front()) {
    case U'-': {
        if (gracesWaiting_) return Error(token.column, u"倚音后面应是音符，不是「-」");
        if (tuplet_) return Error(token.column, u"连音括号中不能有延长线「-」");
        const Note* note = LastNote(token.column, u"-");
        if (note == nullptr) return;
        if (!note->unpitched && note->degree == 0)
            Warning(token.column, u"休止符的延长不用「-」，每拍写一个「0」；已按「0」排出");
        Push(Dash{}, token.column);
        return;
    }
    case U'~': return Tie(token.column);
    case U'(': return SlurStart(token.column);
    case U')': return SlurEnd(token.column);
    default: return CloseTuplet(token.column);
    }
}

void ShorthandReader::OnCommand(const Token& token) {
    for (const CommandToken& entry : COMMANDS) {
        if (token.text != entry.text) continue;
        if (entry.command == Command::Break) {
            const auto& events = result_.melody.events;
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

void ShorthandReader::OnKey(const Token& token) {
    const std::optional<Key> key = ReadKey(std::u32string_view(token.text).substr(2));
    if (!key) return Error(token.column, u"无法识别的调号" + Quote(token.raw) + u"（例如 1=C、1=bB、1=F#）");
    if (!started_)
        result_.melody.header.key = *key;
    else
        Push(KeyChange{*key}, token.column);
}

void ShorthandReader::OnTempo(const Token& token) {
    const std::u32string_view digits = std::u32string_view(token.text).substr(2);
    if (!IsDigits(digits) || digits.size() > 3 || DigitsValue(digits) == 0)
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
    const int beats = upper.size() <= 2 ? DigitsValue(upper) : 0;
    const int beatType = lower.size() <= 2 ? DigitsValue(lower) : 0;
    const bool lowerOk = beatType == 1 || beatType == 2 || beatType == 4 || beatType == 8 || beatType == 16 || beatType == 32;
    if (beats < 1 || beats > 32 || !lowerOk)
        return Error(token.column, u"无法识别的拍号" + Quote(token.raw) + u"（例如 4/4、3/4、6/8）");
    const TimeSignature time{beats, beatType};
    if (!started_)
        result_.melody.header.time = time;
    else
        Push(TimeChange{time}, token.column);
}

void ShorthandReader::OnGraceOpen(const Token& token) {
    if (gracesWaiting_) Error(gracesWaiting_->column, u"倚音后面没有音符");
    graceOpen_ = SourcePosition{line_, token.column};
    gracesWaiting_ = graceOpen_;
    graceCount_ = 0;
    if (token.text.size() > 2) OnGraceContent(Rest(token, 2));
}

// Notes packed inside g[…], up to the closing bracket; what follows the bracket in the
// same token is read as a token of its own ("g[12]3").
void ShorthandReader::OnGraceContent(const Token& token) {
    const std::u32string& t = token.text;
    std::size_t pos = 0;
    while (pos < t.size()) {
        if (t[pos] == U']') {
            graceOpen_.reset();
            if (pos + 1 < t.size()) Dispatch(Rest(token, pos + 1));
            return;
        }
        const std::size_t start = pos;
        NoteWordResult read = ReadNoteWord(t, pos, false);
        if (read.error != NoteWordError::None) {
            const std::u16string why = read.error == NoteWordError::NotANote ? u"无法识别" : NoteWordMessage(read.error);
            Error(token.column + static_cast<int>(start), u"倚音" + Quote(token.raw) + u"：" + why);
            graceOpen_.reset();
            return;
        }
        if (!read.word.note.unpitched && read.word.note.degree == 0) {
            Error(token.column + static_cast<int>(start), u"倚音不能是休止符");
            continue;
        }
        if (++graceCount_ > static_cast<int>(MAX_GRACES)) {
            if (graceCount_ == static_cast<int>(MAX_GRACES) + 1)
                Error(token.column + static_cast<int>(start), u"一个音符前的倚音最多 " + NumberText(MAX_GRACES) + u" 个");
            continue;
        }
        Note note = read.word.note;
        note.grace = true;
        if (note.written == Fraction{1, 4}) note.written = {1, 16};
        if (!Push(note, token.column + static_cast<int>(start))) return;
    }
}

void ShorthandReader::OnTupletOpen(const Token& token) {
    const std::size_t bracket = token.text.find(U'[');
    const std::u32string_view digits = std::u32string_view(token.text).substr(0, bracket);
    const int n = digits.size() <= 2 ? DigitsValue(digits) : 0;
    if (n < 2 || n > MAX_TUPLET)
        return Error(token.column, u"连音的数字应在 2 到 " + NumberText(MAX_TUPLET) + u" 之间：" + Quote(token.raw));
    if (tuplet_) return Error(token.column, u"连音不能嵌套：前一个连音括号还没有闭合");
    if (gracesWaiting_) {
        Error(gracesWaiting_->column, u"倚音后面没有音符");
        gracesWaiting_.reset();
    }
    if (!Push(TupletStart{n, InSpaceOf(n)}, token.column)) return;
    tuplet_ = SourcePosition{line_, token.column};
    tupletNotes_ = 0;
    if (bracket + 1 < token.text.size()) Dispatch(Rest(token, bracket + 1));
}

void ShorthandReader::OnNote(const Token& token) {
    std::size_t pos = 0;
    NoteWordResult read = ReadNoteWord(token.text, pos, true);
    if (read.error != NoteWordError::None && read.error != NoteWordError::NotANote)
        return Error(token.column, Quote(token.raw) + u"：" + NoteWordMessage(read.error));
    if (read.error == NoteWordError::NotANote || pos != token.text.size())
        return Error(token.column, u"无法识别的记号" + Quote(token.raw));
    AddNote(std::move(read.word), token.column);
}

void ShorthandReader::AddNote(NoteWord word, int column) {
    Note note = word.note;
    const bool rest = !note.unpitched && note.degree == 0;
    if (chordAt_) {
        note.chord = std::move(chord_);
        chord_.clear();
        chordAt_.reset();
    }
    if (tie_) {
        const Note& from = std::get<Note>(result_.melody.events[*lastNote_]);
        if (rest)
            Error(tie_->column, u"延音线「~」不能连到休止符");
        else if (from.degree != note.degree || from.octave != note.octave || from.unpitched != note.unpitched)
            diagnostics_.Warning(tie_->line, tie_->column, u"延音线两端的音高不同");
        tie_.reset();
    }
    if (!Push(note, column)) return;
    lastNote_ = result_.melody.events.size() - 1;
    gracesWaiting_.reset();
    started_ = true;
    if (tuplet_) ++tupletNotes_;
    if (word.slurEnd) SlurEnd(column);
    if (word.slurStart) SlurStart(column);
    if (word.tie) Tie(column);
    for (int i = 0; i < word.tupletCloses; ++i) CloseTuplet(column);
}

void ShorthandReader::Tie(int column) {
    Note* note = LastNote(column, u"~");
    if (note == nullptr) return;
    if (!note->unpitched && note->degree == 0) return Error(column, u"休止符不能加延音线「~」");
    note->tieToNext = true;
    tie_ = SourcePosition{line_, column};
}

void ShorthandReader::SlurStart(int column) {
    Note* note = LastNote(column, u"(");
    if (note == nullptr) return;
    if (slur_) return Error(column, u"连线不能嵌套：第 " + NumberText(slur_->line) + u" 行第 " + NumberText(slur_->column) + u" 列的连线还没有结束");
    note->slurStart = true;
    slur_ = SourcePosition{line_, column};
    slurStartEvent_ = *lastNote_;
}

void ShorthandReader::SlurEnd(int column) {
    if (!slur_) return Error(column, u"多余的「)」：前面没有开始的连线「(」");
    if (*lastNote_ == slurStartEvent_) {
        // Dropped whole, so that the same mistake is not reported again as an open slur.
        std::get<Note>(result_.melody.events[*lastNote_]).slurStart = false;
        slur_.reset();
        return Error(column, u"连线的起点和终点是同一个音符");
    }
    std::get<Note>(result_.melody.events[*lastNote_]).slurEnd = true;
    slur_.reset();
}

void ShorthandReader::CloseTuplet(int column) {
    if (!tuplet_) return Error(column, u"多余的「]」：前面没有开始的连音括号");
    if (tupletNotes_ == 0) Error(tuplet_->column, u"连音括号中没有音符");
    tuplet_.reset();
    Push(TupletEnd{}, column);
}

void ShorthandReader::Finish() {
    const auto at = [this](const std::optional<SourcePosition>& p, std::u16string message) {
        diagnostics_.Error(p->line, p->column, std::move(message));
    };
    if (graceOpen_) at(graceOpen_, u"倚音括号「g[」没有闭合：缺少「]」");
    else if (gracesWaiting_) at(gracesWaiting_, u"倚音后面没有音符");
    if (tuplet_) at(tuplet_, u"连音括号没有闭合：缺少「]」");
    if (slur_) at(slur_, u"连线没有结束：缺少「)」");
    if (tie_) at(tie_, u"延音线「~」后面没有音符");
    if (chordAt_) diagnostics_.Warning(chordAt_->line, chordAt_->column, u"和弦名「" + chord_ + u"」后面没有音符");
}

}  // namespace

ShorthandResult ReadShorthand(std::string_view utf8) { return ShorthandReader{}.Read(utf8); }

}  // namespace tonvela::shorthand
