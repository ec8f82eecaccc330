#include "EllipseRaster.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace tonvela {

namespace {

// The ellipse through the centres of the box's outer pixels: centre (cx, cy) and radii
// (a, b) in pixel-index coordinates, so pixel (x, y) lies on it when its centre does.
struct Ellipse {
    explicit Ellipse(const Rect& box)
        : box(box),
          cx((static_cast<double>(box.left) + box.right - 1) / 2.0),
          cy((static_cast<double>(box.top) + box.bottom - 1) / 2.0),
          a((static_cast<double>(box.right) - box.left - 1) / 2.0),
          b((static_cast<double>(box.bottom) - box.top - 1) / 2.0) {}

    // The topmost outline row of column x; its mirror is the bottommost. Rounding is
    // mirrored too, so the shape is symmetric in both axes.
    int TopOf(int x) const {
        const double t = (x - cx) / a;
        const double dy = b * std::sqrt(std::max(0.0, 1.0 - t * t));
        return Clamp(static_cast<int>(std::lround(cy - dy)), box.top, box.bottom - 1);
    }
    int LeftOf(int y) const {
        const double t = (y - cy) / b;
        const double dx = a * std::sqrt(std::max(0.0, 1.0 - t * t));
        return Clamp(static_cast<int>(std::lround(cx - dx)), box.left, box.right - 1);
    }
    int MirrorX(int x) const { return static_cast<int>(static_cast<long long>(box.left) + box.right - 1 - x); }
    int MirrorY(int y) const { return static_cast<int>(static_cast<long long>(box.top) + box.bottom - 1 - y); }

    static int Clamp(int v, int low, int high) { return std::clamp(v, low, high); }

    Rect box;
    double cx, cy, a, b;
};

// The part of `box` inside `clip`; empty when they do not meet.
Rect Meet(const Rect& box, const Rect& clip) {
    return Rect{std::max(box.left, clip.left), std::max(box.top, clip.top), std::min(box.right, clip.right),
                std::min(box.bottom, clip.bottom)};
}

bool IsEmpty(const Rect& r) { return r.right <= r.left || r.bottom <= r.top; }

// Whether pixel (x, y) belongs to the arc, seen from the centre of the box: its centre lies
// within the arc, or a corner lies strictly inside it. The corners matter at the ends: on a
// flat ellipse a ray through a point half a pixel off the centre line meets the outline
// inside the end pixel, whose centre still lies beyond the ray.
bool WithinArc(const Rect& box, const ArcSpan& arc, int x, int y) {
    const double centreX = (static_cast<double>(box.left) + box.right) / 2.0;
    const double centreY = (static_cast<double>(box.top) + box.bottom) / 2.0;
    // How far counter-clockwise from the start ray the point (px, py) lies, in degrees.
    const auto along = [&](double px, double py) {
        const double angle = std::atan2(-(py - centreY), px - centreX) * 180.0 / std::numbers::pi;
        return std::fmod(std::fmod(angle - arc.startDegrees, 360.0) + 360.0, 360.0);
    };
    constexpr double EPSILON = 1e-9;
    const double middle = along(x + 0.5, y + 0.5);
    if (middle <= arc.sweepDegrees + EPSILON) return true;
    // The corners lie within half a diagonal of the pixel's centre, so, seen from afar, within
    // `reach` degrees of its direction: when that direction lies further than this beyond
    // both ends of the arc, no corner can lie inside it. Most pixels outside an arc are told
    // so, and the ends keep the test of every corner.
    // asin(s) <= s * pi / 2 bounds the angle a disc of radius s subtends from afar.
    constexpr double HALF_DIAGONAL = 0.70711;  // a little over sqrt(2) / 2
    const double dx = x + 0.5 - centreX;
    const double dy = y + 0.5 - centreY;
    const double distance = std::sqrt(dx * dx + dy * dy);
    if (distance > 2 * HALF_DIAGONAL) {
        const double reach = 90.0 * HALF_DIAGONAL / distance + 1e-6;
        if (middle - reach > arc.sweepDegrees + EPSILON && middle + reach < 360.0 - EPSILON) return false;
    }
    for (const auto& [cx, cy] : {std::pair{x, y}, std::pair{x + 1, y}, std::pair{x, y + 1}, std::pair{x + 1, y + 1}}) {
        if (cx == centreX && cy == centreY) continue;  // the centre lies on every ray
        const double a = along(cx, cy);
        if (a > EPSILON && a < arc.sweepDegrees - EPSILON) return true;
    }
    return false;
}

// The (row, column) pixels, all within the rows of `area`, each once and in row order,
// joined into horizontal runs; only the pixels that `keep` keeps. The pixels are put in rows
// by counting, and each row, a few pixels or one long stretch, is sorted on its own.
template <class Keep>
std::vector<Rect> Runs(const std::vector<std::pair<int, int>>& pixels, const Rect& area, Keep&& keep) {
    const auto rows = static_cast<std::size_t>(area.bottom - area.top);
    std::vector<std::size_t> start(rows + 1, 0);
    for (const auto& [y, x] : pixels) ++start[static_cast<std::size_t>(y - area.top) + 1];
    for (std::size_t r = 0; r < rows; ++r) start[r + 1] += start[r];
    std::vector<int> columns(pixels.size());
    std::vector<std::size_t> next(start.begin(), start.end() - 1);
    for (const auto& [y, x] : pixels) columns[next[static_cast<std::size_t>(y - area.top)]++] = x;
    std::vector<Rect> runs;
    for (std::size_t r = 0; r < rows; ++r) {
        const auto first = columns.begin() + static_cast<std::ptrdiff_t>(start[r]);
        const auto last = columns.begin() + static_cast<std::ptrdiff_t>(start[r + 1]);
        std::sort(first, last);
        const int y = area.top + static_cast<int>(r);
        for (auto at = first; at != last; ++at) {
            const int x = *at;
            if ((at != first && *(at - 1) == x) || !keep(x, y)) continue;
            if (!runs.empty() && runs.back().top == y && runs.back().right == x)
                ++runs.back().right;
            else
                runs.push_back(Rect{x, y, x + 1, y + 1});
        }
    }
    return runs;
}

}  // namespace

