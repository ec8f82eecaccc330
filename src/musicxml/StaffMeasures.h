#pragma once
// A melody in the staff's terms, measure by measure, before it is written as MusicXML: each
// note with its letter, alteration and octave (the sounding pitch spelled by the key), its
// written value and sounding length, a note with dashes as one longer note (tied pieces
// where one value cannot say it), tuplets as time modifications with their brackets,
// ties, slurs by number, lyrics by verse, chord names at their times, and the marks and
// bar lines between. The MusicXML writer only prints this.

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "melody/Melody.h"
#include "musicxml/Durations.h"

namespace tonvela::musicxml {

struct StaffTuplet {
    int level = 1;       // the bracket's number: 1 outermost
    int number = 3;
    int inSpaceOf = 2;
};

struct StaffLyric {
    int verse = 1;                 // <lyric number>
    std::u16string label;          // the verse's label ("2."), as the lyric's name
    std::u16string text;
    const char* syllabic = "single";
    bool extend = false;
};

struct StaffNote {
    enum class Kind : std::uint8_t { Pitched, Unpitched, Rest };
    Kind kind = Kind::Pitched;
    char step = 'C';
    int alter = 0;
    int octave = 4;
    melody::Accidental accidental = melody::Accidental::None;
    bool grace = false;
    bool graceAfter = false;       // takes its time from the note before it
    Written written;
    Fraction length{0, 1};         // sounding, in whole notes; 0 for grace notes
    int actual = 1;                // <time-modification>: the tuplets' figures multiplied
    int normal = 1;
    bool tieStart = false;
    bool tieStop = false;
    std::vector<int> slurStops;
    std::vector<int> slurStarts;
    std::vector<StaffTuplet> tupletStarts;
    std::vector<int> tupletStops;  // bracket levels
    bool fermata = false;
    bool breath = false;
    std::vector<StaffLyric> lyrics;
};

// A chord name, `offset` (sounding, whole notes) after the start of the note that follows.
struct StaffHarmony {
    melody::ChordSymbol chord;
    Fraction offset{0, 1};
};

struct StaffKey {
    int fifths = 0;
};
struct StaffTime {
    melody::TimeSignature time;
};
struct StaffTempo {
    int tempo = 0;
};
// A jump mark, `offset` (sounding, whole notes) after the start of the note that follows:
// inside a long note when it stands between its dashes.
struct StaffJump {
    melody::JumpKind kind;
    Fraction offset{0, 1};
};
struct StaffWords {
    std::u16string text;
    bool above = true;
};

using StaffItem = std::variant<StaffNote, StaffHarmony, StaffKey, StaffTime, StaffTempo, StaffJump, StaffWords>;

struct StaffBarline {
    const char* style = nullptr;   // <bar-style>; none for a plain bar line
    bool repeat = false;           // forward on the left, backward on the right
    std::optional<std::u16string> endingStart;   // the label of an ending that starts here
    bool endingStop = false;
    std::string endingNumber;      // <ending number>, from the label's figures
    bool Present() const { return style != nullptr || repeat || endingStart || endingStop; }
};

struct StaffMeasure {
    std::vector<StaffItem> items;
    StaffBarline left;
    StaffBarline right;
    bool newSystem = false;
};

struct StaffClef {
    char sign = 'G';
    int line = 2;
    int octaveChange = 0;
};

struct StaffScore {
    int fifths = 0;
    StaffClef clef;
    std::vector<StaffMeasure> measures;
};

// The key signature that prints `key` as 1: its fifths, an enharmonic one for a key no
// signature has (1=♯D is written as E♭).
int FifthsOfKey(const melody::Key& key);

StaffScore StaffMeasuresOf(const melody::Melody& melody);

}  // namespace tonvela::musicxml
