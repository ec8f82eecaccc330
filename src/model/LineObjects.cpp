#include "model/LineObjects.h"

#include <algorithm>

#include "model/DrawBox.h"

namespace tonvela {

TONVELA_IMPLEMENT_SCORE_CLASS(CMuBar, CMuObj, Bar, 1, ApplyKindDefaults)
TONVELA_IMPLEMENT_SCORE_CLASS(CMuLine, CMuObj, Line, 2, ApplyKindDefaults)
TONVELA_IMPLEMENT_SCORE_CLASS(CMuLloop, CMuObj, Lloop, 17, ApplyKindDefaults)
TONVELA_IMPLEMENT_SCORE_CLASS(CMuRloop, CMuLloop, Rloop, 18, ApplyKindDefaults)
TONVELA_IMPLEMENT_SCORE_CLASS(CMuBracket, CMuLloop, Bracket, 19, ApplyKindDefaults)
TONVELA_IMPLEMENT_SCORE_CLASS(CMuEnd, CMuLloop, End, 20, ApplyKindDefaults)
TONVELA_IMPLEMENT_SCORE_CLASS(CMuDot, CMuObj, Dot, 21, ApplyKindDefaults)
TONVELA_IMPLEMENT_SCORE_CLASS(CMuHoldline, CMuObj, Holdline, 25, ApplyKindDefaults)
TONVELA_IMPLEMENT_SCORE_CLASS(CMuPara, CMuObj, Para, 26, ApplyKindDefaults)
TONVELA_IMPLEMENT_SCORE_CLASS(CMuParal, CMuPara, Paral, 27, ApplyKindDefaults)
TONVELA_IMPLEMENT_SCORE_CLASS(CMuParar, CMuPara, Parar, 28, ApplyKindDefaults)

// These drawings use the pen and brush the caller selected (1-pixel black pen, black
// brush); lines leave their end pixel unpainted. Only the dots are anti-aliased on screen.

void CMuBar::Draw(DrawContext& dc, bool) const {
    const DrawBox b(rect);
    dc.Line({b.mx, b.T}, {b.mx, b.B});
}

void CMuLine::Draw(DrawContext& dc, bool) const {
    const DrawBox b(rect);
    dc.Line({b.L, b.my}, {b.R, b.my});
}

void CMuLloop::Draw(DrawContext& dc, bool printing) const {
    const DrawBox b(rect);
    const int t = std::max(b.w / 7, 2);  // thickness of the thick bar
    const int hw = t / 2;
    const int g = std::max(b.w / 6, 2);  // thick bar's centre to the thin bar
    // The thin bar, dots and hooks lie right of the thick bar for the start repeat and the
    // bracket, left of it for the end repeat and the final bar line.
    const bool opensRight = kind == 17 || kind == 19;

    dc.Rectangle({b.mx - hw, b.T, b.mx + hw, b.B});
    const int xt = opensRight ? b.mx + g : b.mx - g;
    dc.Line({xt, b.T}, {xt, b.B});

    if (kind == 17 || kind == 18) {
        const int dy = std::max(b.H / 3, 2);
        const int xc = kind == 17 ? b.mx + 2 * g : b.mx - 2 * g;
        if (printing) {
            dc.Ellipse({xc - hw, b.T + dy - hw, xc + hw, b.T + dy - hw + t});
            dc.Ellipse({xc - hw, b.B - dy + hw - t, xc + hw, b.B - dy + hw});
        } else {
            dc.AaFillEllipse({xc - hw, b.T + dy - hw, xc - hw + t, b.T + dy - hw + t});
            dc.AaFillEllipse({xc - hw, b.B - dy - hw, xc - hw + t, b.B - dy - hw + t});
        }
    }
    if (kind == 19) {
        // Hooks bend away from the box, reaching g pixels above and below it.
        const Point top[] = {{b.mx, b.T}, {b.mx + g, b.T}, {b.mx + 2 * g, b.T - g}};
        const Point bottom[] = {{b.mx, b.B - 1}, {b.mx + g, b.B - 1}, {b.mx + 2 * g, b.B - 1 + g}};
        dc.Polyline(top);
        dc.Polyline(bottom);
    }
}

void CMuDot::Draw(DrawContext& dc, bool printing) const {
    const DrawBox b(rect);
    const int r = std::max(b.w / 7, 1);
    const Rect dot{b.mx - r, b.my - r, b.mx + r, b.my + r};
    if (printing)
        dc.Ellipse(dot);
    else
        dc.AaFillEllipse(dot);
}

void CMuHoldline::Draw(DrawContext& dc, bool) const {
    const DrawBox b(rect);
    const int t = std::max(b.w / 12, 1);
    const int y0 = b.my - t / 2;
    dc.Rectangle({b.L + t, y0, b.R - t, y0 + t});
}

void CMuPara::Draw(DrawContext& dc, bool) const {
    const DrawBox b(rect);
    if (kind == 26 || kind == 27) dc.Line({b.L, b.my}, {b.L, b.B});
    if (kind == 26 || kind == 28) dc.Line({b.R, b.my}, {b.R, b.B});
    dc.Line({b.L, b.my}, {b.R, b.my});
}

}  // namespace tonvela
