// The pixels of an arc are the pixels of its ellipse's outline that belong to it by the
// rule the drawings are made by: the pixel's centre lies within the arc, or one of its
// corners strictly inside it. The rasteriser tells most pixels by shortcuts; here every
// pixel is told by the rule itself, for arcs of every size, direction and span.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <set>
#include <utility>

#include "gfx/DrawContext.h"
#include "gfx/EllipseRaster.h"

namespace tonvela {
namespace {

using Pixels = std::set<std::pair<int, int>>;  // (x, y)

Pixels PixelsOf(const std::vector<Rect>& runs) {
    Pixels pixels;
    for (const Rect& r : runs)
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) EXPECT_TRUE(pixels.emplace(x, y).second) << "pixel twice";
    return pixels;
}

// The rule, written out: counter-clockwise (y up) from the start ray, in degrees.
bool OnArc(const Rect& box, const ArcSpan& arc, int x, int y) {
    const double cx = (static_cast<double>(box.left) + box.right) / 2.0;
    const double cy = (static_cast<double>(box.top) + box.bottom) / 2.0;
    const auto along = [&](double px, double py) {
        const double angle = std::atan2(-(py - cy), px - cx) * 180.0 / std::numbers::pi;
        return std::fmod(std::fmod(angle - arc.startDegrees, 360.0) + 360.0, 360.0);
    };
    constexpr double EPSILON = 1e-9;
    if (along(x + 0.5, y + 0.5) <= arc.sweepDegrees + EPSILON) return true;
    for (const auto& [px, py] : {std::pair{x, y}, std::pair{x + 1, y}, std::pair{x, y + 1}, std::pair{x + 1, y + 1}}) {
        if (px == cx && py == cy) continue;
        const double a = along(px, py);
        if (a > EPSILON && a < arc.sweepDegrees - EPSILON) return true;
    }
    return false;
}

TEST(EllipseRaster, ArcIsTheOutlinePixelsTheRuleKeeps) {
    std::mt19937 random(26);
    const auto any = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    const double ENDS[] = {0, 45, 90, 135, 180, 225, 270, 315, 360};
    for (int round = 0; round < 1500; ++round) {
        // Flat, tall, round and tiny boxes, odd and even sizes; ends on the axes and the
        // diagonals (where pixels sit exactly on the rays) and anywhere.
        const int w = round % 5 == 0 ? any(1, 6) : any(1, 400);
        const int h = round % 7 == 0 ? any(1, 6) : any(1, round % 3 == 0 ? 400 : 80);
        const int left = any(-50, 50);
        const int top = any(-50, 50);
        const Rect b{left, top, left + w, top + h};
        const double start = round % 2 == 0 ? ENDS[any(0, 8)] : any(-36000, 36000) / 100.0;
        const double sweep = round % 3 == 0 ? ENDS[any(1, 8)] : any(1, 36000) / 100.0;
        const ArcSpan arc{start, sweep};
        const Rect clip =
            round % 4 == 0 ? Rect{b.left + w / 3, b.top - 5, b.right + 5, b.top + h / 2} : DrawContext::UNBOUNDED_BOX;
        SCOPED_TRACE(::testing::Message() << "box " << b.left << "," << b.top << " " << w << "x" << h << " from "
                                          << start << " through " << sweep);
        Pixels want;
        for (const auto& [x, y] : PixelsOf(EllipseOutline(b, clip)))
            if (OnArc(b, arc, x, y)) want.emplace(x, y);
        ASSERT_EQ(PixelsOf(EllipseOutline(b, clip, arc)), want);
    }
}

}  // namespace
}  // namespace tonvela