std::vector<Rect> EllipseOutline(const Rect& box, const Rect& clip, const std::optional<ArcSpan>& arc) {
    const Rect area = Meet(box, clip);
    if (IsEmpty(box) || IsEmpty(area)) return {};
    const Ellipse e(box);
    std::vector<std::pair<int, int>> pixels;
    const auto add = [&](int x, int y) {
        if (x < area.left || x >= area.right || y < area.top || y >= area.bottom) return;
        pixels.emplace_back(y, x);
    };
    // The arc is tested once a pixel, after the duplicates of the two samplings are gone.
    const auto onArc = [&](int x, int y) { return !arc || WithinArc(box, *arc, x, y); };
    if (e.a <= 0 || e.b <= 0) {
        // One pixel wide or high: the outline is the whole box.
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x) add(x, y);
        return Runs(pixels, area, onArc);
    }
    // Sampled by columns, the outline is exact where it runs flat; sampled by rows, where it
    // runs steep. Together they give a closed line one pixel thick.
    for (int x = area.left; x < area.right; ++x) {
        const int top = e.TopOf(x);
        add(x, top);
        add(x, e.MirrorY(top));
    }
    for (int y = area.top; y < area.bottom; ++y) {
        const int left = e.LeftOf(y);
        add(left, y);
        add(e.MirrorX(left), y);
    }
    return Runs(pixels, area, onArc);
}

std::vector<Rect> EllipseFill(const Rect& box, const Rect& clip) {
    const Rect area = Meet(box, clip);
    if (IsEmpty(box) || IsEmpty(area)) return {};
    const Ellipse e(box);
    std::vector<Rect> runs;
    for (int y = area.top; y < area.bottom; ++y) {
        const int left = e.b <= 0 ? box.left : e.LeftOf(y);
        const int right = e.MirrorX(left) + 1;
        const int from = std::max(left, area.left);
        const int to = std::min(right, area.right);
        if (from < to) runs.push_back(Rect{from, y, to, y + 1});
    }
    return runs;
}

}  // namespace tonvela
