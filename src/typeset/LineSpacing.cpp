#include "typeset/LineSpacing.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "typeset/ColumnExtents.h"
#include "typeset/Metrics.h"

namespace tonvela::typeset {

using namespace melody;

using namespace metrics;

namespace {

constexpr double EPSILON = 1e-9;

// The least distance between neighbouring reaches of each row.
double GapOf(std::size_t row) {
    switch (row) {
    case ROW_INK: return INK_GAP;
    case ROW_CHORD: return CHORD_GAP;
    case ROW_ABOVE:
    case ROW_BELOW: return TEXT_GAP;
    default: return LYRIC_GAP;
    }
}

// How far a column's rows reach right of its anchor, all rows together.
double FurthestRight(const std::vector<Reach>& rows) {
    double right = -std::numeric_limits<double>::infinity();
    for (const Reach& row : rows)
        if (row.present) right = std::max(right, row.right);
    return right;
}

// Whether a column has chords within its time (they come last, by share).
bool HasLaterChords(const Timeline& timeline, const Column& column) {
    const auto chords = timeline.ChordsAt(column);
    return !chords.empty() && chords.back().share > 0;
}

// A chord within a note's time as placed: its left and right.
struct ChordSpan {
    double left = 0;
    double right = 0;
};

// Places columns one after another on one line, pushing a column right until each of its
// rows clears the row's right edge so far. The chords within a column's time are placed
// with the next column, between the two; until then they stand as near as it can come.
class LinePlacer {
public:
    struct State {
        std::vector<double> edges;
        std::size_t placed = 0;
        double right = 0;
        double lastX = 0;
        std::size_t lastIndex = 0;
        double lastInkRight = 0;     // of the last column's digit row, from its anchor
        // The distance to the next column that the last column's chords within its time
        // need; none without such chords.
        std::optional<double> laterChords;
        std::size_t chordSpans = 0;
    };

    LinePlacer(const Timeline& timeline, double left, double right)
        : timeline_(timeline), left_(left), lineWidth_(right - left), maxText_(MaxTextWidth(right - left)) {}

    void Start(bool leadRepeat) {
        state_ = State{};
        state_.edges.assign(ROW_FIRST_VERSE + timeline_.verseCount, left_);
        for (std::size_t r = 0; r < state_.edges.size(); ++r) state_.edges[r] -= GapOf(r);
        state_.right = left_;
        leadRepeat_ = leadRepeat;
        if (leadRepeat) state_.edges[ROW_INK] = state_.right = left_ + BarWidth(BarKind::RepeatStart);
        xs_.clear();
        reaches_.clear();
        chordSpans_.clear();
    }

    void Place(std::size_t index) {
        const Column& column = timeline_.columns[index];
        double x = left_;
        if (state_.placed > 0) {
            x = state_.lastX + Advance(timeline_.columns[state_.lastIndex], state_.lastInkRight, column);
            x = std::max(x, state_.lastX + state_.laterChords.value_or(0));
        } else if (leadRepeat_) {
            x = left_ + BarWidth(BarKind::RepeatStart) + BAR_GAP_AFTER;
        }
        ColumnReach(timeline_, index, column.bar, lineWidth_, rows_);
        for (std::size_t r = 0; r < rows_.size(); ++r)
            if (rows_[r].present) x = std::max(x, state_.edges[r] + GapOf(r) - rows_[r].left);
        if (state_.placed > 0 && state_.laterChords) PlaceLaterChords(x);
        for (std::size_t r = 0; r < rows_.size(); ++r)
            if (rows_[r].present) {
                state_.edges[r] = x + rows_[r].right;
                state_.right = std::max(state_.right, state_.edges[r]);
            }
        xs_.push_back(x);
        reaches_.push_back(FurthestRight(rows_));
        ++state_.placed;
        state_.lastX = x;
        state_.lastIndex = index;
        state_.lastInkRight = rows_[ROW_INK].right;
        state_.laterChords.reset();
        if (HasLaterChords(timeline_, column)) {
            state_.laterChords =
                LaterChordsDistance(timeline_, index, state_.edges[ROW_CHORD] + CHORD_GAP - x, maxText_);
            state_.right = std::max(state_.right, x + LaterChordsReach(timeline_, column, TailDistance(), maxText_));
        }
    }

    State Save() const { return state_; }
    void Restore(State state) {
        state_ = std::move(state);
        xs_.resize(state_.placed);
        reaches_.resize(state_.placed);
        chordSpans_.resize(state_.chordSpans);
    }
    std::size_t Placed() const { return state_.placed; }
    double Right() const { return state_.right; }
    // Ends the line: where a next column would stand, for the last column's chords within
    // its time, which are placed on the way to it.
    double Finish() {
        const double endX = state_.lastX + TailDistance();
        if (state_.placed > 0 && state_.laterChords) PlaceLaterChords(endX);
        return endX;
    }
    std::vector<double> TakeXs() { return std::move(xs_); }
    // How far each placed column reaches right of its anchor (FurthestRight).
    std::vector<double> TakeReaches() { return std::move(reaches_); }
    std::vector<ChordSpan> TakeChordSpans() { return std::move(chordSpans_); }

private:
    // The distance from the last column to the next that it can count on now: the least
    // the next column comes, or what its chords within its time need.
    double TailDistance() const {
        if (state_.placed == 0) return 0;
        const Column& last = timeline_.columns[state_.lastIndex];
        const std::size_t next = std::min(state_.lastIndex + 1, timeline_.columns.size() - 1);
        return std::max(state_.laterChords.value_or(0), Advance(last, state_.lastInkRight, timeline_.columns[next]));
    }

