// Ctrl and the wheel zoom through the zoom commands' steps, around the pointer; the plain
// wheel scrolls.
#include <QApplication>
#include <QScrollBar>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ViewFixture.h"

namespace tonvela {
namespace {

// Delivers one wheel event to the view's window, as the platform does.
void Wheel(CVantoView& view, QPoint pointer, QPoint angleDelta, QPoint pixelDelta,
           Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
    QWidget* window = view.viewport();
    QWheelEvent event(QPointF(pointer), QPointF(window->mapToGlobal(pointer)), pixelDelta, angleDelta, Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(window, &event);
}

struct WheelStep {
    QPoint angle;  // angleDelta of the event; null for a touchpad that reports pixels only
    QPoint pixel;
    double zoom;   // the zoom after the event
};

struct WheelCase {
    const char* name;
    QPoint pointer;
    QPoint scroll;  // scroll position before the first event
    std::vector<WheelStep> steps;
};

constexpr QPoint NONE{0, 0};
QPoint Up(int units) { return {0, units}; }

// The zoom-in sequence from 0.8 and the zoom-out sequence are those of the zoom commands.
const std::vector<WheelCase> CASES = {
    {"mouse notches in, up to the limit", {350, 250}, {200, 900},
     {{Up(120), NONE, 1.0}, {Up(120), NONE, 1.2}, {Up(120), NONE, 1.4}, {Up(120), NONE, 1.5999999999999999},
      {Up(120), NONE, 1.7999999999999998}, {Up(120), NONE, 1.9999999999999998}, {Up(120), NONE, 2.0},
      {Up(120), NONE, 2.0}}},
    {"mouse notches out, down to the limit", {100, 300}, {300, 1000},
     {{Up(-120), NONE, 0.6000000000000001}, {Up(-120), NONE, 0.4000000000000001},
      {Up(-120), NONE, 0.20000000000000007}, {Up(-120), NONE, 0.2}, {Up(-120), NONE, 0.2}}},
    {"several notches in one event", {580, 380}, {424, 2000},
     {{Up(240), NONE, 1.2}, {Up(-360), NONE, 0.6000000000000001}}},
    {"eighth notches of a high-resolution wheel add up", {20, 20}, {100, 100},
     {{Up(15), NONE, 0.8}, {Up(15), NONE, 0.8}, {Up(15), NONE, 0.8}, {Up(15), NONE, 0.8}, {Up(15), NONE, 0.8},
      {Up(15), NONE, 0.8}, {Up(15), NONE, 0.8}, {Up(15), NONE, 1.0}}},
    {"touchpad pixel deltas add up", {300, 200}, {0, 0},
     {{NONE, Up(50), 0.8}, {NONE, Up(50), 0.8}, {NONE, Up(50), 1.0}, {NONE, Up(-50), 1.0}, {NONE, Up(-70), 0.8}}},
    {"turning back drops the part-notch", {300, 200}, {50, 50},
     {{Up(90), NONE, 0.8}, {Up(-120), NONE, 0.6000000000000001}, {Up(60), NONE, 0.6000000000000001},
      {Up(60), NONE, 0.8}}},
};

void PrintTo(const WheelCase& c, std::ostream* os) { *os << c.name; }

class CtrlWheel : public ::testing::TestWithParam<WheelCase> {};

// After every event, the page point that was under the pointer (as a fraction of the page
// width, where objects sit) is under it again to the pixel, unless the scroll position
// needed lies outside the scroll range: then the view is scrolled as far as it goes.
TEST_P(CtrlWheel, ZoomsByTheCommandStepsAroundThePointer) {
    const WheelCase& c = GetParam();
    test::ShownView shown(600, 400, 3);
    CVantoView& view = *shown.view;
    QScrollBar& h = *view.horizontalScrollBar();
    QScrollBar& v = *view.verticalScrollBar();
    h.setValue(c.scroll.x());
    v.setValue(c.scroll.y());
    ASSERT_EQ(view.GetScrollPosition(), (Point{c.scroll.x(), c.scroll.y()}));
    const Point pointer{c.pointer.x(), c.pointer.y()};

    for (std::size_t i = 0; i < c.steps.size(); ++i) {
        const WheelStep& step = c.steps[i];
        SCOPED_TRACE(testing::Message() << c.name << ", event " << i);
        const Point before = view.Placement().ClientToPage(pointer);
        const double widthBefore = view.Geometry().pageWidth;
        Wheel(view, c.pointer, step.angle, step.pixel);
        EXPECT_EQ(view.Geometry().zoom, step.zoom);

        const double scale = view.Geometry().pageWidth / widthBefore;
        const Point after = view.Placement().ClientToPage(pointer);
        const Rect pages = view.GetPageRect();
        const auto check = [&](const char* axis, int was, int now, int client, int offset, const QScrollBar& bar) {
            const double wanted = (was + 0.5) * scale;  // where that page point is now
            const int needed = static_cast<int>(std::floor(wanted)) - client + offset;
            if (needed >= bar.minimum() && needed <= bar.maximum())
                EXPECT_LE(std::abs(now - wanted), 1.0) << axis;
            else
                EXPECT_EQ(bar.value(), needed < bar.minimum() ? bar.minimum() : bar.maximum()) << axis;
        };
        check("x", before.x, after.x, pointer.x, pages.left, h);
        check("y", before.y, after.y, pointer.y, pages.top, v);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CtrlWheel, ::testing::ValuesIn(CASES));

TEST(PlainWheel, ScrollsAndForgetsAPartZoomNotch) {
    test::ShownView shown(600, 400, 3);
    CVantoView& view = *shown.view;
    QScrollBar& v = *view.verticalScrollBar();
    Wheel(view, {300, 200}, Up(-120), NONE, Qt::NoModifier);
    EXPECT_EQ(view.Geometry().zoom, ZOOM_DEFAULT);
    EXPECT_EQ(v.value(), QApplication::wheelScrollLines() * v.singleStep()) << "one notch scrolls, as before";

    Wheel(view, {300, 200}, Up(60), NONE);
    Wheel(view, {300, 200}, Up(-40), NONE, Qt::NoModifier);
    Wheel(view, {300, 200}, Up(60), NONE);
    EXPECT_EQ(view.Geometry().zoom, ZOOM_DEFAULT) << "half a notch before and after plain scrolling is no notch";
    Wheel(view, {300, 200}, Up(60), NONE);
    EXPECT_EQ(view.Geometry().zoom, 1.0);
}

TEST(CtrlWheelSurface, ShowsThePagePointUnderThePointer) {
    // The middle of a filled box under the pointer stays under it through zooming in and
    // back out (as far out as the scroll range lets the box stay there).
    test::ShownView shown(600, 400, 2);
    CVantoView& view = *shown.view;
    view.ToggleGrid();
    auto box = std::make_unique<test::CountingObject>();
    box->x = 0.30;
    box->y = 0.30;
    box->cx = 0.02;
    box->cy = 0.02;
    const CMuObj& obj = *shown.document->objects.Append(std::move(box));
    view.RebuildCanvas();
    view.RedrawCanvas();
    const Point on =
        view.Placement().PageToClient({(obj.rect.left + obj.rect.right) / 2, (obj.rect.top + obj.rect.bottom) / 2});
    ASSERT_EQ(shown.SurfacePixel(on.x, on.y), 0x000000u);
    ASSERT_EQ(shown.SurfacePixel(on.x + 20, on.y), 0xFFFFFFu);
    for (const int notch : {120, 120, 120, -120, -120, -120}) {
        Wheel(view, {on.x, on.y}, Up(notch), NONE);
        EXPECT_EQ(shown.SurfacePixel(on.x, on.y), 0x000000u) << "at zoom " << view.Geometry().zoom;
    }
}

}  // namespace
}  // namespace tonvela
