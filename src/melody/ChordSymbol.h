#pragma once
// Chord symbols as guitar song sheets print them above the notes: a root with its sign, the
// quality and extensions, a bass note ("B♭maj7", "F♯m7♭5", "C/E", "G7(♭9)"). Read from the
// shorthand's "…" and from MusicXML <harmony>, printed one way, transposed by spelling.

#include <optional>
#include <string>
#include <string_view>

namespace tonvela::melody {

struct Key;

struct ChordSymbol {
    char root = 0;            // 'A'..'G'; 0 for a symbol that names no root ("N.C.", "IV")
    int rootAlter = 0;        // -2..+2
    std::u16string quality;   // what follows the root, signs as ♯ ♭: "", "m", "7", "m7♭5", "(add9)"
    char bass = 0;            // the letter after "/", 0 when none
    int bassAlter = 0;
    std::u16string text;      // a symbol without a root, printed as it stands
    friend bool operator==(const ChordSymbol&, const ChordSymbol&) = default;
};

// The longest chord name the readers take: far beyond any real chord symbol.
inline constexpr std::size_t MAX_CHORD_TEXT = 64;

// Reads a chord name as typed: a root letter, its signs (# b ♯ ♭), the quality, and "/"
// with a bass letter and its signs. A name that does not start with a root letter is kept
// as text. In the quality "#" prints as ♯ and a "b" before a figure as ♭ ("7b9" → "7♭9").
ChordSymbol ParseChordSymbol(std::u16string_view name);
// The quality of a chord as the symbol keeps it, from typed or imported text.
std::u16string NormalizedQuality(std::u16string_view quality);

// "B♭7", "C/E": the name as printed.
std::u16string ChordText(const ChordSymbol& chord);

// An interval counted in letters and semitones: C to D is {1, 2}, C to E♭ {2, 3}.
struct Interval {
    int steps = 0;
    int semitones = 0;
    friend bool operator==(const Interval&, const Interval&) = default;
};

// The interval up from one key's tonic to another's, within an octave.
Interval IntervalBetween(const Key& from, const Key& to);
// The chord moved by `interval`: letters move by its steps, signs follow the semitones
// (C to D: B♭ → C, F♯m → G♯m). A sign beyond a double one is spelled on the next letter.
ChordSymbol Transposed(const ChordSymbol& chord, Interval interval);

// Semitones of a letter above C (C 0, D 2, ... B 11); -1 for anything else.
int LetterSemitone(char letter);

}  // namespace tonvela::melody
