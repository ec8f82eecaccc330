/*
 * Chooses the single bar line drawn at a measure boundary from the line that ends one measure and
 * the one that begins the next, ranking repeats above named styles.
 */
#include "musicxml/BarLines.h"

#include <array>
#include <utility>

namespace tonvela::musicxml {

namespace {

using melody::BarKind;

// MusicXML bar styles; a style not named here is a plain bar line.
constexpr std::array<std::pair<const char16_t*, BarKind>, 5> STYLES{{
    {u"light-light", BarKind::Double},
    {u"heavy-light", BarKind::Double},
    {u"heavy-heavy", BarKind::Double},
    {u"light-heavy", BarKind::Final},
    {u"heavy", BarKind::Final},
}};

BarKind StyleBar(const QString& style) {
    for (const auto& [name, kind] : STYLES)
        if (style == QStringView(name)) return kind;
    return BarKind::Single;
}

}  // namespace

melody::BarKind BoundaryBar(const XmlBarline& right, const XmlBarline* nextLeft) {
    const bool backward = right.repeatBackward;
    const bool forward = nextLeft != nullptr && nextLeft->repeatForward;
    if (backward && forward) return BarKind::RepeatBoth;
    if (backward) return BarKind::RepeatEnd;
    if (forward) return BarKind::RepeatStart;
    // Any style on the closing side wins, even one that STYLES lacks: "dashed" here gives Single
    // although the next measure opens with "heavy".
    if (!right.style.isEmpty()) return StyleBar(right.style);
    return nextLeft != nullptr ? StyleBar(nextLeft->style) : BarKind::Single;
}

}  // namespace tonvela::musicxml
