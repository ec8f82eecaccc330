#include "SheetPlan.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <utility>

#include "GlyphPlacement.h"

namespace tonvela {

namespace {

// `r` grown by `by` pixels on every side, within the range of int.
Rect Grown(const Rect& r, long long by) {
    const auto clamped = [](long long v) {
        return static_cast<int>(std::clamp<long long>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    };
    return Rect{clamped(r.left - by), clamped(r.top - by), clamped(r.right + by), clamped(r.bottom + by)};
}

bool Meet(const Rect& a, const Rect& b) {
    return std::max(a.left, b.left) < std::min(a.right, b.right) && std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

Rect Within(const Rect& a, const Rect& b) {
    return Rect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

// The pixels from a to b, both included.
Rect Spanning(Point a, Point b) {
    return Rect{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1, std::max(a.y, b.y) + 1};
}

// Where one blend of the sheet may paint: each fill, stroke and glyph a reader blends on
// its own. Numbered in painting order.
struct Mark {
    Rect area;
    std::uint32_t blend;
};

// A character's white cell that may be left out, and the blend that paints it.
struct SpareCell {
    std::size_t call;
    std::uint32_t blend;
    Rect cell;
};

// What the plan needs to know of one call.
struct CallMarks {
    std::size_t first = 0;  // its marks, [first, end)
    std::size_t end = 0;
    bool character = false;  // a character drawn by copying, which may wait
    bool cell = false;       // with a white cell
    bool mixChange = false;
};

// Replayed to, lists the marks of a sheet's calls without painting, each as QtDrawContext
// paints it: a shape with brush and pen is two blends, a polyline one a segment. Runs of
// pixels (one-pixel lines, ellipses) stay within their boxes; what Qt strokes reaches half
// the pen and half a reader's pixel (a hairline) beyond the geometry.
class MarkingContext : public DrawContext {
public:
    MarkingContext(FontCache& fonts, int pixel) : fonts_(fonts), pixel_(pixel) {}

    std::vector<Mark> marks;
    std::vector<SpareCell> cells;
    std::vector<CallMarks> calls;

    void MarkAll(std::span<const DrawCall> sheet) {
        calls.resize(sheet.size());
        for (call_ = 0; call_ < sheet.size(); ++call_) {
            calls[call_].first = marks.size();
            Replay(sheet[call_], *this);
            calls[call_].end = marks.size();
        }
    }

    Pen SelectPen(const Pen& pen) override { return std::exchange(pen_, pen); }
    Brush SelectBrush(const Brush& brush) override { return std::exchange(brush_, brush); }
    MixMode SetMixMode(MixMode mode) override {
        calls[call_].mixChange = true;
        return std::exchange(mix_, mode);
    }
    TextBackground SetTextBackground(TextBackground mode) override { return std::exchange(background_, mode); }

    void MoveTo(Point p) override { current_ = p; }
    void LineTo(Point p) override {
        Stroke(current_, p);
        current_ = p;
    }
    void Polyline(std::span<const Point> points) override {
        for (std::size_t i = 1; i < points.size(); ++i) Stroke(points[i - 1], points[i]);
    }
    void Rectangle(const Rect& b) override {
        if (b.Width() <= 0 || b.Height() <= 0) return;
        if (!brush_.null) Blend(b);
        if (!pen_.null) Blend(Grown(b, StrokeReach()));
    }
    // Ellipses and arcs are runs of pixels, but a huge one or a wide pen is Qt's stroke.
    void Ellipse(const Rect& b) override {
        if (b.Width() <= 0 || b.Height() <= 0) return;
        if (!brush_.null) Blend(Grown(b, StrokeReach()));
        if (!pen_.null) Blend(Grown(b, StrokeReach()));
    }
    void Arc(const Rect& b, Point, Point) override {
        if (!pen_.null) Blend(Grown(b, StrokeReach()));
    }
    void FillRect(const Rect& b, Rgb) override { Blend(b); }
    void DrawGlyph(char16_t unit, const Rect& b, const CMuFont& font) override {
        if (b.Width() <= 0 || b.Height() <= 0) return;
        const FontCache::Entry& entry = fonts_.Get(font);
        const FontCache::Glyph& glyph = entry.GlyphOf(unit);
        const GlyphPlacement place = GlyphPlacement::Of(entry, glyph, b, font.height);
        qsizetype glyphs = 0;
        for (const QGlyphRun& run : glyph.runs) glyphs += run.glyphIndexes().size();
        CallMarks& info = calls[call_];
        info.character = mix_ == MixMode::Copy;
        if (background_ == TextBackground::Opaque && !place.cell.isEmpty()) {
            info.cell = true;
            // In another mix than copying a white cell always shows.
            if (mix_ == MixMode::Copy && glyphs == 1) cells.push_back(SpareCell{call_, blend_, ToRect(place.cell)});
            Blend(ToRect(place.cell));
        }
        // Glyphs blend one by one, and those of one character may overlap.
        for (qsizetype g = 0; g < glyphs; ++g) Blend(ToRect(place.ink & place.box));
    }
    void AaLine(Point from, Point to, float width) override { Blend(Grown(Spanning(from, to), AaReach(width))); }
    void AaArc(const Rect& b, float, float, float width) override { Blend(Grown(b, AaReach(width))); }
    void AaFillEllipse(const Rect& b) override { Blend(Grown(b, AaReach(0))); }

private:
    long long StrokeReach() const { return std::max(0, pen_.width) + pixel_; }
    long long AaReach(float width) const {
        return (width > 0 ? static_cast<long long>(std::min(std::ceil(width), 1e6f)) : 0) + pixel_;
    }
    // A one-pixel line is runs of pixels between its ends; a wider one Qt's stroke.
    void Stroke(Point from, Point to) {
        if (pen_.null || from == to) return;
        Blend(pen_.width <= 1 ? Spanning(from, to) : Grown(Spanning(from, to), StrokeReach()));
    }
    void Blend(const Rect& area) {
        if (area.right > area.left && area.bottom > area.top) marks.push_back(Mark{area, blend_});
        ++blend_;
    }

    FontCache& fonts_;
    int pixel_;
    std::size_t call_ = 0;  // the call being replayed
    std::uint32_t blend_ = 0;
    Pen pen_;
    Brush brush_;
    MixMode mix_ = MixMode::Copy;
    TextBackground background_ = TextBackground::Transparent;
    Point current_;
};

// The marks within the device area by square buckets, to find those near a cell. A mark
// over many buckets is kept apart and looked at for every cell.
class MarkIndex {
public:
    static constexpr long long MOST_BUCKETS_A_MARK = 16;

    MarkIndex(const std::vector<Mark>& marks, const Rect& extent) : marks_(marks), extent_(extent), seen_(marks.size(), 0) {
        // Buckets of 256 pixels, larger on a device so large that they would be too many.
        constexpr long long MOST_BUCKETS = 1 << 16;
        const auto count = [&] {
            return (Bucket(extent.right - 1LL - extent.left) + 1) * (Bucket(extent.bottom - 1LL - extent.top) + 1);
        };
        while (count() > MOST_BUCKETS) ++shift_;
        columns_ = Bucket(extent.right - 1LL - extent.left) + 1;
        buckets_.resize(static_cast<std::size_t>(count()));
        for (std::uint32_t i = 0; i < marks.size(); ++i) {
            Span s;
            if (!SpanOf(marks[i].area, s)) continue;
            if ((s.x1 - s.x0 + 1) * (s.y1 - s.y0 + 1) > MOST_BUCKETS_A_MARK) {
                large_.push_back(i);
                continue;
            }
            for (long long y = s.y0; y <= s.y1; ++y)
                for (long long x = s.x0; x <= s.x1; ++x) buckets_[static_cast<std::size_t>(y * columns_ + x)].push_back(i);
        }
    }

    std::size_t LargeCount() const { return large_.size(); }
    bool Holds(const Rect& r) const { return Within(r, extent_) == r; }

    // Calls f(mark) for every mark that meets `r`, each once, until f answers false; false
    // too when more than `budget` marks of the buckets around `r` would have to be looked at.
    template <class F>
    bool ForEachMeeting(const Rect& r, std::size_t budget, F&& f) {
        ++stamp_;
        const auto visit = [&](std::uint32_t i) {
            if (budget-- == 0) return false;
            if (seen_[i] == stamp_ || !Meet(marks_[i].area, r)) return true;
            seen_[i] = stamp_;
            return f(marks_[i]);
        };
        for (const std::uint32_t i : large_)
            if (!visit(i)) return false;
        Span s;
        if (!SpanOf(r, s)) return true;
        for (long long y = s.y0; y <= s.y1; ++y)
            for (long long x = s.x0; x <= s.x1; ++x)
                for (const std::uint32_t i : buckets_[static_cast<std::size_t>(y * columns_ + x)])
                    if (!visit(i)) return false;
        return true;
    }

private:
    struct Span {
        long long x0, y0, x1, y1;
    };
    long long Bucket(long long offset) const { return std::max(0LL, offset) >> shift_; }
    // The buckets of the part of `r` inside the area; false when none.
    bool SpanOf(const Rect& r, Span& s) const {
        const Rect in = Within(r, extent_);
        if (in.left >= in.right || in.top >= in.bottom) return false;
        s = Span{Bucket(in.left - 0LL - extent_.left), Bucket(in.top - 0LL - extent_.top),
                 Bucket(in.right - 1LL - extent_.left), Bucket(in.bottom - 1LL - extent_.top)};
        return true;
    }

    const std::vector<Mark>& marks_;
    Rect extent_;
    int shift_ = 8;
    long long columns_ = 0;
    std::vector<std::vector<std::uint32_t>> buckets_;
    std::vector<std::uint32_t> large_;
    std::vector<std::uint32_t> seen_;
    std::uint32_t stamp_ = 0;
};

// Beyond these a sheet is too crowded to tell; its cells stay. They keep the work for a
// sheet from a damaged file bounded.
constexpr std::size_t MOST_LARGE_MARKS = 64;
constexpr std::size_t MOST_MARKS_NEAR_A_CELL = 32;
constexpr std::size_t MOST_MARKS_LOOKED_AT = 1024;

// Whether the cell can be left out. A reader snaps the edges of a lone rectangle to its
// pixels, so the cell paints the pixels within half a pixel of it: nothing earlier may reach
// them, and no two later blends may share one of them, which they can only when they come
// within a pixel of each other, two where both are snapped. A cell reaching beyond the
// device area, where the index knows nothing, stays.
bool Spare(const SpareCell& c, MarkIndex& index, int pixel, std::vector<Mark>& later) {
    const Rect reach = Grown(c.cell, pixel);
    if (!index.Holds(reach)) return false;
    later.clear();
    bool spare = index.ForEachMeeting(reach, MOST_MARKS_LOOKED_AT, [&](const Mark& m) {
        if (m.blend == c.blend) return true;
        if (m.blend < c.blend || later.size() == MOST_MARKS_NEAR_A_CELL) return false;
        later.push_back(Mark{Within(m.area, reach), m.blend});
        return true;
    });
    for (std::size_t a = 0; a < later.size() && spare; ++a)
        for (std::size_t b = a + 1; b < later.size() && spare; ++b)
            if (later[a].blend != later[b].blend && Meet(Grown(later[a].area, 2 * pixel), later[b].area)) spare = false;
    return spare;
}

// Puts the calls in painting order, characters waiting for the next ones while the drawing
// after them comes near none of them.
class Gathering {
public:
    Gathering(const std::vector<Mark>& marks, int pixel, std::vector<std::size_t>& order)
        : marks_(marks), near_(2LL * pixel), order_(order) {}

    void Wait(std::size_t call, const CallMarks& m) {
        if (waiting_.size() == MOST_WAITING) Release();
        waiting_.push_back(call);
        for (std::size_t i = m.first; i < m.end; ++i) {
            const Rect r = Grown(marks_[i].area, near_);
            areas_.push_back(r);
            bounds_ = areas_.size() == 1 ? r : Union(bounds_, r);
        }
    }
    // Paints `call` now, after the waiting characters if it comes near one of them.
    void Paint(std::size_t call, const CallMarks& m) {
        if (Near(m)) Release();
        order_.push_back(call);
    }
    void Release() {
        order_.insert(order_.end(), waiting_.begin(), waiting_.end());
        waiting_.clear();
        areas_.clear();
    }

private:
    static constexpr std::size_t MOST_WAITING = 64;

    static Rect Union(const Rect& a, const Rect& b) {
        return Rect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
    }
    bool Near(const CallMarks& m) const {
        if (areas_.empty()) return false;
        for (std::size_t i = m.first; i < m.end; ++i) {
            const Rect& r = marks_[i].area;
            if (!Meet(r, bounds_)) continue;
            for (const Rect& a : areas_)
                if (Meet(r, a)) return true;
        }
        return false;
    }

    const std::vector<Mark>& marks_;
    long long near_;
    std::vector<std::size_t>& order_;
    std::vector<std::size_t> waiting_;
    std::vector<Rect> areas_;  // the waiting characters' marks, grown by what is near
    Rect bounds_;
};

}  // namespace

SheetPlan PlanSheet(std::span<const DrawCall> calls, FontCache& fonts, const Rect& extent, int pixel,
                    bool gatherCharacters) {
    MarkingContext marking(fonts, pixel);
    marking.MarkAll(calls);
    SheetPlan plan;
    std::vector<bool> plainCell(calls.size(), false);
    MarkIndex index(marking.marks, extent);
    if (index.LargeCount() <= MOST_LARGE_MARKS) {
        std::vector<Mark> later;
        for (const SpareCell& c : marking.cells) plainCell[c.call] = Spare(c, index, pixel, later);
    }
    plan.order.reserve(calls.size());
    Gathering gathering(marking.marks, pixel, plan.order);
    plan.background.assign(calls.size(), TextBackground::Transparent);
    for (std::size_t i = 0; i < calls.size(); ++i) {
        const CallMarks& m = marking.calls[i];
        if (m.cell && !plainCell[i]) plan.background[i] = TextBackground::Opaque;
        if (calls[i].op == DrawOp::DrawGlyph) {
            if (gatherCharacters && m.character) {
                gathering.Wait(i, m);
                continue;
            }
            gathering.Release();  // the characters keep their order
        } else if (m.mixChange) {
            gathering.Release();
        }
        gathering.Paint(i, m);
    }
    gathering.Release();
    return plan;
}

}  // namespace tonvela
