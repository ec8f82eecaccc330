/*
 * Turns drawing calls into a list of plain records, and turns such records back into calls on
 * another context. Each override packs its arguments into integers and reals and hands them to
 * Record, which appends them to one list in call order; nothing is painted. Replay reads the same
 * positions back, so the packing in an override and the unpacking in Replay must change together.
 * The pen, brush and modes are also kept as current state, because selecting a new one returns the
 * previous.
 */
#include "RecordingDrawContext.h"

#include <array>
#include <sstream>
#include <utility>

namespace tonvela {

namespace {

// Indexed by the numeric value of DrawOp, so the names must stand in the order of the enumerators.
constexpr std::array<const char*, 15> OP_NAMES = {
    "SelectPen", "SelectBrush", "SetMixMode", "SetTextBackground",
    "MoveTo", "LineTo", "Polyline", "Rectangle", "Ellipse", "Arc", "FillRect", "DrawGlyph",
    "AaLine", "AaArc", "AaFillEllipse",
};
// AaFillEllipse has the value 14, which gives 15 names. The check covers the size only, not the
// order.
static_assert(OP_NAMES.size() == static_cast<std::size_t>(DrawOp::AaFillEllipse) + 1, "one name per DrawOp");

// Relies on the four state operations coming first in DrawOp; a new one must be placed before
// SetTextBackground to count as a state change.
bool IsStateChange(DrawOp op) { return op <= DrawOp::SetTextBackground; }

}  // namespace

// Reals follow a semicolon, as in "AaLine(0,0,10,0;1.5)". They print with the stream's default six
// significant digits, so the text can be rounder than the stored value. The face of a glyph is not
// included.
std::string DrawCall::ToString() const {
    std::ostringstream out;
    out << OP_NAMES[static_cast<std::size_t>(op)] << '(';
    for (std::size_t i = 0; i < ints.size(); ++i) out << (i ? "," : "") << ints[i];
    if (!reals.empty()) {
        out << ';';
        for (std::size_t i = 0; i < reals.size(); ++i) out << (i ? "," : "") << reals[i];
    }
    out << ')';
    return out.str();
}

void RecordingDrawContext::Record(DrawOp op, std::vector<int> ints, std::vector<double> reals) {
    // The face starts empty; DrawGlyph fills it in afterwards.
    calls_.push_back(DrawCall{op, std::move(ints), std::move(reals), {}});
}

Pen RecordingDrawContext::SelectPen(const Pen& pen) {
    // The first integer is 1 for a real pen and 0 for a null one, the reverse of the `null` flag;
    // Replay tests for 0 to restore it. Brushes are recorded the same way.
    Record(DrawOp::SelectPen, {pen.null ? 0 : 1, pen.width, static_cast<int>(pen.color)});
    return std::exchange(pen_, pen);
}

Brush RecordingDrawContext::SelectBrush(const Brush& brush) {
    Record(DrawOp::SelectBrush, {brush.null ? 0 : 1, static_cast<int>(brush.color)});
    return std::exchange(brush_, brush);
}

MixMode RecordingDrawContext::SetMixMode(MixMode mode) {
    Record(DrawOp::SetMixMode, {static_cast<int>(mode)});
    return std::exchange(mix_, mode);
}

TextBackground RecordingDrawContext::SetTextBackground(TextBackground mode) {
    Record(DrawOp::SetTextBackground, {static_cast<int>(mode)});
    return std::exchange(background_, mode);
}

// No current position is kept here: a LineTo record holds only its end, so its start depends on
// the calls before it being replayed in order.
void RecordingDrawContext::MoveTo(Point p) { Record(DrawOp::MoveTo, {p.x, p.y}); }
void RecordingDrawContext::LineTo(Point p) { Record(DrawOp::LineTo, {p.x, p.y}); }

void RecordingDrawContext::Polyline(std::span<const Point> points) {
    std::vector<int> ints;
    for (const Point& p : points) {
        ints.push_back(p.x);
        ints.push_back(p.y);
    }
    Record(DrawOp::Polyline, std::move(ints));
}

void RecordingDrawContext::Rectangle(const Rect& b) { Record(DrawOp::Rectangle, {b.left, b.top, b.right, b.bottom}); }
void RecordingDrawContext::Ellipse(const Rect& b) { Record(DrawOp::Ellipse, {b.left, b.top, b.right, b.bottom}); }

void RecordingDrawContext::Arc(const Rect& b, Point s, Point e) {
    Record(DrawOp::Arc, {b.left, b.top, b.right, b.bottom, s.x, s.y, e.x, e.y});
}

void RecordingDrawContext::FillRect(const Rect& b, Rgb color) {
    Record(DrawOp::FillRect, {b.left, b.top, b.right, b.bottom, static_cast<int>(color)});
}

void RecordingDrawContext::DrawGlyph(char16_t unit, const Rect& b, const CMuFont& font) {
    Record(DrawOp::DrawGlyph, {static_cast<int>(unit), b.left, b.top, b.right, b.bottom, font.height});
    // Must follow Record directly, since it writes to the call just appended.
    calls_.back().face = font.faceName;
}

void RecordingDrawContext::AaLine(Point from, Point to, float width) {
    Record(DrawOp::AaLine, {from.x, from.y, to.x, to.y}, {width});
}

void RecordingDrawContext::AaArc(const Rect& b, float start, float sweep, float width) {
    // Recorded as GDI+ takes it: x, y, width, height.
    Record(DrawOp::AaArc, {b.left, b.top, b.Width(), b.Height()}, {start, sweep, width});
}

void RecordingDrawContext::AaFillEllipse(const Rect& b) {
    Record(DrawOp::AaFillEllipse, {b.left, b.top, b.Width(), b.Height()});
}

// Indexes the arguments without checking their number, so a call must have the layout its
// recording method gives it. Previous pens, brushes and modes returned by `dc` are dropped.
void Replay(const DrawCall& call, DrawContext& dc) {
    const std::vector<int>& n = call.ints;
    const auto point = [&](std::size_t at) { return Point{n[at], n[at + 1]}; };
    const auto box = [&](std::size_t at) { return Rect{n[at], n[at + 1], n[at + 2], n[at + 3]}; };
    // The anti-aliased calls are recorded as GDI+ takes their boxes: x, y, width, height.
    const auto sizedBox = [&](std::size_t at) { return Rect{n[at], n[at + 1], n[at] + n[at + 2], n[at + 1] + n[at + 3]}; };
    // The reals were floats before they were stored as doubles, so narrowing them back loses
    // nothing.
    const auto real = [&](std::size_t at) { return static_cast<float>(call.reals[at]); };
    switch (call.op) {
    case DrawOp::SelectPen: dc.SelectPen(Pen{n[0] == 0, n[1], static_cast<Rgb>(n[2])}); break;
    case DrawOp::SelectBrush: dc.SelectBrush(Brush{n[0] == 0, static_cast<Rgb>(n[1])}); break;
    case DrawOp::SetMixMode: dc.SetMixMode(static_cast<MixMode>(n[0])); break;
    case DrawOp::SetTextBackground: dc.SetTextBackground(static_cast<TextBackground>(n[0])); break;
    case DrawOp::MoveTo: dc.MoveTo(point(0)); break;
    case DrawOp::LineTo: dc.LineTo(point(0)); break;
    case DrawOp::Polyline: {
        std::vector<Point> points;
        // Testing i + 1 rather than subtracting from the unsigned size keeps an empty polyline
        // from wrapping around; it is replayed with no points.
        for (std::size_t i = 0; i + 1 < n.size(); i += 2) points.push_back(point(i));
        dc.Polyline(points);
        break;
    }
    case DrawOp::Rectangle: dc.Rectangle(box(0)); break;
    case DrawOp::Ellipse: dc.Ellipse(box(0)); break;
    case DrawOp::Arc: dc.Arc(box(0), point(4), point(6)); break;
    case DrawOp::FillRect: dc.FillRect(box(0), static_cast<Rgb>(n[4])); break;
    case DrawOp::DrawGlyph: dc.DrawGlyph(static_cast<char16_t>(n[0]), box(1), CMuFont{n[5], call.face}); break;
    case DrawOp::AaLine: dc.AaLine(point(0), point(2), real(0)); break;
    // A box with left 0, top 5, right 10, bottom 15 is stored as 0,5,10,10 and comes back with
    // right 0+10 and bottom 5+10.
    case DrawOp::AaArc: dc.AaArc(sizedBox(0), real(0), real(1), real(2)); break;
    case DrawOp::AaFillEllipse: dc.AaFillEllipse(sizedBox(0)); break;
    }
}

// MoveTo counts as a shape here, so it stays in the log even with shapesOnly.
std::vector<std::string> RecordingDrawContext::Log(bool shapesOnly) const {
    std::vector<std::string> out;
    for (const DrawCall& call : calls_)
        if (!shapesOnly || !IsStateChange(call.op)) out.push_back(call.ToString());
    return out;
}

}  // namespace tonvela
