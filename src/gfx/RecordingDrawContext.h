#pragma once
// A drawing context that paints nothing and records every call with its arguments, so
// that tests can check the geometry of a drawing exactly, and so that a printed sheet can
// be planned whole before it is painted (Replay makes the calls again).

#include <string>
#include <vector>

#include "DrawContext.h"

namespace tonvela {

enum class DrawOp {
    SelectPen, SelectBrush, SetMixMode, SetTextBackground,
    MoveTo, LineTo, Polyline, Rectangle, Ellipse, Arc, FillRect, DrawGlyph,
    AaLine, AaArc, AaFillEllipse,
};

struct DrawCall {
    DrawOp op;
    std::vector<int> ints;      // coordinates and integer arguments, in call order
    std::vector<double> reals;  // widths and angles of the anti-aliased operations
    std::u16string face;        // DrawGlyph only
    // A compact text form such as "LineTo(5,30)" or "AaArc(0,5,10,10;180,90,1)".
    std::string ToString() const;
};

// Makes the call again on `dc`, with the same arguments.
void Replay(const DrawCall& call, DrawContext& dc);

class RecordingDrawContext : public DrawContext {
public:
    Pen SelectPen(const Pen& pen) override;
    Brush SelectBrush(const Brush& brush) override;
    MixMode SetMixMode(MixMode mode) override;
    TextBackground SetTextBackground(TextBackground mode) override;

    void MoveTo(Point p) override;
    void LineTo(Point p) override;
    void Polyline(std::span<const Point> points) override;
    void Rectangle(const Rect& box) override;
    void Ellipse(const Rect& box) override;
    void Arc(const Rect& box, Point start, Point end) override;
    void FillRect(const Rect& box, Rgb color) override;
    void DrawGlyph(char16_t unit, const Rect& box, const CMuFont& font) override;

    void AaLine(Point from, Point to, float width) override;
    void AaArc(const Rect& box, float startDegrees, float sweepDegrees, float width) override;
    void AaFillEllipse(const Rect& box) override;

    Rect ClipBox() const override { return clip_; }
    // Makes the context report a smaller reachable area, as a page image would.
    void SetClipBox(const Rect& box) { clip_ = box; }

    const std::vector<DrawCall>& Calls() const { return calls_; }
    // The calls in text form; with shapesOnly, the state changes (pens, brushes, modes) are left out.
    std::vector<std::string> Log(bool shapesOnly = false) const;
    void Clear() { calls_.clear(); }

    const Pen& CurrentPen() const { return pen_; }
    const Brush& CurrentBrush() const { return brush_; }
    MixMode CurrentMixMode() const { return mix_; }
    TextBackground CurrentTextBackground() const { return background_; }

private:
    void Record(DrawOp op, std::vector<int> ints, std::vector<double> reals = {});

    std::vector<DrawCall> calls_;
    Pen pen_;
    Brush brush_;
    MixMode mix_ = MixMode::Copy;
    TextBackground background_ = TextBackground::Transparent;
    Rect clip_ = UNBOUNDED_BOX;
};

}  // namespace tonvela
