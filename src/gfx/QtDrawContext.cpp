#include "QtDrawContext.h"

#include "EllipseRaster.h"
#include "GlyphPlacement.h"
#include "SheetPlan.h"

#include <QPagedPaintDevice>
#include <QPaintEngine>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numbers>
#include <tuple>
#include <utility>

namespace tonvela {

namespace {

constexpr long long MAX_EXACT_SPAN = 1LL << 30;

// The coarsest rasterisation of a printed page whose pixels must come out exactly as if
// every call had been painted as made (SheetPlan.h): a PDF point a pixel, the page at
// 100 % in a reader. Coarser previews may differ by a shade in a few pixels.
constexpr double LOWEST_EXACT_DPI = 72;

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

// Joins runs stacked on one another with the same columns, as the sides of an ellipse
// are: one fill of fewer rectangles covering the same pixels. A PDF reader fills the union
// of a fill's rectangles alike however they cut it; but one lone rectangle it snaps to its
// pixels, so a fill of several stays one of several.
void StackRuns(std::vector<QRect>& runs) {
    if (runs.size() < 3) return;
    std::vector<QRect> stacked = runs;
    std::ranges::sort(stacked, [](const QRect& a, const QRect& b) {
        return std::tuple(a.x(), a.width(), a.y()) < std::tuple(b.x(), b.width(), b.y());
    });
    std::size_t kept = 0;
    for (std::size_t i = 1; i < stacked.size(); ++i) {
        QRect& last = stacked[kept];
        const QRect& r = stacked[i];
        if (r.x() == last.x() && r.width() == last.width() && r.y() == last.y() + last.height())
            last.setHeight(last.height() + r.height());
        else
            stacked[++kept] = r;
    }
    stacked.resize(kept + 1);
    if (stacked.size() >= 2) runs = std::move(stacked);
}

}  // namespace

QtDrawContext::QtDrawContext(QPainter& painter, FontCache& fonts) : painter_(painter), fonts_(fonts) {
    painter_.save();
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setBackgroundMode(Qt::TransparentMode);
    const QPaintDevice* device = painter_.device();
    const QPaintEngine* engine = painter_.paintEngine();
    drawsCharacters_ = engine != nullptr && engine->type() == QPaintEngine::SVG;
    writesPdf_ = engine != nullptr && engine->type() == QPaintEngine::Pdf;
    if (dynamic_cast<const QPagedPaintDevice*>(device) != nullptr) sheet_ = std::make_unique<RecordingDrawContext>();
}

QtDrawContext::~QtDrawContext() {
    if (sheet_) PaintSheet();
    DrawQueuedGlyphs();
    painter_.restore();
}

void QtDrawContext::PaintSheet() {
    const std::unique_ptr<RecordingDrawContext> sheet = std::move(sheet_);
    // The plan depends on the size of a reader's pixels: the largest, those of the coarsest
    // resolution whose pixels must not change, in drawing units.
    const QPaintDevice* device = painter_.device();
    const double dpi = std::max(device->logicalDpiX(), device->logicalDpiY());
    const double scale = std::sqrt(std::abs(painter_.deviceTransform().determinant()));  // device pixels a unit
    const double pixel = std::clamp(scale > 0 ? std::ceil(dpi / LOWEST_EXACT_DPI / scale) : 0.0, 1.0,
                                    static_cast<double>(PIXEL_LIMIT));
    const std::vector<DrawCall>& calls = sheet->Calls();
    // The calls start from the state the context began with.
    pen_ = Pen{};
    brush_ = Brush{};
    mix_ = MixMode::Copy;
    background_ = TextBackground::Transparent;
    // On a sheet the painter blends onto otherwise than by copying, every cell shows and
    // the calls keep their order.
    if (painter_.compositionMode() != QPainter::CompositionMode_SourceOver) {
        for (const DrawCall& call : calls) Replay(call, *this);
        return;
    }
    const SheetPlan plan = PlanSheet(calls, fonts_, ClipBox(), static_cast<int>(pixel), writesPdf_);
    for (const std::size_t i : plan.order) {
        if (calls[i].op != DrawOp::DrawGlyph) {
            Replay(calls[i], *this);
            continue;
        }
        const TextBackground before = SetTextBackground(plan.background[i]);
        Replay(calls[i], *this);
        SetTextBackground(before);
    }
}

Pen QtDrawContext::SelectPen(const Pen& pen) {
    if (sheet_) sheet_->SelectPen(pen);
    return std::exchange(pen_, pen);
}

Brush QtDrawContext::SelectBrush(const Brush& brush) {
    if (sheet_) sheet_->SelectBrush(brush);
    return std::exchange(brush_, brush);
}

MixMode QtDrawContext::SetMixMode(MixMode mode) {
    if (sheet_)
        sheet_->SetMixMode(mode);
    else
        Paint().setCompositionMode(mode == MixMode::Xor ? QPainter::RasterOp_SourceXorDestination
                                                         : QPainter::CompositionMode_SourceOver);
    return std::exchange(mix_, mode);
}

TextBackground QtDrawContext::SetTextBackground(TextBackground mode) {
    if (sheet_) sheet_->SetTextBackground(mode);
    return std::exchange(background_, mode);
}

void QtDrawContext::SetAntialiasing(bool on) {
    if (painter_.testRenderHint(QPainter::Antialiasing) != on) Paint().setRenderHint(QPainter::Antialiasing, on);
}

void QtDrawContext::UsePainterBrush(const Brush& brush) {
    const QBrush& held = painter_.brush();
    if (brush.null) {
        if (held.style() != Qt::NoBrush) Paint().setBrush(Qt::NoBrush);
        return;
    }
    const QColor color = ToQColor(brush.color);
    if (held.style() != Qt::SolidPattern || held.color() != color) Paint().setBrush(color);
}

void QtDrawContext::UseAliasedPen() {
    SetAntialiasing(false);
    if (pen_.null) {
        Paint().setPen(Qt::NoPen);
        return;
    }
    // A 1-pixel pen is cosmetic; flat caps leave the end point of a line unpainted. A wider
    // solid pen is geometric, with round ends and joins, as the classic solid pens are.
    if (pen_.width <= 1)
        Paint().setPen(QPen(ToQColor(pen_.color), 0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    else
        Paint().setPen(QPen(ToQColor(pen_.color), pen_.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

void QtDrawContext::UseAaPen(float width) {
    SetAntialiasing(true);
    Paint().setPen(QPen(QColor(0, 0, 0), width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    UsePainterBrush(Brush{.null = true});
}

void QtDrawContext::StrokeSegment(Point from, Point to) {
    if (from == to || pen_.null) return;  // a line to its own start paints nothing
    const long long spanX = std::abs(static_cast<long long>(to.x) - from.x);
    const long long spanY = std::abs(static_cast<long long>(to.y) - from.y);
    // Beyond MAX_EXACT_SPAN the run arithmetic below could overflow; no laid-out object
    // comes near it, so Qt's own approximation is good enough there.
    if (pen_.width > 1 || std::max(spanX, spanY) > MAX_EXACT_SPAN) {
        UseAliasedPen();  // the run painter below leaves the painter without a pen
        Paint().drawLine(QPoint(from.x, from.y), QPoint(to.x, to.y));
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

void QtDrawContext::MoveTo(Point p) {
    if (sheet_) return sheet_->MoveTo(p);
    current_ = p;
}

void QtDrawContext::LineTo(Point p) {
    if (sheet_) return sheet_->LineTo(p);
    UseAliasedPen();
    StrokeSegment(current_, p);
    current_ = p;
}

void QtDrawContext::Polyline(std::span<const Point> points) {
    if (sheet_) return sheet_->Polyline(points);
    UseAliasedPen();
    for (std::size_t i = 1; i < points.size(); ++i) StrokeSegment(points[i - 1], points[i]);
}

void QtDrawContext::Rectangle(const Rect& b) {
    if (sheet_) return sheet_->Rectangle(b);
    if (b.Width() <= 0 || b.Height() <= 0) return;
    if (!brush_.null) FillArea(b, brush_.color);
    if (pen_.null) return;
    UseAliasedPen();
    UsePainterBrush(Brush{.null = true});
    // Qt's aliased outline of QRect(x, y, w, h) covers x..x+w; the box excludes right and bottom.
    Paint().drawRect(QRect(b.left, b.top, b.Width() - 1, b.Height() - 1));
}

void QtDrawContext::Ellipse(const Rect& b) {
    if (sheet_) return sheet_->Ellipse(b);
    if (b.Width() <= 0 || b.Height() <= 0) return;
    const Rect clip = ClipBox();
    // A wide pen is centred on the outline and reaches beyond the box by half its width.
    if (pen_.width > 1 || !Rasterisable(b, clip)) {
        UseAliasedPen();
        UsePainterBrush(brush_);
        Paint().drawEllipse(QRect(b.left, b.top, b.Width() - 1, b.Height() - 1));
        return;
    }
    if (!brush_.null) PaintRuns(EllipseFill(b, clip), brush_.color);
    if (!pen_.null) PaintRuns(EllipseOutline(b, clip), pen_.color);
}

void QtDrawContext::Arc(const Rect& b, Point start, Point end) {
    if (sheet_) return sheet_->Arc(b, start, end);
    if (b.Width() <= 0 || b.Height() <= 0 || pen_.null) return;
    const double a0 = RayAngle(b, start);
    double sweep = RayAngle(b, end) - a0;
    while (sweep <= 0) sweep += 360.0;  // counter-clockwise; equal rays draw the whole ellipse
    const Rect clip = ClipBox();
    if (pen_.width > 1 || !Rasterisable(b, clip)) {
        UseAliasedPen();
        UsePainterBrush(Brush{.null = true});
        Paint().drawArc(QRect(b.left, b.top, b.Width() - 1, b.Height() - 1), static_cast<int>(std::lround(a0 * 16)),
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
    if (writesPdf_) StackRuns(runs_);
    SetAntialiasing(false);
    Paint().setPen(Qt::NoPen);
    UsePainterBrush(Brush{.color = color});
    Paint().drawRects(runs_.data(), static_cast<int>(runs_.size()));
}

void QtDrawContext::FillArea(const Rect& b, Rgb color) {
    runs_.assign(1, QRect(b.left, b.top, b.Width(), b.Height()));
    PaintRuns(color);
}

void QtDrawContext::FillRect(const Rect& b, Rgb color) {
    if (sheet_) return sheet_->FillRect(b, color);
    if (b.Width() <= 0 || b.Height() <= 0) return;
    FillArea(b, color);
}

void QtDrawContext::DrawGlyph(char16_t unit, const Rect& b, const CMuFont& font) {
    if (sheet_) return sheet_->DrawGlyph(unit, b, font);
    if (b.Width() <= 0 || b.Height() <= 0) return;
    const FontCache::Entry& entry = fonts_.Get(font);
    const FontCache::Glyph& glyph = entry.GlyphOf(unit);
    const GlyphPlacement place = GlyphPlacement::Of(entry, glyph, b, font.height);
    const QRect& box = place.box;
    // An opaque background paints the whole character cell, as far as it lies in the box.
    if (background_ == TextBackground::Opaque && !place.cell.isEmpty()) FillArea(ToRect(place.cell), RGB_WHITE);
    if (!place.Cut() && writesPdf_) {
        for (const QGlyphRun& run : glyph.runs) Queue(run, place.origin);
        return;
    }
    DrawQueuedGlyphs();
    UseTextPen();
    const auto draw = [&] {
        if (drawsCharacters_) {
            painter_.setFont(entry.font);
            painter_.drawText(place.origin, QString(QChar(unit)));
            return;
        }
        for (const QGlyphRun& run : glyph.runs) painter_.drawGlyphRun(place.origin, run);
    };
    if (!place.Cut()) {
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

void QtDrawContext::UseTextPen() {
    // The glyph runs carry their fonts; the pen gives the colour. A pen set by anyone else
    // compares unequal.
    if (!(painter_.pen() == textPen_)) {
        painter_.setPen(QColor(0, 0, 0));
        textPen_ = painter_.pen();
    }
}

void QtDrawContext::Queue(const QGlyphRun& run, QPoint origin) {
    if (run.flags() != QGlyphRun::GlyphRunFlags() || !(run.rawFont() == queued_.rawFont())) {
        DrawQueuedGlyphs();
        if (run.flags() != QGlyphRun::GlyphRunFlags()) {
            UseTextPen();
            painter_.drawGlyphRun(origin, run);
            return;
        }
        queued_.setRawFont(run.rawFont());
    }
    const QList<QPointF> positions = run.positions();
    const QList<quint32> indexes = run.glyphIndexes();
    for (qsizetype i = 0; i < positions.size() && i < indexes.size(); ++i) {
        queuedIndexes_.push_back(indexes[i]);
        queuedPositions_.push_back(QPointF(origin) + positions[i]);
    }
}

void QtDrawContext::DrawQueuedGlyphs() {
    if (queuedIndexes_.isEmpty()) return;
    queued_.setGlyphIndexes(queuedIndexes_);
    queued_.setPositions(queuedPositions_);
    queuedIndexes_.clear();
    queuedPositions_.clear();
    UseTextPen();
    painter_.drawGlyphRun(QPointF(0, 0), queued_);
}

QPainter& QtDrawContext::Paint() {
    DrawQueuedGlyphs();
    return painter_;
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
    if (sheet_) return sheet_->AaLine(from, to, width);
    UseAaPen(width);
    Paint().drawLine(AaPoint(from), AaPoint(to));
    SetAntialiasing(false);
}

void QtDrawContext::AaArc(const Rect& b, float startDegrees, float sweepDegrees, float width) {
    if (sheet_) return sheet_->AaArc(b, startDegrees, sweepDegrees, width);
    UseAaPen(width);
    // GDI+ measures angles clockwise on the page, Qt counter-clockwise.
    Paint().drawArc(AaBox(b), static_cast<int>(std::lround(-startDegrees * 16)),
                     static_cast<int>(std::lround(-sweepDegrees * 16)));
    SetAntialiasing(false);
}

void QtDrawContext::AaFillEllipse(const Rect& b) {
    if (sheet_) return sheet_->AaFillEllipse(b);
    SetAntialiasing(true);
    Paint().setPen(Qt::NoPen);
    UsePainterBrush(Brush{});
    Paint().drawEllipse(AaBox(b));
    SetAntialiasing(false);
}

}  // namespace tonvela
