#pragma once
// Reading a song typed in the jianpu shorthand into the melody model.
//
//   title=小河淌水            header lines: title= subtitle= composer= lyricist=
//   1=bE 4/4 4=72            key, time and tempo (also mid-song)
//   q5 q6 1' 2' | 3'~ 3' - 0 |.
//   L: 月 亮 出 来 亮 汪 汪
//
// The text is UTF-8. Every problem is reported with its line and column; errors mean the
// song must not be set, warnings (a bar whose length differs from the time signature,
// lyrics left over) do not. Work and memory stay bounded whatever the text holds.

#include <cstddef>
#include <string_view>
#include <vector>

#include "melody/Diagnostic.h"
#include "melody/Melody.h"
#include "melody/MelodyRules.h"

namespace tonvela::shorthand {

using namespace melody;


struct SourcePosition {
    int line = 1;
    int column = 1;
    friend bool operator==(const SourcePosition&, const SourcePosition&) = default;
};

struct ShorthandResult {
    Melody melody;
    std::vector<Diagnostic> diagnostics;
    std::vector<SourcePosition> eventPositions;   // where each melody event was written
    std::vector<SourcePosition> versePositions;   // where each verse's "L:" line begins
};

ShorthandResult ReadShorthand(std::string_view utf8);

}  // namespace tonvela::shorthand
