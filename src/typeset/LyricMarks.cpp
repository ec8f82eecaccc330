#include "typeset/LyricMarks.h"

#include <algorithm>

#include "typeset/Metrics.h"
#include "typeset/TextRun.h"

namespace tonvela::typeset {

using namespace metrics;

namespace {

// A hyphen `scale` times its full size with its box's left at `x`; its stroke stays at the
// full hyphen's height whatever its size.
Piece Hyphen(double x, double scale, double lyricY) {
    const double height = HYPHEN_H * scale;
    return {Ink::Char, u'-', x, lyricY + HYPHEN_DROP + (HYPHEN_H - height) / 2, CharWidth(u'-', height), height};
}

}  // namespace

Piece HyphenBetween(double leftEnd, double rightStart, double lyricY) {
    const double full = CharWidth(u'-', HYPHEN_H) + HYPHEN_ROOM;
    const double gap = rightStart - leftEnd;
    const double scale = gap >= full ? 1.0 : std::max(HYPHEN_MIN_SCALE, gap / full);
    const double width = CharWidth(u'-', HYPHEN_H * scale);
    return Hyphen((leftEnd + rightStart - width) / 2, scale, lyricY);
}

Piece HyphenAtLineEnd(double syllableRight, double lineRight, double lyricY) {
    const double width = CharWidth(u'-', HYPHEN_H);
    return Hyphen(std::min(syllableRight + HYPHEN_ROOM / 2, lineRight - width), 1.0, lyricY);
}

std::optional<Piece> ExtenderLine(double x1, double x2, bool fromSyllable, double lyricY) {
    if (fromSyllable) x1 += EXTENDER_GAP;
    if (!(x2 - x1 >= EXTENDER_MIN_W)) return std::nullopt;
    return Rule(x1, x2, lyricY + EXTENDER_DROP);
}

}  // namespace tonvela::typeset
