#pragma once
// Melodies for the performance tests, typed in the shorthand.

#include <string>
#include <string_view>

#include "melody/Melody.h"

namespace tonvela::performance::test {

// The melody of `text`; the test fails when the text has errors.
melody::Melody SongOf(std::string_view text);

// The sounding notes of `text` as degrees in C in the octave from middle C ("1 2 1"),
// sharps as "#4"; what the playing order makes of the repeats and jumps.
std::string PlayedDegrees(std::string_view text);

// A case's description as a test name: letters and digits, the rest as '_'.
std::string TestName(std::string_view description);

}  // namespace tonvela::performance::test
