#include "model/GlyphObjects.h"

#include <algorithm>

#include "model/DrawBox.h"

namespace tonvela {

TONVELA_IMPLEMENT_SCORE_CLASS(CMuAccent, CMuChar, Accent, 10, ApplyGlyphDefaults)
TONVELA_IMPLEMENT_SCORE_CLASS(CMuGliss, CMuChar, Gliss, 11, ApplyGlyphDefaults)
TONVELA_IMPLEMENT_SCORE_CLASS(CMuGlissu, CMuChar, Glissu, 12, ApplyGlyphDefaults)
TONVELA_IMPLEMENT_SCORE_CLASS(CMuBeyond, CMuChar, Beyond, 14, ApplyGlyphDefaults)
TONVELA_IMPLEMENT_SCORE_CLASS(CMuRepeat, CMuChar, Repeat, 15, ApplyGlyphDefaults)
TONVELA_IMPLEMENT_SCORE_CLASS(CMuBreath, CMuChar, Breath, 16, ApplyGlyphDefaults)
TONVELA_IMPLEMENT_SCORE_CLASS(CMuCornell, CMuChar, Cornell, 22, ApplyGlyphDefaults)
TONVELA_IMPLEMENT_SCORE_CLASS(CMuCornelr, CMuChar, Cornelr, 23, ApplyGlyphDefaults)
TONVELA_IMPLEMENT_SCORE_CLASS(CMuNote, CMuChar, Note, 24, ApplyGlyphDefaults)

void CMuRepeat::Draw(DrawContext& dc, bool printing) const {
    DrawGlyph(dc);  // the letter S

    // The slash runs from upper right to lower left; the dots sit on the left and right
    // edges, two fifths of the height in from the top and from the bottom.
    const DrawBox b(rect);
    const int e = b.H / 5;
    const int penWidth = std::max(b.w / 10, 1);
    const Point from{b.R, b.T + e};
    const Point to{b.L, b.B - e};
    // The printed dots are half the radius but gain half the thick pen's width around them,
    // so both devices show dots of about w / 10.
    const int r = printing ? std::max(b.w / 20, 1) : std::max(b.w / 10, 1);
    const Rect leftDot{b.L - r, b.T + 2 * e - r, b.L + r, b.T + 2 * e + r};
    const Rect rightDot{b.R - r, b.B - 2 * e - r, b.R + r, b.B - 2 * e + r};
    if (printing) {
        const PenScope pen(dc, Pen{.width = penWidth, .color = RGB_BLACK});
        dc.Line(from, to);
        dc.Ellipse(leftDot);
        dc.Ellipse(rightDot);
    } else {
        dc.AaLine(from, to, static_cast<float>(penWidth));
        dc.AaFillEllipse(leftDot);
        dc.AaFillEllipse(rightDot);
    }
}

}  // namespace tonvela
