#pragma once
// Written lengths as jianpu prints them: note types, the beat of a meter, long notes as a
// quarter with dashes, rests as beat-rests. Fractions of a whole note throughout, with the
// melody's overflow-checked arithmetic (melody/Fraction.h).

#include <QStringView>

#include <vector>

#include "melody/Melody.h"

namespace tonvela::musicxml {

using melody::Fraction;

// The most augmentation dots a value is written with.
inline constexpr int MAX_DOTS = 3;

// A written note value: a type (1/4 a quarter) and its augmentation dots.
struct Written {
    Fraction type{1, 4};
    int dots = 0;
    friend bool operator==(const Written&, const Written&) = default;
};

// The value of a MusicXML <type> ("quarter" 1/4, "breve" 2/1); num 0 for an unknown name.
Fraction TypeValue(QStringView name);
// The length of a written value: a dotted quarter is 3/8. Every value of a MusicXML type
// with up to four dots has one; a zero length stands for none.
Fraction LengthOf(Written written);
// The written value of `length` when one type with up to three dots gives it exactly,
// else the longest that fits; false when even the shortest type is too long.
bool WrittenOf(Fraction length, Written& written);
// A length in quarter notes (as MusicXML durations give it) as a fraction of a whole: exact
// when it is a multiple of 1/1024, else to the nearest 1/64; saturated to 64 whole notes.
Fraction FromQuarters(double quarters);

// The beat that rests are counted in: a dotted quarter in 6/8, 9/8, 12/8 (and larger
// compound eighths), the beat unit of other x/4, x/8 and x/16 meters, a quarter otherwise.
Written BeatOf(melody::TimeSignature time);

// A rest of `length` as printed: up to one beat as it is written (`written`, when the rest
// has a type) or as the fewest values, longer as one rest per beat and then the rest.
std::vector<Written> RestPieces(Fraction length, const Written* written, melody::TimeSignature time);

// A note of a half or longer is a quarter followed by dashes: `quarters` counts the quarter
// and its dashes; a part shorter than a quarter left over by dots (a double-dotted half)
// is `remainder`, printed as a tied note, when `hasRemainder`.
struct LongNote {
    int quarters = 1;
    bool hasRemainder = false;
    Written remainder;
};
LongNote LongNoteOf(Written written);

}  // namespace tonvela::musicxml
