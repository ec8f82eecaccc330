#include "typeset/RestBars.h"

#include <cmath>
#include <limits>

namespace tonvela::typeset {

namespace {

constexpr double EPSILON = 1e-9;
constexpr int MAX_COUNT = 9999;   // the most bars one count says

// A rest with nothing on it or before it.
bool IsBareRest(const Column& c) {
    return c.kind == ColumnKind::Note && c.glyph == u'0' && c.chordCount == 0 && c.textAbove == nullptr &&
           c.textBelow == nullptr && c.label.empty() && !c.fermata && !c.breath && c.graceCount == 0 &&
           c.afterCount == 0 && c.lyricFirst < 0 && c.restBars == 0;
}

// The columns a run may not fold away or pass: the ends of ties, slurs and tuplets; the bar
// lines where an ending starts or stops (the ending may start at a run's first rest and
// stop at its last, then it covers the multi-bar rest), and an ending's start inside a bar.
std::vector<bool> HeldColumns(const Timeline& timeline) {
    const std::vector<Column>& columns = timeline.columns;
    std::vector<bool> held(columns.size(), false);
    const auto isBar = [&](std::size_t k) { return k < columns.size() && columns[k].kind == ColumnKind::Bar; };
    for (const Span& span : timeline.spans) {
        if (span.first >= held.size() || span.last >= held.size()) continue;
        if (span.kind != SpanKind::Volta) {
            held[span.first] = held[span.last] = true;
            continue;
        }
        if (span.first > 0) held[isBar(span.first - 1) ? span.first - 1 : span.first] = true;
        if (isBar(span.last + 1)) held[span.last + 1] = true;
        else held[span.last] = true;
    }
    for (const std::int64_t first : timeline.verseFirstColumn)
        if (first >= 0 && static_cast<std::size_t>(first) < held.size()) held[static_cast<std::size_t>(first)] = true;
    return held;
}

}  // namespace

void FoldRestBars(Timeline& timeline, const std::vector<BarTime>& bars) {
    std::vector<Column>& columns = timeline.columns;
    const std::vector<bool> held = HeldColumns(timeline);
    // Whether bar b (the columns after the bar line before it up to its own) is a whole-bar rest.
    const auto whole = [&](std::size_t b) {
        const std::size_t first = b == 0 ? 0 : bars[b - 1].column + 1;
        const std::size_t end = bars[b].column;
        if (first >= end || !(bars[b].fullQuarters > 0)) return false;
        double beats = 0;
        for (std::size_t k = first; k < end; ++k) {
            if (!IsBareRest(columns[k]) || held[k]) return false;
            beats += columns[k].beats;
        }
        return std::abs(beats - bars[b].fullQuarters) <= EPSILON * (1 + beats);
    };
    // A run goes on over a plain bar line with no mark that nothing starts or ends at.
    const auto joins = [&](std::size_t b) {
        const Column& line = columns[bars[b].column];
        return line.bar == BarKind::Single && !line.breakAfter && line.label.empty() && !held[bars[b].column];
    };

    std::vector<bool> dropped(columns.size(), false);
    bool any = false;
    for (std::size_t b = 0; b < bars.size();) {
        if (!whole(b)) {
            ++b;
            continue;
        }
        std::size_t last = b;
        while (last + 1 < bars.size() && joins(last) && whole(last + 1) && last + 1 - b < MAX_COUNT) ++last;
        if (last > b) {
            const std::size_t first = b == 0 ? 0 : bars[b - 1].column + 1;
            Column& rest = columns[first];
            rest.restBars = static_cast<int>(last - b + 1);
            rest.beats = bars[b].fullQuarters;
            rest.levels = 0;
            rest.group = -1;
            rest.dots = 0;
            for (std::size_t k = first + 1; k < bars[last].column; ++k) dropped[k] = true;
            any = true;
        }
        b = last + 1;
    }
    if (!any) return;

    std::vector<std::size_t> moved(columns.size());
    std::size_t kept = 0;
    // A dropped column goes to the multi-bar rest before it: an ending that stops at the
    // run's last rest stops at it.
    for (std::size_t k = 0; k < columns.size(); ++k) {
        if (dropped[k]) {
            moved[k] = kept - 1;
            continue;
        }
        moved[k] = kept;
        if (kept != k) columns[kept] = std::move(columns[k]);
        ++kept;
    }
    columns.resize(kept);
    for (Span& span : timeline.spans) {
        span.first = moved[span.first];
        span.last = moved[span.last];
    }
    for (std::int64_t& first : timeline.verseFirstColumn)
        if (first >= 0) first = static_cast<std::int64_t>(moved[static_cast<std::size_t>(first)]);
}

}  // namespace tonvela::typeset
