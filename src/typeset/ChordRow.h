#pragma once
// A chord name as guitar song sheets print it: the root letter, its sign joined to it,
// smaller and raised ("B♭7"), the quality in the letters' size, an extension in
// parentheses or from "add" on smaller and raised ("B♭7" with a small "(add♭9)"), a bass
// after "/" back in the letters' size. Every character's box has its top on the chord
// row's top, so that the names of a line stand on one level. Several names at one place
// stand apart by a space. The one shape serves the spacing (its width, the room a chord
// keeps) and the setting (its pieces).

#include <string_view>
#include <vector>

#include "typeset/Marks.h"

namespace tonvela::typeset {

// Lays out `text` from (x, y), the chord row's top, appending its characters to `pieces`
// (unless null), whole characters only as far as `maxWidth` holds them; returns its width.
double ChordName(std::u16string_view text, double x, double y, double maxWidth, std::vector<Piece>* pieces);

inline double ChordNameWidth(std::u16string_view text, double maxWidth) {
    return ChordName(text, 0, 0, maxWidth, nullptr);
}

}  // namespace tonvela::typeset
