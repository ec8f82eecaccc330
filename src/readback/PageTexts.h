#pragma once
// The printed texts of key, time, tempo and jumps read back: "1=♭B", "3/4", "♩=96", "D.C.".

#include <optional>
#include <string_view>
#include <vector>

#include "melody/Melody.h"

namespace tonvela::readback {

std::optional<melody::Key> ParseKeyText(std::u16string_view text);
std::optional<melody::TimeSignature> ParseTimeText(std::u16string_view text);
std::optional<int> ParseTempoText(std::u16string_view text);

// The capo's fret a header's "变调夹2品" names, and whether a text is the "选C调" (the
// key of the shapes played) that stands before it.
std::optional<int> ParseCapoText(std::u16string_view text);
bool IsCapoKeyText(std::u16string_view text);

// The text above a column: the changes it starts with, a space apart, then a free text.
struct AboveParts {
    std::vector<melody::Event> changes;   // KeyChange, TimeChange, TempoChange, Jump
    std::u16string_view text;
};
AboveParts ParseAboveText(std::u16string_view text);

// Whether `text` is only jumps taken at a bar line (D.C., D.S., To Coda, Fine), which are
// printed ending at their bar line rather than over a note.
bool IsBarJumpText(std::u16string_view text);

}  // namespace tonvela::readback
