#pragma once
// The names the drawing routines compute with, taken from an object's device box.
// Every division truncates toward zero (C++ integer division), as the drawings expect.
// Layout keeps coordinates within a few times PIXEL_LIMIT, so these sums do not overflow.

#include "gfx/Geometry.h"

namespace tonvela {

struct DrawBox {
    int L, T, R, B;  // left, top, right, bottom
    int w, H;        // width and height
    int mx, my;      // centre, truncated

    explicit DrawBox(const Rect& r)
        : L(r.left), T(r.top), R(r.right), B(r.bottom), w(R - L), H(B - T), mx((L + R) / 2), my((T + B) / 2) {}
};

}  // namespace tonvela
