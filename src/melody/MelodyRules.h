#pragma once
// Rules read off a melody that both the checks of the shorthand and the typesetter follow:
// which notes take a syllable, how long a note and a bar last, and how a bar falls into
// beats for the underline groups.

#include <cstddef>
#include <optional>

#include "melody/Melody.h"

namespace tonvela::melody {

// The most verses a song is set with: more would make one line taller than a page.
inline constexpr std::size_t MAX_VERSES = 16;

// The most grace notes set before one note: a longer run would not fit beside its note on
// a line.
inline constexpr std::size_t MAX_GRACES = 8;

// What a melody may hold, written once for every reader and writer of melodies: beyond these
// a text is refused and a file is cut with a warning. Far beyond any song, they keep a
// runaway input from costing unbounded time and memory.
inline constexpr std::size_t MAX_EVENTS = 100000;        // notes, bar lines and marks
inline constexpr std::size_t MAX_HEADER_TEXT = 100;      // characters of a title, composer, ...
inline constexpr std::size_t MAX_ENDING_LABEL = 16;      // characters of an ending's label
inline constexpr int MAX_TUPLET = 32;                    // a tuplet's figures, 2 (1) to this
inline constexpr std::size_t MAX_TUPLET_DEPTH = 4;       // tuplets inside tuplets

// The longest syllable on one note, in UTF-16 code units: more than two lines of a page
// hold, a bound only against a text that puts a book under one note.
inline constexpr std::size_t MAX_SYLLABLE_TEXT = 256;

// The length of a dash: one unmarked digit, a quarter, whatever the time signature.
inline constexpr Fraction DASH_LENGTH{1, 4};

// Whether a note takes the next syllable of a verse: not a rest, not a grace note and not
// the later note of a tie (`tiedFromPrevious`).
bool TakesSyllable(const Note& note, bool tiedFromPrevious);

// The written type with its dots: written × (2 − 1/2^dots). nullopt on overflow.
std::optional<Fraction> DottedLength(const Note& note);
std::optional<Fraction> DottedLength(Fraction written, int dots);

// The octaves a song's unmarked 1 may stand in (MusicXML octave numbers; 4 holds middle C).
inline constexpr int MIN_REFERENCE_OCTAVE = 0;
inline constexpr int MAX_REFERENCE_OCTAVE = 9;

// The largest figure of a time signature, above and below.
inline constexpr int MAX_TIME_FIGURE = 64;

// A time signature that can be printed: 1 to 64 beats of a power of two up to 64 (and
// free time, which prints none).
bool IsValidTime(const TimeSignature& time);

// The full bar of a time signature (3/4 → 3/4 of a whole note); nullopt when malformed.
std::optional<Fraction> BarLength(const TimeSignature& time);

// The span of one underline group: a quarter, or a dotted quarter (three of the lower
// figure) when the upper figure is a multiple of three over eighths or shorter (3/8 6/8
// 9/8 12/8).
Fraction BeatGroupLength(const TimeSignature& time);

}  // namespace tonvela::melody
