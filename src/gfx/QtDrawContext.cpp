#include "QtDrawContext.h"

#include "EllipseRaster.h"

#include <QPaintEngine>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <utility>

namespace tonvela {

namespace {

constexpr long long MAX_EXACT_SPAN = 1LL << 30;

QColor ToQColor(Rgb c) { return QColor((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF); }

// GDI+ puts pixel centres on integer coordinates, Qt on half-integers.
QPointF AaPoint(Point p) { return QPointF(p.x + 0.5, p.y + 0.5); }
QRectF AaBox(const Rect& b) { return QRectF(b.left + 0.5, b.top + 0.5, b.Width(), b.Height()); }

// Ellipses are rasterised here at a cost of one step per column and row they cover on the
// device. A picture reaches everywhere; there, a shape larger than any device is left to
// Qt's approximation.
constexpr int MAX_RASTER_SPAN = 1 << 15;

bool Rasterisable(const Rect& box, const Rect& clip) {
    const long long width = static_cast<long long>(std::min(box.right, clip.right)) - std::max(box.left, clip.left);
    const long long height = static_cast<long long>(std::min(box.bottom, clip.bottom)) - std::max(box.top, clip.top);
    return width <= MAX_RASTER_SPAN && height <= MAX_RASTER_SPAN;
}

// Angle of a point seen from the centre of a box, in degrees counter-clockwise with y up.
double RayAngle(const Rect& box, Point p) {
    const double cx = (static_cast<double>(box.left) + box.right) / 2.0;
    const double cy = (static_cast<double>(box.top) + box.bottom) / 2.0;
    return std::atan2(-(p.y - cy), p.x - cx) * 180.0 / std::numbers::pi;
}

// Narrows the indexes [begin, end) to those whose coordinate origin + sign * index lies
// in [low, high).
void KeepWithin(long long& begin, long long& end, long long origin, int sign, long long low, long long high) {
    if (sign > 0) {
        begin = std::max(begin, low - origin);
        end = std::min(end, high - origin);
    } else {
        begin = std::max(begin, origin - high + 1);
        end = std::min(end, origin - low + 1);
    }
}

}  // namespace

QtDrawContext::QtDrawContext(QPainter& painter, FontCache& fonts) : painter_(painter), fonts_(fonts) {
    painter_.save();
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setBackgroundMode(Qt::TransparentMode);
    drawsCharacters_ = painter_.paintEngine() != nullptr && painter_.paintEngine()->type() == QPaintEngine::SVG;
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
    // A 1-pixel pen is cosmetic; flat caps leave the end point of a line unpainted. A wider
    // solid pen is geometric, with round ends and joins, as the classic solid pens are.
    if (pen_.width <= 1)
        painter_.setPen(QPen(ToQColor(pen_.color), 0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    else
        painter_.setPen(QPen(ToQColor(pen_.color), pen_.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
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
    const long long spanX = std::abs(static_cast<long long>(to.x) - from.x);
    const long long spanY = std::abs(static_cast<long long>(to.y) - from.y);
    // Beyond MAX_EXACT_SPAN the run arithmetic below could overflow; no laid-out object
    // comes near it, so Qt's own approximation is good enough there.
    if (pen_.width > 1 || std::max(spanX, spanY) > MAX_EXACT_SPAN) {
        UseAliasedPen();  // the run painter below leaves the painter without a pen
        painter_.drawLine(QPoint(from.x, from.y), QPoint(to.x, to.y));
        return;
    }
    // One-pixel lines are rasterised here, whatever their direction, so that the start pixel
    // is painted and the end pixel is not, exactly as the drawings expect. Step i (0 <= i <
    // steps) advances one pixel along the major axis; its minor offset is the nearest pixel to
    // the ideal line, halves rounded away from the start. Equal minor offsets form a run,
    // painted as one rectangle, and only the runs inside the clip box are computed, so a line
    // millions of pixels long costs no more than one across the device.
    const bool steep = spanY > spanX;
    const long long dMajor = steep ? static_cast<long long>(to.y) - from.y : static_cast<long long>(to.x) - from.x;
    const long long dMinor = steep ? static_cast<long long>(to.x) - from.x : static_cast<long long>(to.y) - from.y;
    const long long steps = std::abs(dMajor);
    const long long m = std::abs(dMinor);
    const int majorSign = dMajor > 0 ? 1 : -1;
    const int minorSign = dMinor >= 0 ? 1 : -1;
    const long long major0 = steep ? from.y : from.x;
    const long long minor0 = steep ? from.x : from.y;

    const Rect clip = ClipBox();
    const long long majorLow = steep ? clip.top : clip.left;
    const long long majorHigh = steep ? clip.bottom : clip.right;
    const long long minorLow = steep ? clip.left : clip.top;
    const long long minorHigh = steep ? clip.right : clip.bottom;

    // Steps whose major coordinate lies in the clip box.
    long long iBegin = 0;
    long long iEnd = steps;
    KeepWithin(iBegin, iEnd, major0, majorSign, majorLow, majorHigh);
    if (iBegin >= iEnd) return;

    // The minor offset of step i is k = floor((2mi + steps) / 2steps), so the steps of offset
    // k are those with steps(2k - 1) <= 2mi < steps(2k + 1).
    const auto offsetOf = [&](long long i) { return (2 * m * i + steps) / (2 * steps); };
    const auto firstStepOf = [&](long long k) {
        if (m == 0) return k == 0 ? 0LL : steps;
        const long long num = steps * (2 * k - 1);
        const long long den = 2 * m;
        return num <= 0 ? 0LL : (num + den - 1) / den;
    };
    long long kBegin = offsetOf(iBegin);
    long long kEnd = offsetOf(iEnd - 1) + 1;
    KeepWithin(kBegin, kEnd, minor0, minorSign, minorLow, minorHigh);

    runs_.clear();
    for (long long k = kBegin; k < kEnd; ++k) {
        const long long i0 = std::max(iBegin, firstStepOf(k));
        const long long i1 = std::min(iEnd, firstStepOf(k + 1));
        if (i0 >= i1) continue;
        const long long minor = minor0 + minorSign * k;
        const long long majorFirst = majorSign > 0 ? major0 + i0 : major0 - (i1 - 1);
        const int length = static_cast<int>(i1 - i0);
        runs_.push_back(steep ? QRect(static_cast<int>(minor), static_cast<int>(majorFirst), 1, length)
                              : QRect(static_cast<int>(majorFirst), static_cast<int>(minor), length, 1));
    }
    PaintRuns(pen_.color);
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
    const Rect clip = ClipBox();
    // A wide pen is centred on the outline and reaches beyond the box by half its width.
    if (pen_.width > 1 || !Rasterisable(b, clip)) {
        UseAliasedPen();
        UseBrushForFill();
        painter_.drawEllipse(QRect(b.left, b.top, b.Width() - 1, b.Height() - 1));
        return;
    }
    if (!brush_.null) PaintRuns(EllipseFill(b, clip), brush_.color);
    if (!pen_.null) PaintRuns(EllipseOutline(b, clip), pen_.color);
}

void QtDrawContext::Arc(const Rect& b, Point start, Point end) {
    if (b.Width() <= 0 || b.Height() <= 0 || pen_.null) return;
    const double a0 = RayAngle(b, start);
    double sweep = RayAngle(b, end) - a0;
    while (sweep <= 0) sweep += 360.0;  // counter-clockwise; equal rays draw the whole ellipse
    const Rect clip = ClipBox();
    if (pen_.width > 1 || !Rasterisable(b, clip)) {
        UseAliasedPen();
        painter_.setBrush(Qt::NoBrush);
        painter_.drawArc(QRect(b.left, b.top, b.Width() - 1, b.Height() - 1), static_cast<int>(std::lround(a0 * 16)),
                         static_cast<int>(std::lround(sweep * 16)));
        return;
    }
    PaintRuns(EllipseOutline(b, clip, ArcSpan{a0, sweep}), pen_.color);
}

void QtDrawContext::PaintRuns(const std::vector<Rect>& runs, Rgb color) {
    runs_.clear();
    for (const Rect& r : runs) runs_.emplace_back(r.left, r.top, r.Width(), r.Height());
    PaintRuns(color);
}

void QtDrawContext::PaintRuns(Rgb color) {
    if (runs_.empty()) return;
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setPen(Qt::NoPen);
    painter_.setBrush(ToQColor(color));
    painter_.drawRects(runs_.data(), static_cast<int>(runs_.size()));
}

void QtDrawContext::FillRect(const Rect& b, Rgb color) {
    if (b.Width() <= 0 || b.Height() <= 0) return;
    painter_.fillRect(QRect(b.left, b.top, b.Width(), b.Height()), ToQColor(color));
}

void QtDrawContext::DrawGlyph(char16_t unit, const Rect& b, const CMuFont& font) {
    if (b.Width() <= 0 || b.Height() <= 0) return;
    const FontCache::Entry& entry = fonts_.Get(font);
    const FontCache::Glyph& glyph = entry.GlyphOf(unit);
    const QRect box(b.left, b.top, b.Width(), b.Height());
    const QPoint origin(b.left, b.top + entry.ascent);

    if (background_ == TextBackground::Opaque) {
        // An opaque background paints the whole character cell, as far as it lies in the box.
        const QRect cell(b.left, b.top, glyph.advance, std::max(font.height, 1));
        painter_.fillRect(cell & box, QColor(255, 255, 255));
    }
    // The glyph runs carry their fonts; the pen gives the colour. Setting the pen is not
    // free, and glyphs usually come in runs; a pen set by anyone else compares unequal.
    if (!(painter_.pen() == textPen_)) {
        painter_.setPen(QColor(0, 0, 0));
        textPen_ = painter_.pen();
    }

    // Most characters lie well inside their box and need no clipping; the ink rectangle,
    // with a pixel for anti-aliased edges, tells.
    const QRect ink = glyph.ink.translated(origin).adjusted(-1, -1, 1, 1);
    const auto draw = [&] {
        if (drawsCharacters_) {
            painter_.setFont(entry.font);
            painter_.drawText(origin, QString(QChar(unit)));
            return;
        }
        for (const QGlyphRun& run : glyph.runs) painter_.drawGlyphRun(origin, run);
    };
    if (box.contains(ink)) {
        draw();
    } else if (!painter_.hasClipping()) {
        painter_.setClipRect(box);
        draw();
        painter_.setClipping(false);
    } else {
        painter_.save();
        painter_.setClipRect(box, Qt::IntersectClip);
        draw();
        painter_.restore();
    }
}

Rect QtDrawContext::ClipBox() const {
    const QPaintDevice* device = painter_.device();
    if (device == nullptr || device->devType() == QInternal::Picture) return UNBOUNDED_BOX;
    // The device's size in device pixels, over-estimated rather than under when the device
    // reports logical units; reaching too far only means skipping less.
    const double scale = std::max(1.0, device->devicePixelRatio());
    QRectF area(0, 0, device->width() * scale, device->height() * scale);
    bool invertible = false;
    const QTransform toLogical = painter_.deviceTransform().inverted(&invertible);
    if (!invertible) return Rect{};
    area = toLogical.mapRect(area);
    if (painter_.hasClipping()) area &= painter_.clipBoundingRect();
    if (area.isEmpty()) return Rect{};
    const auto toInt = [](double v) {
        return static_cast<int>(std::clamp(v, static_cast<double>(UNBOUNDED_BOX.left),
                                           static_cast<double>(UNBOUNDED_BOX.right)));
    };
    return Rect{toInt(std::floor(area.left()) - 1), toInt(std::floor(area.top()) - 1),
                toInt(std::ceil(area.right()) + 1), toInt(std::ceil(area.bottom()) + 1)};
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
