#include "typeset/LineSpacing.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "typeset/ColumnExtents.h"
#include "typeset/LineBreaking.h"
#include "typeset/Metrics.h"

namespace tonvela::typeset {

using namespace melody;

using namespace metrics;

namespace {

constexpr double EPSILON = 1e-9;

// The least distance between neighbouring reaches of each row.
double GapOf(std::size_t row) {
    switch (row) {
    case ROW_INK: return NOTE_INK_GAP;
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
        // Beat groups stand apart in every row, also where the lyrics set the room.
        const double groupGap =
            state_.placed > 0 && EndsBeatGroup(timeline_.columns[state_.lastIndex], column) ? BEAT_GROUP_GAP : 0;
        for (std::size_t r = 0; r < rows_.size(); ++r)
            if (rows_[r].present) x = std::max(x, state_.edges[r] + GapOf(r) + groupGap - rows_[r].left);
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

// What a line ending after a stretch costs beyond its density: nothing where the music
// rests (a repeat, double or final bar; a rest, breath mark, fermata or long note before
// the bar line), a little elsewhere, much inside a bar.
constexpr double PLAIN_END_PENALTY = 3;
constexpr double PIECE_END_PENALTY = 20;

double EndPenalty(const Timeline& timeline, std::size_t first, std::size_t end) {
    const Column& last = timeline.columns[end - 1];
    if (last.kind != ColumnKind::Bar) return PIECE_END_PENALTY;
    if (last.bar != BarKind::Single) return 0;
    for (std::size_t k = end - 1; k-- > first;) {
        const Column& c = timeline.columns[k];
        if (c.kind == ColumnKind::Bar) continue;
        const bool rests = c.kind == ColumnKind::Dash || c.glyph == u'0' || c.breath || c.fermata;
        return rests ? 0 : PLAIN_END_PENALTY;
    }
    return PLAIN_END_PENALTY;
}

// A line starting at column `first` opens with the start repeat of the bar before it.
bool LeadsWithRepeat(const Timeline& timeline, std::size_t first) {
    if (first == 0) return false;
    const Column& before = timeline.columns[first - 1];
    return before.kind == ColumnKind::Bar && MovesToNextLine(before.bar);
}

// The stretches a line may end after, with their columns: the bars, and the pieces of a bar
// wider than a line, each as much as a line holds (at least one column).
struct Stretches {
    std::vector<Stretch> stretches;
    std::vector<std::size_t> ends;      // one past each stretch's last column
    std::size_t First(std::size_t s) const { return s == 0 ? 0 : ends[s - 1]; }
};

Stretches FindStretches(const Timeline& timeline, LinePlacer& placer, double right) {
    Stretches found;
    const std::size_t n = timeline.columns.size();
    for (std::size_t i = 0; i < n;) {
        const std::size_t end = MeasureEnd(timeline, i);
        for (std::size_t k = i; k < end;) {
            placer.Start(LeadsWithRepeat(timeline, k));
            std::size_t j = k;
            double beats = 0;
            // A bar is placed only as far as the line holds it, so that a bar of any length
            // costs time in proportion to its columns.
            while (j < end) {
                const LinePlacer::State before = placer.Save();
                placer.Place(j);
                if (placer.Right() > right + EPSILON && placer.Placed() > 1) {
                    placer.Restore(before);
                    break;
                }
                beats += timeline.columns[j].beats;
                ++j;
            }
            const Column& last = timeline.columns[j - 1];
            const bool forced = last.kind == ColumnKind::Bar && last.breakAfter;
            found.stretches.push_back({beats, j == end ? EndPenalty(timeline, i, end) : PIECE_END_PENALTY, forced});
            found.ends.push_back(j);
            k = j;
        }
        i = end;
    }
    return found;
}

// How wide each line that may start at each stretch is: stretches placed one after another
// until the line is full or a forced break ends it.
LineFits MeasureFits(const Timeline& timeline, const Stretches& s, LinePlacer& placer, double left, double right) {
    LineFits fits(s.stretches.size());
    for (std::size_t a = 0; a < s.stretches.size(); ++a) {
        placer.Start(LeadsWithRepeat(timeline, s.First(a)));
        for (std::size_t b = a; b < s.stretches.size(); ++b) {
            for (std::size_t k = s.First(b); k < s.ends[b] && placer.Right() <= right + EPSILON; ++k) placer.Place(k);
            if (b > a && placer.Right() > right + EPSILON) break;
            fits[a].push_back(placer.Right() - left);
            if (s.stretches[b].forced) break;
        }
    }
    return fits;
}

// How far a placed line reaches: each column from its anchor when it was placed, and the
// chords within the columns' time.
struct LineReach {
    std::vector<double> columns;
    std::vector<ChordSpan> chords;
};

// Stretches a line so that its furthest reach meets `target` (the right margin, or the
// room of a ragged line): each anchor moves in
// proportion to its distance from the line's first anchor, so every gap grows with its
// natural width and none shrinks; a chord between two anchors moves with them. Only a bar
// drawn otherwise at the line's end reaches differently now than when it was placed.
void Justify(const Timeline& timeline, LineLayout& line, const LineReach& reaches, double left, double right,
             double target) {
    if (line.x.size() < 2) return;
    const double x0 = line.x.front();
    const double span = line.x.back() - x0;
    if (span <= EPSILON) return;
    double extra = std::numeric_limits<double>::infinity();
    const auto keep = [&](double anchor, double reach) {
        const double weight = (anchor - x0) / span;
        if (weight > EPSILON) extra = std::min(extra, (target - reach) / weight);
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
    if (timeline.columns.empty()) return lines;
    LinePlacer placer(timeline, left, right);
    const Stretches stretches = FindStretches(timeline, placer, right);
    const LineBreaks breaks =
        BreakLines(stretches.stretches, MeasureFits(timeline, stretches, placer, left, right), right - left);
    std::size_t a = 0;
    for (const std::size_t b : breaks.ends) {
        LineLayout line;
        line.first = stretches.First(a);
        line.end = stretches.ends[b - 1];
        line.leadRepeat = LeadsWithRepeat(timeline, line.first);
        line.leadX = left;
        line.last = b == stretches.stretches.size();
        placer.Start(line.leadRepeat);
        double beats = 0;
        for (std::size_t k = line.first; k < line.end; ++k) {
            placer.Place(k);
            beats += timeline.columns[k].beats;
        }
        const double natural = placer.Right() - left;
        line.endX = placer.Finish();
        line.x = placer.TakeXs();
        const LineReach reach{placer.TakeReaches(), placer.TakeChordSpans()};
        const bool ragged = line.last || stretches.stretches[b - 1].forced;
        const double target = ragged ? left + RaggedRoom(beats, natural, breaks.density, right - left) : right;
        Justify(timeline, line, reach, left, right, target);
        lines.push_back(std::move(line));
        a = b;
    }
    return lines;
}

}  // namespace tonvela::typeset
