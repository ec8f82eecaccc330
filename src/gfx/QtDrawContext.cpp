#include "QtDrawContext.h"

#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <utility>

namespace tonvela {

namespace {

QColor ToQColor(Rgb c) { return QColor((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF); }

// GDI+ puts pixel centres on integer coordinates, Qt on half-integers.
QPointF AaPoint(Point p) { return QPointF(p.x + 0.5, p.y + 0.5); }
QRectF AaBox(const Rect& b) { return QRectF(b.left + 0.5, b.top + 0.5, b.Width(), b.Height()); }

// Angle of a point seen from the centre of a box, in degrees counter-clockwise with y up.
double RayAngle(const Rect& box, Point p) {
    const double cx = (static_cast<double>(box.left) + box.right) / 2.0;
    const double cy = (static_cast<double>(box.top) + box.bottom) / 2.0;
    return std::atan2(-(p.y - cy), p.x - cx) * 180.0 / std::numbers::pi;
}

}  // namespace

QtDrawContext::QtDrawContext(QPainter& painter, FontCache& fonts) : painter_(painter), fonts_(fonts) {
    painter_.save();
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setBackgroundMode(Qt::TransparentMode);
}

QtDrawContext::~QtDrawContext() { painter_.restore(); }

Pen QtDrawContext::SelectPen(const Pen& pen) { return std::exchange(pen_, pen); }
Brush QtDrawContext::SelectBrush(const Brush& brush) { return std::exchange(brush_, brush); }

MixMode QtDrawContext::SetMixMode(MixMode mode) {
    painter_.setCompositionMode(mode == MixMode::Xor ? QPainter::RasterOp_SourceXorDestination
                                                     : QPainter::CompositionMode_SourceOver);
    return std::exchange(mix_, mode);
}

TextBackground QtDrawContext::SetTextBackground(TextBackground mode) { return std::exchange(background_, mode); }

void QtDrawContext::UseAliasedPen() {
    painter_.setRenderHint(QPainter::Antialiasing, false);
    if (pen_.null) {
        painter_.setPen(Qt::NoPen);
        return;
    }
    // A 1-pixel pen is cosmetic; flat caps leave the end point of a line unpainted.
    QPen pen(ToQColor(pen_.color), pen_.width <= 1 ? 0 : pen_.width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    painter_.setPen(pen);
}

void QtDrawContext::UseAaPen(float width) {
    painter_.setRenderHint(QPainter::Antialiasing, true);
    painter_.setPen(QPen(QColor(0, 0, 0), width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter_.setBrush(Qt::NoBrush);
}

void QtDrawContext::UseBrushForFill() {
    painter_.setBrush(brush_.null ? QBrush(Qt::NoBrush) : QBrush(ToQColor(brush_.color)));
}

void QtDrawContext::StrokeSegment(Point from, Point to) {
    if (from == to || pen_.null) return;  // a line to its own start paints nothing
    if (pen_.width > 1) {
        painter_.drawLine(QPoint(from.x, from.y), QPoint(to.x, to.y));
        return;
    }
    // One-pixel lines are rasterised here, whatever their direction, so that the start
    // pixel is painted and the end pixel is not, exactly as the drawings expect.
    const QColor color = ToQColor(pen_.color);
    const int dx = to.x - from.x;
    const int dy = to.y - from.y;
    if (dy == 0) {
        const int left = dx > 0 ? from.x : to.x + 1;
        painter_.fillRect(QRect(left, from.y, std::abs(dx), 1), color);
        return;
    }
    if (dx == 0) {
        const int top = dy > 0 ? from.y : to.y + 1;
        painter_.fillRect(QRect(from.x, top, 1, std::abs(dy)), color);
        return;
    }
    const int steps = std::max(std::abs(dx), std::abs(dy));
    points_.clear();
    for (int i = 0; i < steps; ++i) {
        // Nearest pixel to the ideal line, rounding half away from the start.
        const auto along = [&](int d) {
            const long long num = 2LL * d * i + (d >= 0 ? steps : -steps);
            return static_cast<int>(num / (2LL * steps));
        };
        points_.emplace_back(from.x + along(dx), from.y + along(dy));
    }
    painter_.setPen(QPen(color, 0));
    painter_.drawPoints(points_.data(), static_cast<int>(points_.size()));
}

void QtDrawContext::MoveTo(Point p) { current_ = p; }

void QtDrawContext::LineTo(Point p) {
    UseAliasedPen();
    StrokeSegment(current_, p);
    current_ = p;
}

void QtDrawContext::Polyline(std::span<const Point> points) {
    UseAliasedPen();
    for (std::size_t i = 1; i < points.size(); ++i) StrokeSegment(points[i - 1], points[i]);
}

void QtDrawContext::Rectangle(const Rect& b) {
    if (b.Width() <= 0 || b.Height() <= 0) return;
    if (!brush_.null) painter_.fillRect(QRect(b.left, b.top, b.Width(), b.Height()), ToQColor(brush_.color));
    UseAliasedPen();
    painter_.setBrush(Qt::NoBrush);
    // Qt's aliased outline of QRect(x, y, w, h) covers x..x+w; the box excludes right and bottom.
    if (!pen_.null) painter_.drawRect(QRect(b.left, b.top, b.Width() - 1, b.Height() - 1));
}

void QtDrawContext::Ellipse(const Rect& b) {
    if (b.Width() <= 0 || b.Height() <= 0) return;
    UseAliasedPen();
    UseBrushForFill();
    painter_.drawEllipse(QRect(b.left, b.top, b.Width() - 1, b.Height() - 1));
}

void QtDrawContext::Arc(const Rect& b, Point start, Point end) {
    if (b.Width() <= 0 || b.Height() <= 0) return;
    UseAliasedPen();
    painter_.setBrush(Qt::NoBrush);
    const double a0 = RayAngle(b, start);
    double sweep = RayAngle(b, end) - a0;
    while (sweep <= 0) sweep += 360.0;  // counter-clockwise; equal rays draw the whole ellipse
    painter_.drawArc(QRect(b.left, b.top, b.Width() - 1, b.Height() - 1), static_cast<int>(std::lround(a0 * 16)),
                     static_cast<int>(std::lround(sweep * 16)));
}

void QtDrawContext::FillRect(const Rect& b, Rgb color) {
    if (b.Width() <= 0 || b.Height() <= 0) return;
    painter_.fillRect(QRect(b.left, b.top, b.Width(), b.Height()), ToQColor(color));
}

void QtDrawContext::DrawGlyph(char16_t unit, const Rect& b, const CMuFont& font) {
    if (b.Width() <= 0 || b.Height() <= 0) return;
    const FontCache::Entry& entry = fonts_.Get(font);
    const QRect box(b.left, b.top, b.Width(), b.Height());
    const QChar ch(unit);
    painter_.save();
    painter_.setClipRect(box, Qt::IntersectClip);
    painter_.setFont(entry.font);
    if (background_ == TextBackground::Opaque) {
        // An opaque background paints the whole character cell, as far as it lies in the box.
        const QFontMetrics metrics(entry.font);
        painter_.fillRect(QRect(b.left, b.top, metrics.horizontalAdvance(ch), font.height), Qt::white);
    }
    painter_.setPen(QColor(0, 0, 0));
    painter_.drawText(QPoint(b.left, b.top + entry.ascent), QString(ch));
    painter_.restore();
}

void QtDrawContext::AaLine(Point from, Point to, float width) {
    UseAaPen(width);
    painter_.drawLine(AaPoint(from), AaPoint(to));
    painter_.setRenderHint(QPainter::Antialiasing, false);
}

void QtDrawContext::AaArc(const Rect& b, float startDegrees, float sweepDegrees, float width) {
    UseAaPen(width);
    // GDI+ measures angles clockwise on the page, Qt counter-clockwise.
    painter_.drawArc(AaBox(b), static_cast<int>(std::lround(-startDegrees * 16)),
                     static_cast<int>(std::lround(-sweepDegrees * 16)));
    painter_.setRenderHint(QPainter::Antialiasing, false);
}

void QtDrawContext::AaFillEllipse(const Rect& b) {
    painter_.setRenderHint(QPainter::Antialiasing, true);
    painter_.setPen(Qt::NoPen);
    painter_.setBrush(QColor(0, 0, 0));
    painter_.drawEllipse(AaBox(b));
    painter_.setRenderHint(QPainter::Antialiasing, false);
}

}  // namespace tonvela
