#pragma once
// DrawContext over a QPainter: the page image, the window surface, the printer and PDF.
// The aliased operations reproduce the pixel rules of the classic device-context calls;
// the anti-aliased ones take GDI+-style coordinates, whose pixel centres lie on integers.

#include <QGlyphRun>
#include <QPainter>

#include <memory>
#include <vector>

#include "DrawContext.h"
#include "FontCache.h"
#include "RecordingDrawContext.h"

namespace tonvela {

class QtDrawContext : public DrawContext {
public:
    // The painter must be active; its own pen, brush and composition mode are restored
    // when this context is destroyed. On paper (a printer's or PDF writer's sheet) the
    // context draws the whole sheet when it is destroyed; it must begin on a blank sheet,
    // and nothing else may paint on the sheet while it lives.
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
    // The painter's state is set only where it changes: every change of pen, brush or hints
    // is work for the painter, and on a PDF page it is written out.
    void SetAntialiasing(bool on);
    void UsePainterBrush(const Brush& brush);
    void UseAliasedPen();
    void UseAaPen(float width);
    void StrokeSegment(Point from, Point to);
    // Fills a box in `color`, aliased, whatever the pen and brush.
    void FillArea(const Rect& box, Rgb color);
    // Paints the calls of the sheet as planned (SheetPlan.h).
    void PaintSheet();
    void UseTextPen();
    // On a PDF page, glyphs that need no clipping are queued, font by font, and drawn as one
    // run when anything else is to be drawn: the writer sets up its text state once a run,
    // not once a glyph. The queue changes nothing of what is drawn or in which order.
    void Queue(const QGlyphRun& run, QPoint origin);
    void DrawQueuedGlyphs();
    // The painter for drawing, the queued glyphs drawn.
    QPainter& Paint();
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
    // On paper, the calls of the sheet, painted when the context ends: only the whole sheet
    // tells which white cells show and what may be painted before what.
    std::unique_ptr<RecordingDrawContext> sheet_;
    QPen textPen_;  // the pen last set on the painter for text, as the painter holds it
    // Whether the device keeps text as characters only when given characters (SVG): glyph
    // runs reach it as outlines, so characters are drawn as text there.
    bool drawsCharacters_ = false;
    // Whether the device is a PDF page. Glyphs are queued there, where each reaches the
    // page as a character of its own whether drawn alone or in a run (a raster engine may
    // draw a run as one shape, which changes the pixels where glyphs overlap); and runs of
    // pixels are joined where the page gets fewer rectangles for the same pixels.
    bool writesPdf_ = false;
    QGlyphRun queued_;  // its font, and the run last drawn
    QList<quint32> queuedIndexes_;
    QList<QPointF> queuedPositions_;
};

}  // namespace tonvela
