#pragma once
// The texts of a song's key, time and tempo, written once for every room: the page prints
// "1=♭B", "3/4" and "♩=96"; the shorthand types the key with ASCII signs, "1=bB".

#include <string>

#include "melody/Melody.h"

namespace tonvela::melody {

enum class SignStyle { Music, Ascii };   // ♯ ♭ as printed, # b as typed

// "1=♭B"; a malformed letter reads as C. With `octave`, the reference octave after the
// letter ("1=♭B3"), as the shorthand says a song whose unmarked 1 is not in octave 4.
std::u16string KeyText(const Key& key, SignStyle style = SignStyle::Music);
std::u16string KeyText(const Key& key, SignStyle style, int octave);
// The sign of an alteration: "♯", "♭♭", "#", "" ...
std::u16string AlterText(int alter, SignStyle style = SignStyle::Music);
// "3/4"; empty for free time, which prints no time signature.
std::u16string TimeText(const TimeSignature& time);
std::u16string TempoText(int tempo);
// "D.C.", "Fine", "𝄋" ... as printed above the line.
std::u16string JumpText(JumpKind kind);

}  // namespace tonvela::melody
