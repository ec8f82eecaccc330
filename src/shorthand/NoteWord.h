#pragma once
// One note of the shorthand as written: prefixes (# b n for the accidental, q s d for the
// eighth, 16th and 32nd, c for a quarter), the digit 0-7 or x, then octave marks (' ,),
// underline slashes (/ for an eighth up to //////// for a 1024th), augmentation dots and,
// in a main note, the glued tie ~, slur ( ) and the closing ] of a tuplet or ending.

#include <cstddef>
#include <string>
#include <string_view>

#include "melody/Melody.h"

namespace tonvela::shorthand {

using namespace melody;

enum class NoteWordError {
    None,
    NotANote,            // no digit where one belongs
    AccidentalTwice,
    DurationTwice,       // two duration marks (q and /, or q and s)
    AccidentalOnRest,
    OctaveOnRest,
    MarksOnUnpitched,
    OctaveMixed,         // ' and , together
    TooManyOctaves,
    TooManySlashes,
    TooManyDots,
};

struct NoteWord {
    Note note;
    bool tie = false;
    int slurStarts = 0;
    int slurEnds = 0;
    int tupletCloses = 0;
    bool durationGiven = false;   // a prefix or slashes said the written type
};

struct NoteWordResult {
    NoteWord word;
    NoteWordError error = NoteWordError::None;
};

inline constexpr int MAX_OCTAVE_MARKS = 3;
inline constexpr int MAX_SLASHES = 8;
inline constexpr int MAX_DOTS = 3;

// Reads one note starting at `pos` and moves `pos` past it. In a main note the glued marks
// ~ ( ) ] are read too; grace notes (`trailers` false) are packed one after the other, so
// the reader stops where the next note begins.
NoteWordResult ReadNoteWord(std::u32string_view text, std::size_t& pos, bool trailers);

// The message for an error, in the program's words.
std::u16string NoteWordMessage(NoteWordError error);

}  // namespace tonvela::shorthand
