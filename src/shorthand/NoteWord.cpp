/*
 * Parses a single note word in two passes over its characters, prefixes before the digit or x and
 * marks after it, then checks the combination as a whole. Marks are counted first and judged
 * afterwards, so their order after the digit does not matter. The caller's position moves along
 * during reading, which lets one string hold several notes. Failures come back as a code that
 * NoteWordMessage turns into text.
 */
#include "shorthand/NoteWord.h"

#include <array>

namespace tonvela::shorthand {

using namespace melody;

namespace {

// isAccidental tells which of the last two members counts; the other one is only a filler in that
// row.
struct PrefixMark {
    char32_t c;
    bool isAccidental;
    Accidental accidental;
    Fraction written;
};

constexpr std::array<PrefixMark, 7> PREFIXES{{
    {U'#', true, Accidental::Sharp, {}},
    {U'b', true, Accidental::Flat, {}},
    {U'n', true, Accidental::Natural, {}},
    {U'q', false, Accidental::None, {1, 8}},
    {U's', false, Accidental::None, {1, 16}},
    {U'd', false, Accidental::None, {1, 32}},
    {U'c', false, Accidental::None, {1, 4}},   // a quarter said outright, as a grace note needs
}};

const PrefixMark* FindPrefix(char32_t c) {
    for (const PrefixMark& mark : PREFIXES)
        if (mark.c == c) return &mark;
    return nullptr;
}

struct Error {
    NoteWordError error;
    const char16_t* message;
};

constexpr std::array<Error, 11> MESSAGES{{
    {NoteWordError::NotANote, u"不是音符"},
    {NoteWordError::AccidentalTwice, u"一个音符只能有一个升降号"},
    {NoteWordError::DurationTwice, u"时值写了两次（q s d 与 / 只用一种）"},
    {NoteWordError::AccidentalOnRest, u"休止符不能加升降号"},
    {NoteWordError::OctaveOnRest, u"休止符不能加八度记号"},
    {NoteWordError::MarksOnUnpitched, u"x 不能加升降号或八度记号"},
    {NoteWordError::OctaveMixed, u"高八度「'」和低八度「,」不能同时使用"},
    {NoteWordError::TooManyOctaves, u"八度记号最多三个"},
    {NoteWordError::TooManySlashes, u"减时线「/」最多八条"},
    {NoteWordError::TooManyDots, u"附点最多三个"},
    {NoteWordError::None, u""},
}};

}  // namespace

NoteWordResult ReadNoteWord(std::u32string_view text, std::size_t& pos, bool trailers) {
    NoteWordResult result;
    Note& note = result.word.note;
    // Returns the word as far as it was filled, so the caller must look at the error before using
    // the note. `pos` stays where reading stopped, which may be in the middle of the word.
    const auto fail = [&](NoteWordError error) {
        result.error = error;
        return result;
    };
    bool hasDurationPrefix = false;
    for (; pos < text.size(); ++pos) {
        const PrefixMark* mark = FindPrefix(text[pos]);
        if (mark == nullptr) break;
        if (mark->isAccidental) {
            // A natural counts as an accidental too, so "n#4" is refused like "##4".
            if (note.accidental != Accidental::None) return fail(NoteWordError::AccidentalTwice);
            note.accidental = mark->accidental;
        } else {
            if (hasDurationPrefix) return fail(NoteWordError::DurationTwice);
            hasDurationPrefix = true;
            note.written = mark->written;
        }
    }
    if (pos >= text.size()) return fail(NoteWordError::NotANote);
    const char32_t core = text[pos];
    // 0 is the rest, 1 to 7 are scale degrees; 8 and 9 are not notes.
    if (core >= U'0' && core <= U'7') {
        note.degree = static_cast<int>(core - U'0');
    } else if (core == U'x' || core == U'X') {
        note.unpitched = true;
    } else {
        return fail(NoteWordError::NotANote);
    }
    ++pos;

    int up = 0, down = 0, slashes = 0;
    // Without trailers the marks ~ ( ) ] end the loop like any unknown character, so in "12]" the
    // first call stops at 2 and the second at the bracket.
    for (; pos < text.size(); ++pos) {
        const char32_t c = text[pos];
        if (c == U'\'') ++up;
        else if (c == U',') ++down;
        else if (c == U'/') ++slashes;
        else if (c == U'.') ++note.dots;
        else if (trailers && c == U'~') result.word.tie = true;
        else if (trailers && c == U'(') ++result.word.slurStarts;
        else if (trailers && c == U')') ++result.word.slurEnds;
        else if (trailers && c == U']') ++result.word.tupletCloses;
        else break;
    }
    if (up > 0 && down > 0) return fail(NoteWordError::OctaveMixed);
    if (up > MAX_OCTAVE_MARKS || down > MAX_OCTAVE_MARKS) return fail(NoteWordError::TooManyOctaves);
    if (slashes > MAX_SLASHES) return fail(NoteWordError::TooManySlashes);
    if (note.dots > MAX_DOTS) return fail(NoteWordError::TooManyDots);
    if (slashes > 0 && hasDurationPrefix) return fail(NoteWordError::DurationTwice);
    // Each slash halves the quarter: one gives 4 << 1 = 8, an eighth, and the maximum of eight
    // gives 4 << 8 = 1024. The limit check above must come first, as it also bounds the shift.
    if (slashes > 0) note.written = Fraction{1, std::int64_t{4} << slashes};
    result.word.durationGiven = hasDurationPrefix || slashes > 0;
    note.octave = up - down;
    if (note.unpitched && (note.accidental != Accidental::None || note.octave != 0))
        return fail(NoteWordError::MarksOnUnpitched);
    if (!note.unpitched && note.degree == 0 && note.accidental != Accidental::None)
        return fail(NoteWordError::AccidentalOnRest);
    if (!note.unpitched && note.degree == 0 && note.octave != 0) return fail(NoteWordError::OctaveOnRest);
    // Degree 0 means a rest, so x gets degree 1 to keep it from looking like one to code that
    // tests the degree alone.
    if (note.unpitched) note.degree = 1;
    return result;
}

std::u16string NoteWordMessage(NoteWordError error) {
    for (const Error& e : MESSAGES)
        if (e.error == error) return e.message;
    return u"";
}

}  // namespace tonvela::shorthand
