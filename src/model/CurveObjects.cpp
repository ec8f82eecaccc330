#include "model/CurveObjects.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "model/DrawBox.h"

namespace tonvela {

TONVELA_IMPLEMENT_SCORE_CLASS(CMuFadein, CMuObj, Fadein, 3, ApplyKindDefaults)
TONVELA_IMPLEMENT_SCORE_CLASS(CMuFadeout, CMuFadein, Fadeout, 4, ApplyKindDefaults)
TONVELA_IMPLEMENT_SCORE_CLASS(CMuLegato, CMuObj, Legato, 5, ApplyKindDefaults)
TONVELA_IMPLEMENT_SCORE_CLASS(CMuLLegato, CMuLegato, LLegato, 6, ApplyKindDefaults)
TONVELA_IMPLEMENT_SCORE_CLASS(CMuRLegato, CMuLegato, RLegato, 7, ApplyKindDefaults)
TONVELA_IMPLEMENT_SCORE_CLASS(CMuNature, CMuObj, Nature, 8, ApplyKindDefaults)
TONVELA_IMPLEMENT_SCORE_CLASS(CMuHold, CMuObj, Hold, 9, ApplyKindDefaults)
TONVELA_IMPLEMENT_SCORE_CLASS(CMuMordent, CMuObj, Mordent, 13, ApplyKindDefaults)

// On screen these marks are anti-aliased with a 1-pixel black pen; on paper they use the
// pen and brush the caller selected. The natural sign is aliased on both.

namespace {

constexpr float AA_PEN = 1.0f;

// A mark repeats a stroke at most this often; no real score comes near it, while an
// absurd box from a damaged file would otherwise mean millions of strokes per drawing.
constexpr long long MAX_REPEATED_STROKES = 1 << 16;

// A half-open range [begin, end) of stroke numbers.
struct StrokeRange {
    long long begin, end;
};

// The stroke numbers of [first, last] that lie in [low, high] (computed by the caller from
// the clip box), widened by two for rounding and anti-aliased edges, at most
// MAX_REPEATED_STROKES of them.
StrokeRange StrokesWithin(long long first, long long last, double low, double high) {
    const double lo = std::max(static_cast<double>(first), std::floor(low) - 2);
    const double hi = std::min(static_cast<double>(last) + 1, std::ceil(high) + 3);
    if (!(lo < hi)) return {first, first};
    const auto begin = static_cast<long long>(lo);
    return {begin, std::min(static_cast<long long>(hi), begin + MAX_REPEATED_STROKES)};
}

}  // namespace

void CMuLegato::Draw(DrawContext& dc, bool printing) const {
    const DrawBox b(rect);
    const int hh = b.H / 2;
    // The quarter ellipses never pass the middle of a slur narrower than its height.
    const int a = std::min(b.L + hh, b.mx);
    const int bx = std::max(b.R - hh, b.mx);

    if (kind == 5 || kind == 6) {
        const Rect box{b.L, b.my, 2 * a - b.L, b.B + hh};
        if (printing)
            dc.Arc(box, {a, b.my}, {b.L, b.B});
        else
            dc.AaArc(box, 180.0f, 90.0f, AA_PEN);
    }
    if (kind == 5 || kind == 7) {
        const Rect box{2 * bx - b.R, b.my, b.R, b.B + hh};
        if (printing)
            dc.Arc(box, {b.R, b.B}, {bx, b.my});
        else
            dc.AaArc(box, 270.0f, 90.0f, AA_PEN);
    }
    // A half slur's top line runs on to the open edge of its box.
    const int x0 = kind == 7 ? b.L : a;
    const int x1 = kind == 6 ? b.R : bx;
    if (printing)
        dc.Line({x0, b.my}, {x1, b.my});
    else
        dc.AaLine({x0, b.my}, {x1, b.my}, AA_PEN);
}

void CMuFadein::Draw(DrawContext& dc, bool printing) const {
    const DrawBox b(rect);
    // The point of the wedge sits at half height: on the right for a decrescendo.
    const std::array<Point, 3> p = kind == 4 ? std::array<Point, 3>{{{b.L, b.T}, {b.R, b.my}, {b.L, b.B}}}
                                             : std::array<Point, 3>{{{b.R, b.T}, {b.L, b.my}, {b.R, b.B}}};
    if (printing) {
        dc.MoveTo(p[0]);
        dc.LineTo(p[1]);
        dc.LineTo(p[2]);
    } else {
        dc.AaLine(p[0], p[1], AA_PEN);
        dc.AaLine(p[1], p[2], AA_PEN);
    }
}

void CMuHold::Draw(DrawContext& dc, bool printing) const {
    const DrawBox b(rect);
    const int r = std::max(b.w / 7, 1);
    const Rect dot{b.mx - r, b.my - r, b.mx + r, b.my + r};
    if (printing) {
        dc.Ellipse(dot);
        dc.Arc(rect, {b.R, b.my}, {b.L, b.my});
    } else {
        dc.AaFillEllipse(dot);
        dc.AaArc(rect, 180.0f, 180.0f, AA_PEN);
    }
}

void CMuNature::Draw(DrawContext& dc, bool) const {
    const DrawBox b(rect);
    const int v = b.H / 3;
    const int u = b.w / 3;
    const int s = b.H / 8;  // slant of the cross strokes, and how many extra lines thicken them
    const int x1 = b.L + u;
    const int x2 = b.R - u;
    const int y1 = b.B - v;

    // Only the thickening lines that cross the clip box are drawn. Both families span the
    // columns x1..x2 (x2 > x1 whenever the box is at least a pixel wide); at column x a line
    // of the lower family lies s(x - x1)/dx above its start, one of the upper family
    // s(x2 - x)/dx below its start.
    const Rect clip = dc.ClipBox();
    const double dx = std::max(x2 - x1, 1);
    const double xl = std::max(x1, clip.left);
    const double xr = std::min(x2, clip.right);
    const bool crossVisible = xl <= xr;
    const double riseAtLeft = s * (xl - x1) / dx;
    const double riseAtRight = s * (xr - x1) / dx;

    const Point left[] = {{x1, b.T}, {x1, y1}, {x2, y1 - s}};
    dc.Polyline(left);
    if (crossVisible) {
        // Line i runs from (x1, y1 + i) up to (x2, y1 - s + i).
        const StrokeRange lower =
            StrokesWithin(1, s, clip.top + riseAtLeft - y1, static_cast<double>(clip.bottom) + riseAtRight - y1);
        for (long long i = lower.begin; i < lower.end; ++i) {
            const int k = static_cast<int>(i);
            dc.Line({x1, y1 + k}, {x2, y1 - s + k});
        }
    }
    const Point right[] = {{x2, b.B}, {x2, b.T + v}, {x1, b.T + v + s}};
    dc.Polyline(right);
    if (crossVisible) {
        // Line j runs from (x2, T + v - j) down to (x1, T + v - j + s).
        const double lowEnd = static_cast<double>(b.T) + v + s;  // where line 0 would end
        const StrokeRange upper =
            StrokesWithin(1, s, lowEnd - riseAtRight - clip.bottom, lowEnd - riseAtLeft - clip.top);
        for (long long j = upper.begin; j < upper.end; ++j) {
            const int k = static_cast<int>(j);
            dc.Line({x2, b.T + v - k}, {x1, b.T + v - k + s});
        }
    }
}

void CMuMordent::Draw(DrawContext& dc, bool printing) const {
    const DrawBox b(rect);
    const int d = std::max(b.H / 2, 1);  // width of one peak
    const int n = std::max(b.w / d, 1);  // a box narrower than one peak still gets one
    const int yb = b.T + b.H / 4;
    const Rect clip = dc.ClipBox();
    if (yb < clip.top - 1 || b.T > clip.bottom + 1) return;
    // Peak k spans L + k*d .. L + (k+1)*d; only those reaching the clip box are drawn.
    const StrokeRange peaks = StrokesWithin(0, n - 1, (static_cast<double>(clip.left) - b.L) / d - 1,
                                            (static_cast<double>(clip.right) - b.L) / d);
    for (long long k = peaks.begin; k < peaks.end; ++k) {
        const int xs = b.L + static_cast<int>(k) * d;
        const Point base0{xs, yb};
        const Point apex{xs + d / 2, b.T};
        const Point base1{xs + d, yb};
        if (printing) {
            dc.MoveTo(base0);
            dc.LineTo(apex);
            dc.LineTo(base1);
        } else {
            dc.AaLine(base0, apex, AA_PEN);
            dc.AaLine(apex, base1, AA_PEN);
        }
    }
}

}  // namespace tonvela
