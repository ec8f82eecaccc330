#pragma once
// One verse of lyrics as the shorthand writes it after "L:": an optional label ("2."), then
// syllables. Each CJK character is a syllable of its own; Latin syllables are separated by
// spaces or hyphens; "_" skips a note; "__" after a syllable holds it over the notes up
// to the next one (an extender line); "…" puts several characters on one note;
// punctuation stays with its syllable.

#include <string_view>

#include "melody/Diagnostic.h"
#include "melody/Melody.h"
#include "melody/MelodyRules.h"

namespace tonvela::shorthand {

using namespace melody;

inline constexpr std::size_t MAX_SYLLABLE = MAX_SYLLABLE_TEXT;   // characters on one note
inline constexpr std::size_t MAX_LABEL = 8;

// `text` is the line after the "L:" (or "H:"); `firstColumn` its column in the line.
// Problems are reported at their line and column.
Verse ReadVerse(std::string_view text, int line, int firstColumn, std::size_t maxSyllables,
                DiagnosticList& diagnostics);

}  // namespace tonvela::shorthand
