#pragma once
// Integer device geometry shared by the model and every drawing context.

#include <cmath>

namespace tonvela {

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

// A device rectangle; right and bottom are exclusive, as in the classic device-context calls.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// Device coordinates are kept well inside the 32-bit range, so that the sums and
// doublings of the drawing routines (mx = (L + R) / 2, 2g, B + hh, ...) never overflow
// even for the absurd positions a damaged file may hold.
inline constexpr int PIXEL_LIMIT = 1 << 28;

// Truncates toward zero and saturates at +-PIXEL_LIMIT; NaN becomes 0.
inline int ToPixel(double v) {
    if (std::isnan(v)) return 0;
    if (v >= PIXEL_LIMIT) return PIXEL_LIMIT;
    if (v <= -PIXEL_LIMIT) return -PIXEL_LIMIT;
    return static_cast<int>(v);
}

}  // namespace tonvela
