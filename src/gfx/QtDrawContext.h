#pragma once
// DrawContext over a QPainter: the page image, the window surface, the printer and PDF.
// The aliased operations reproduce the pixel rules of the classic device-context calls;
// the anti-aliased ones take GDI+-style coordinates, whose pixel centres lie on integers.

#include <QPainter>

#include <vector>

#include "DrawContext.h"
#include "FontCache.h"

namespace tonvela {

class QtDrawContext : public DrawContext {
public:
    // The painter must be active; its own pen, brush and composition mode are restored
    // when this context is destroyed.
    QtDrawContext(QPainter& painter, FontCache& fonts);
    ~QtDrawContext() override;
    QtDrawContext(const QtDrawContext&) = delete;
    QtDrawContext& operator=(const QtDrawContext&) = delete;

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

    // The device area (and the painter's clip, if any) in drawing coordinates, with a pixel
    // of slack; a picture, whose extent grows with what is drawn, reaches everywhere.
    Rect ClipBox() const override;

private:
    void UseAliasedPen();
    void UseAaPen(float width);
    void UseBrushForFill();
    void StrokeSegment(Point from, Point to);
    // Paints pixel runs (those given, or those in runs_) in `color`, aliased, whatever the
    // pen and brush.
    void PaintRuns(const std::vector<Rect>& runs, Rgb color);
    void PaintRuns(Rgb color);

    QPainter& painter_;
    FontCache& fonts_;
    Pen pen_;
    Brush brush_;
    MixMode mix_ = MixMode::Copy;
    TextBackground background_ = TextBackground::Transparent;
    Point current_;
    std::vector<QRect> runs_;  // scratch buffer of the line rasteriser
    QPen textPen_;  // the pen last set on the painter for text, as the painter holds it
    // Whether the device keeps text as characters only when given characters (SVG): glyph
    // runs reach it as outlines, so characters are drawn as text there.
    bool drawsCharacters_ = false;
};

}  // namespace tonvela
