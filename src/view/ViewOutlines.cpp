// The XOR frames of the view: one rectangle outline toggled with a white pen, and the frame
// of an object or of any page rectangle. Drawn twice in the same place, a frame is gone.
#include "gfx/DrawContext.h"
#include "view/VantoView.h"
#include "view/XorFrames.h"

namespace tonvela {

void CVantoView::DrawXorFrame(DrawContext& dc, int left, int top, int right, int bottom) {
    MixModeScope mix(dc, MixMode::Xor);
    PenScope pen(dc, Pen{.width = 1, .color = RGB_WHITE});
    BrushScope brush(dc, Brush{.null = true});
    dc.Rectangle(Normalised({left, top, right, bottom}));
}

void CVantoView::DrawObjectFrame(const Rect& rect, DrawContext& dc, int dx, int dy) {
    const Rect b = FrameBox(rect, {dx, dy});
    DrawXorFrame(dc, b.left, b.top, b.right, b.bottom);
}

}  // namespace tonvela