    // The last column's chords within its time, now that the next column stands at `nextX`.
    void PlaceLaterChords(double nextX) {
        for (const ChordMark& chord : timeline_.ChordsAt(timeline_.columns[state_.lastIndex])) {
            if (chord.share <= 0) continue;
            const double left = ChordLeft(state_.lastX, nextX, chord.share);
            const double right = left + ChordWidth(chord.text, maxText_);
            state_.edges[ROW_CHORD] = std::max(state_.edges[ROW_CHORD], right);
            state_.right = std::max(state_.right, right);
            chordSpans_.push_back({left, right});
        }
        state_.chordSpans = chordSpans_.size();
        state_.laterChords.reset();
    }

    const Timeline& timeline_;
    double left_;
    double lineWidth_;
    double maxText_;
    bool leadRepeat_ = false;
    State state_;
    std::vector<double> xs_;
    std::vector<double> reaches_;
    std::vector<ChordSpan> chordSpans_;
    std::vector<Reach> rows_;
};

// The index one past the bar that ends the bar starting at `from` (or the end).
std::size_t MeasureEnd(const Timeline& timeline, std::size_t from) {
    std::size_t j = from;
    while (j < timeline.columns.size() && timeline.columns[j].kind != ColumnKind::Bar) ++j;
    return std::min(j + 1, timeline.columns.size());
}

// How far a placed line reaches: each column from its anchor when it was placed, and the
// chords within the columns' time.
struct LineReach {
    std::vector<double> columns;
    std::vector<ChordSpan> chords;
};

// Stretches a line so that its furthest reach meets the right margin: each anchor moves in
// proportion to its distance from the line's first anchor, so every gap grows with its
// natural width and none shrinks; a chord between two anchors moves with them. Only a bar
// drawn otherwise at the line's end reaches differently now than when it was placed.
void Justify(const Timeline& timeline, LineLayout& line, const LineReach& reaches, double left, double right) {
    if (line.x.size() < 2) return;
    const double x0 = line.x.front();
    const double span = line.x.back() - x0;
    if (span <= EPSILON) return;
    double extra = std::numeric_limits<double>::infinity();
    const auto keep = [&](double anchor, double reach) {
        const double weight = (anchor - x0) / span;
        if (weight > EPSILON) extra = std::min(extra, (right - reach) / weight);
    };
    std::vector<Reach> rows;
    for (std::size_t k = 0; k < line.x.size(); ++k) {
        const std::size_t index = line.first + k;
        double furthest = reaches.columns[k];
        if (const BarKind drawn = line.DrawnBar(timeline, index); drawn != timeline.columns[index].bar) {
            ColumnReach(timeline, index, drawn, right - left, rows);
            furthest = FurthestRight(rows);
        }
        keep(line.x[k], std::max(line.x[k], line.x[k] + furthest));
    }
    for (const ChordSpan& chord : reaches.chords) keep(chord.left, chord.right);
    if (!(extra > 0) || extra == std::numeric_limits<double>::infinity()) return;
    for (double& x : line.x) x += extra * (x - x0) / span;
    line.endX += extra * (line.endX - x0) / span;
}

}  // namespace

BarKind LineLayout::DrawnBar(const Timeline& timeline, std::size_t index) const {
    const Column& column = timeline.columns[index];
    if (column.kind == ColumnKind::Bar && index + 1 == end && !last) return BarAtLineEnd(column.bar);
    return column.bar;
}

std::vector<LineLayout> SpaceLines(const Timeline& timeline, double left, double right) {
    std::vector<LineLayout> lines;
    std::vector<LineReach> reaches;
    const std::size_t n = timeline.columns.size();
    LinePlacer placer(timeline, left, right);
    bool leadRepeat = false;
    std::size_t i = 0;
    while (i < n) {
        LineLayout line;
        line.first = i;
        line.leadRepeat = leadRepeat;
        line.leadX = left;
        placer.Start(leadRepeat);
        while (i < n) {
            const std::size_t end = MeasureEnd(timeline, i);
            const LinePlacer::State saved = placer.Save();
            // A bar is placed only as far as the line holds it, so that a bar of any length
            // costs time in proportion to its columns, not to its columns times its lines.
            for (std::size_t k = i; k < end && placer.Right() <= right + EPSILON; ++k) placer.Place(k);
            if (placer.Right() <= right + EPSILON) {
                i = end;
                if (timeline.columns[end - 1].kind == ColumnKind::Bar && timeline.columns[end - 1].breakAfter) break;
                continue;
            }
            placer.Restore(saved);
            if (placer.Placed() == 0) {
                // A bar wider than a line: break it between columns, at least one per line.
                while (i < end) {
                    const LinePlacer::State before = placer.Save();
                    placer.Place(i);
                    if (placer.Right() > right + EPSILON && placer.Placed() > 1) {
                        placer.Restore(before);
                        break;
                    }
                    ++i;
                }
            }
            break;
        }
        line.end = i;
        line.endX = placer.Finish();
        line.x = placer.TakeXs();
        reaches.push_back({placer.TakeReaches(), placer.TakeChordSpans()});
        const Column& lastColumn = timeline.columns[i - 1];
        leadRepeat = i < n && lastColumn.kind == ColumnKind::Bar && MovesToNextLine(lastColumn.bar);
        lines.push_back(std::move(line));
    }
    if (!lines.empty()) lines.back().last = true;
    for (std::size_t l = 0; l + 1 < lines.size(); ++l) Justify(timeline, lines[l], reaches[l], left, right);
    return lines;
}

}  // namespace tonvela::typeset
