#pragma once
// The melody model: one song as numbered notation reads it. The shorthand parser and the
// MusicXML reader both produce it; the typesetter turns it into score objects. It holds
// what a jianpu page prints (degrees, octaves, accidentals relative to the key, written
// durations, bar lines) and the reference octave that makes them sound (melody/Pitch.h).
// No Qt, no score objects.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "melody/ChordSymbol.h"

namespace tonvela::melody {

// A duration as an exact fraction of a whole note (a quarter is 1/4), always reduced, den > 0.
struct Fraction {
    std::int64_t num = 0;
    std::int64_t den = 1;
    friend bool operator==(const Fraction&, const Fraction&) = default;
};

// The key as printed after "1=": the tonic's letter and its sign ("1=♭B": letter 'B', -1).
struct Key {
    char letter = 'C';   // 'A'..'G'
    int alter = 0;       // -1 flat, 0 natural, +1 sharp
    friend bool operator==(const Key&, const Key&) = default;
};

// No upper figure is free time: no time signature is printed, bars are as long as they are
// written, and beats are counted in the lower figure.
struct TimeSignature {
    int beats = 4;       // the upper figure; 0 for free time
    int beatType = 4;    // the lower figure: 2, 4, 8, 16
    friend bool operator==(const TimeSignature&, const TimeSignature&) = default;
};

inline constexpr TimeSignature FREE_TIME{0, 4};
inline bool IsFreeTime(const TimeSignature& time) { return time.beats == 0; }

struct Header {
    std::u16string title;
    std::u16string subtitle;
    std::u16string composer;
    std::u16string lyricist;
    Key key;
    TimeSignature time;
    int tempo = 0;       // quarter notes per minute, "♩=N"; 0 when none is given
    // The octave of the unmarked 1: the key's tonic in this MusicXML octave (4 holds middle C).
    int referenceOctave = 4;
    // A guitar song sheet: the song's chord shapes drawn as diagrams under the header.
    bool chordDiagrams = false;
    // The capo's fret (0 none): chords are held as they sound and printed as the shapes
    // played with the capo, and the header says "选C调 变调夹2品".
    int capo = 0;
    friend bool operator==(const Header&, const Header&) = default;
};

enum class Accidental : std::uint8_t { None, Sharp, Flat, Natural };

// A chord symbol at a time within the note or dash that carries it: `offset` after its
// start (a whole note is 1), 0 for a chord over the note itself.
struct TimedChord {
    ChordSymbol symbol;
    Fraction offset{0, 1};
    friend bool operator==(const TimedChord&, const TimedChord&) = default;
};

// A note, a rest (degree 0) or an unpitched beat ("x").
struct Note {
    int degree = 1;              // 0 rest, 1..7 scale degree
    bool unpitched = false;      // "x": printed as x, degree ignored
    int octave = 0;              // -3..+3 dots below / above
    Accidental accidental = Accidental::None;
    Fraction written{1, 4};      // the written type without dots: 1/4 quarter, 1/8 eighth, ...
    int dots = 0;                // augmentation dots of the written type
    bool grace = false;          // a grace note before the next main note ...
    bool graceAfter = false;     // ... or, with this, after the main note before it
    bool tieToNext = false;      // tied to the next note of the same pitch
    bool slurStart = false;      // a slur begins on this note
    bool slurEnd = false;        // a slur ends on this note
    bool fermata = false;
    bool breathAfter = false;
    std::vector<TimedChord> chords;   // chord symbols above the note, in time order
    std::u16string textAbove;
    std::u16string textBelow;
    friend bool operator==(const Note&, const Note&) = default;
};

// "-": the previous note lasts one more beat, perhaps under a chord change.
struct Dash {
    std::vector<TimedChord> chords;
    friend bool operator==(const Dash&, const Dash&) = default;
};

enum class BarKind : std::uint8_t {
    Single,        // |
    Double,        // ||
    Final,         // |. or |]
    RepeatStart,   // |:
    RepeatEnd,     // :|
    RepeatBoth,    // :|:
};

struct Bar {
    BarKind kind = BarKind::Single;
    friend bool operator==(const Bar&, const Bar&) = default;
};

// The notes between TupletStart and TupletEnd are a tuplet printed with `number` over them
// (3 for a triplet); their written types are kept as written.
struct TupletStart {
    int number = 3;      // the printed figure
    int inSpaceOf = 2;   // how many notes of the written type they take the time of
    friend bool operator==(const TupletStart&, const TupletStart&) = default;
};
struct TupletEnd {
    friend bool operator==(const TupletEnd&, const TupletEnd&) = default;
};

struct KeyChange {
    Key key;
    friend bool operator==(const KeyChange&, const KeyChange&) = default;
};
struct TimeChange {
    TimeSignature time;
    friend bool operator==(const TimeChange&, const TimeChange&) = default;
};
struct TempoChange {
    int tempo = 0;
    friend bool operator==(const TempoChange&, const TempoChange&) = default;
};

// An ending (volta) bracket with its label ("1.", "2.") starts before the next note and
// ends at the matching VoltaEnd.
struct VoltaStart {
    std::u16string label;
    friend bool operator==(const VoltaStart&, const VoltaStart&) = default;
};
struct VoltaEnd {
    friend bool operator==(const VoltaEnd&, const VoltaEnd&) = default;
};

// Where the performance jumps: the marks it jumps to (segno, coda), the instructions that
// send it there (D.C. to the start, D.S. to the segno, To Coda to the coda once it has
// jumped back) and Fine, where it ends once it has jumped back. Printed above the line.
enum class JumpKind : std::uint8_t { Segno, Coda, DaCapo, DalSegno, ToCoda, Fine };
struct Jump {
    JumpKind kind = JumpKind::Fine;
    friend bool operator==(const Jump&, const Jump&) = default;
};

// A new line starts after the bar line before this event.
struct LineBreak {
    friend bool operator==(const LineBreak&, const LineBreak&) = default;
};

using Event = std::variant<Note, Dash, Bar, TupletStart, TupletEnd, KeyChange, TimeChange, TempoChange,
                           VoltaStart, VoltaEnd, Jump, LineBreak>;

// One syllable of a verse, for the next note that takes lyrics (not a rest, a grace note
// or a tied continuation). An empty text skips that note.
struct Syllable {
    std::u16string text;
    bool hyphenAfter = false;    // the word goes on in the next syllable
    bool extend = false;         // held over the notes after it up to the next syllable: an extender line
    friend bool operator==(const Syllable&, const Syllable&) = default;
};

struct Verse {
    std::u16string label;        // "2." before the verse; empty when none
    std::vector<Syllable> syllables;
    friend bool operator==(const Verse&, const Verse&) = default;
};

struct Melody {
    Header header;
    std::vector<Event> events;
    std::vector<Verse> verses;   // verse 1 first, printed nearest the notes
    friend bool operator==(const Melody&, const Melody&) = default;
};

}  // namespace tonvela::melody
