#pragma once
// The operations score objects draw with. They keep the meaning of the classic
// device-context calls the object drawings are defined in:
//  - aliased and pixel-exact: MoveTo/LineTo (end pixel not painted), Polyline,
//    Rectangle and Ellipse (outline with the current pen, inside with the current brush,
//    right and bottom bounds excluded), Arc (counter-clockwise from the start ray to the
//    end ray), DrawGlyph (one UTF-16 code unit at the top-left of a box, clipped to it);
//  - anti-aliased, used on screen only: AaLine, AaArc (angles in degrees, clockwise),
//    AaFillEllipse. They always draw in opaque black.
// The pen, brush, mix mode and text background are context state; every Select/Set call
// returns the previous value so that a drawing routine can put back what it found.

#include <cstdint>
#include <span>

#include "Geometry.h"
#include "MuFont.h"

namespace tonvela {

using Rgb = std::uint32_t;  // 0x00RRGGBB
inline constexpr Rgb RGB_BLACK = 0x000000;
inline constexpr Rgb RGB_WHITE = 0xFFFFFF;
inline constexpr Rgb MakeRgb(int r, int g, int b) {
    return (static_cast<Rgb>(r & 0xFF) << 16) | (static_cast<Rgb>(g & 0xFF) << 8) | static_cast<Rgb>(b & 0xFF);
}

struct Pen {
    bool null = false;  // a null pen draws nothing
    int width = 1;
    Rgb color = RGB_BLACK;
    friend bool operator==(const Pen&, const Pen&) = default;
};

struct Brush {
    bool null = false;  // a null brush leaves the inside of shapes alone
    Rgb color = RGB_BLACK;
    friend bool operator==(const Brush&, const Brush&) = default;
};

enum class MixMode { Copy, Xor };
enum class TextBackground { Transparent, Opaque };

class DrawContext {
public:
    virtual ~DrawContext() = default;

    virtual Pen SelectPen(const Pen& pen) = 0;
    virtual Brush SelectBrush(const Brush& brush) = 0;
    virtual MixMode SetMixMode(MixMode mode) = 0;
    virtual TextBackground SetTextBackground(TextBackground mode) = 0;

    virtual void MoveTo(Point p) = 0;
    virtual void LineTo(Point p) = 0;
    virtual void Polyline(std::span<const Point> points) = 0;
    virtual void Rectangle(const Rect& box) = 0;
    virtual void Ellipse(const Rect& box) = 0;
    virtual void Arc(const Rect& box, Point start, Point end) = 0;
    virtual void FillRect(const Rect& box, Rgb color) = 0;
    virtual void DrawGlyph(char16_t unit, const Rect& box, const CMuFont& font) = 0;

    virtual void AaLine(Point from, Point to, float width) = 0;
    virtual void AaArc(const Rect& box, float startDegrees, float sweepDegrees, float width) = 0;
    virtual void AaFillEllipse(const Rect& box) = 0;

    // The part of the device that drawing can reach, in drawing coordinates (what GDI calls
    // the clip box). Routines that repeat a stroke many times skip the repetitions that fall
    // wholly outside it, so that an absurd box from a damaged file cannot stall drawing.
    // Unless a context knows better, everything is reachable.
    virtual Rect ClipBox() const { return UNBOUNDED_BOX; }

    // Beyond every coordinate a laid-out object can produce, yet with a width that fits an int.
    static constexpr Rect UNBOUNDED_BOX{-(1 << 30) + 1, -(1 << 30) + 1, (1 << 30) - 1, (1 << 30) - 1};

    // Convenience: MoveTo then LineTo.
    void Line(Point from, Point to) {
        MoveTo(from);
        LineTo(to);
    }
};

// Sets one piece of context state for the lifetime of the scope and puts the previous
// value back, so that a drawing routine leaves the context as it found it.
template <class T, auto Set>
class StateScope {
public:
    StateScope(DrawContext& dc, const T& value) : dc_(dc), previous_((dc.*Set)(value)) {}
    ~StateScope() { (dc_.*Set)(previous_); }
    StateScope(const StateScope&) = delete;
    StateScope& operator=(const StateScope&) = delete;

private:
    DrawContext& dc_;
    T previous_;
};

using PenScope = StateScope<Pen, &DrawContext::SelectPen>;
using BrushScope = StateScope<Brush, &DrawContext::SelectBrush>;
using MixModeScope = StateScope<MixMode, &DrawContext::SetMixMode>;

}  // namespace tonvela
