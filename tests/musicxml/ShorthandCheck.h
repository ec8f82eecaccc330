#pragma once
// What every MusicXML fixture of the tests must also hold: its melody, written as the
// shorthand text the editor shows for it and read again, is the same melody and sets as the
// very same score objects.

#include <cstdint>
#include <string>
#include <vector>

#include "melody/Melody.h"

namespace tonvela::musicxml::test {

// The score file bytes of the melody set as a new score: equal bytes, equal objects.
std::vector<std::uint8_t> ScoreBytes(const melody::Melody& melody);

// Checks the melody against its shorthand text, with `what` in the failure messages.
void ExpectSameFromShorthand(const melody::Melody& melody, const std::string& what = {});

}  // namespace tonvela::musicxml::test
