// Mouse editing on the real widget: QTest presses, moves and releases on the view, the
// records they leave, and the window surface after every event, which must equal a fresh
// paint plus exactly the outlines the drag shows.
#include <QPainter>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

#include "ViewFixture.h"
#include "gfx/QtDrawContext.h"
#include "model/MuChar.h"

namespace tonvela {
namespace {

// As a power of two it makes n / W exact in a double for the whole pixel counts used here, so the
// tests can compare positions without a tolerance.
constexpr int W = 1024;  // the page width of the default zoom on a 1280-pixel screen

// Outlines drawn over a fresh paint; `fresh` is a view of the score that was never pressed.
using Outlines = std::function<void(DrawContext& dc, const CVantoView& fresh)>;

// The selection frames shown displaced by `d` instead of where the objects are.
Outlines MovedFrames(Point d) {
    // The frames are XORed, so drawing them at (0, 0) erases those the fresh paint already shows,
    // and the second call puts them at the displacement.
    return [d](DrawContext& dc, const CVantoView& fresh) {
        fresh.DrawSelectionFrames(0, 0, dc);
        fresh.DrawSelectionFrames(d.x, d.y, dc);
    };
}

// The rubber band between two client points.
Outlines Band(Point a, Point b) {
    // The points are captured by value because the function runs later, inside Expected. They are
    // client points already and need no page offset.
    return [a, b](DrawContext& dc, const CVantoView&) { CVantoView::DrawXorFrame(dc, a.x, a.y, b.x, b.y); };
}

// The frame of a resized object replaced by the frame of the proposed rectangle.
Outlines ResizeFrame(Rect at, Rect proposed) {
    return [at, proposed](DrawContext& dc, const CVantoView& fresh) {
        // Both rectangles are in page pixels, and the offset takes them to the window. The first
        // frame cancels the one in the fresh paint, so the object must be selected by the time
        // this runs.
        const Point offset = fresh.Placement().Offset();
        CVantoView::DrawObjectFrame(at, dc, offset.x, offset.y);
        CVantoView::DrawObjectFrame(proposed, dc, offset.x, offset.y);
    };
}

// Drives `view` with mouse events and keeps a second view of the same document as the reference.
// ShowsExactly compares the two surfaces pixel by pixel, after Expected has given the reference
// the same scroll position and selection.
class MouseEditing : public ::testing::Test {
protected:
    test::ShownView shown{600, 400};
    CVantoView& view = *shown.view;
    // Null until OpenFresh runs, so a test must call Show before its first ShowsExactly. Declared
    // after `shown`, it is destroyed before the document and fonts it was built on.
    std::unique_ptr<CVantoView> fresh;

    // An object given in pixels of the 1024-pixel page.
    template <class T>
    T* AddPixels(int left, int top, int width, int height) {
        // The height is divided by the page width too, as both axes share one unit.
        return shown.Add<T>(double(left) / W, double(top) / W, double(width) / W, double(height) / W);
    }
    // Needed again whenever a test writes an object's position directly, since no command has then
    // told the view about the change.
    void Show() {
        view.RebuildCanvas();
        view.RedrawCanvas();
        OpenFresh();
    }
    // A second window on the score, opened before any press: a window that opens takes the
    // focus, which breaks off a drag.
    void OpenFresh() {
        fresh = std::make_unique<CVantoView>(shown.document, shown.fonts);
        // Without a frame or visible scroll bars the viewport fills the widget, so equal widget
        // sizes give equal painted areas. The hidden bars still hold the values that Expected
        // sets.
        fresh->setFrameShape(QFrame::NoFrame);
        fresh->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        fresh->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        fresh->resize(view.size());
        fresh->show();
        QApplication::processEvents();
        // The new window may have taken the focus, so it is handed back and the events are
        // processed before a test presses a button.
        view.activateWindow();
        view.setFocus();
        QApplication::processEvents();
    }

    QWidget* Port() { return view.viewport(); }
    void Press(Point p, Qt::KeyboardModifiers keys = {}) {
        QTest::mousePress(Port(), Qt::LeftButton, keys, QPoint(p.x, p.y));
    }
    void Move(Point p, Qt::KeyboardModifiers keys = {}) {
        // QTest::mouseMove takes no modifier keys, so the move goes through mouseEvent, which
        // does.
        QTest::mouseEvent(QTest::MouseMove, Port(), Qt::NoButton, keys, QPoint(p.x, p.y));
    }
    void Release(Point p, Qt::KeyboardModifiers keys = {}) {
        QTest::mouseRelease(Port(), Qt::LeftButton, keys, QPoint(p.x, p.y));
    }
    void Click(Point p, Qt::KeyboardModifiers keys = {}) {
        Press(p, keys);
        Release(p, keys);
    }
    // A move with no button held, as the pointer passes over the window.
    void Hover(Point p) {
        const QPointF local(p.x, p.y);
        // The two NoButton arguments are the button that caused the event and the buttons held
        // down, so the view sees a pointer merely passing over.
        QMouseEvent event(QEvent::MouseMove, local, Port()->mapToGlobal(local), Qt::NoButton, Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(Port(), &event);
    }

    // What a fresh paint of the score and the current selection shows, with `outlines` over it.
    QImage Expected(const Outlines& outlines) {
        // Scroll position and selection are copied before the redraw so that it paints them. As
        // the selection comes from `view` itself, a matching picture doesn't prove the selection
        // right, and the tests check that separately.
        fresh->horizontalScrollBar()->setValue(view.horizontalScrollBar()->value());
        fresh->verticalScrollBar()->setValue(view.verticalScrollBar()->value());
        fresh->SetSelection(view.GetSelection());
        fresh->RedrawCanvas();
        // A copy, so that the outlines are not left on the reference's own surface.
        QImage image = fresh->Surface().copy();
        // An empty function, the default of ShowsExactly, means a plain paint with no outlines of
        // a drag.
        if (outlines) {
            QPainter painter(&image);
            QtDrawContext dc(painter, shown.fonts);
            outlines(dc, *fresh);
        }
        return image;
    }

    ::testing::AssertionResult ShowsExactly(const Outlines& outlines = {}) {
        // Lets pending repaints reach the surface before it is read.
        QApplication::processEvents();
        const QImage expected = Expected(outlines);
        const QImage& surface = view.Surface();
        // Checked first because the loop reads both images at the same coordinates.
        if (surface.size() != expected.size()) return ::testing::AssertionFailure() << "surface size differs";
        int wrong = 0;
        QPoint first;
        // The counter goes up just for differing pixels, and its old value 0 marks the first of
        // them in row order.
        for (int y = 0; y < surface.height(); ++y)
            for (int x = 0; x < surface.width(); ++x)
                if (surface.pixel(x, y) != expected.pixel(x, y) && wrong++ == 0) first = QPoint(x, y);
        if (wrong == 0) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << wrong << " pixels differ, the first at (" << first.x() << ", "
                                             << first.y() << ")";
    }

    // Null when there is no record and also when the last one is not a move, so the tests assert
    // on it before reading dx or dy.
    const CDoMove* LastMove() const {
        return view.History().empty() ? nullptr : dynamic_cast<const CDoMove*>(view.History().back());
    }
};

// Three movable, sizable boxes of 40 x 20 pixels in a row.
class ThreeBoxes : public MouseEditing {
protected:
    CMuObj* a = AddPixels<CMuLloop>(100, 100, 40, 20);
    CMuObj* b = AddPixels<CMuLloop>(200, 100, 40, 20);
    CMuObj* c = AddPixels<CMuLloop>(300, 100, 40, 20);
    // Twenty columns and ten rows inside the box, well away from its edges, where a press would
    // start a resize instead of a move.
    const Point onA{120, 110};
    const Point onB{220, 110};
    void SetUp() override { Show(); }
};

TEST_F(ThreeBoxes, AClickOnAnUnselectedObjectSelectsItAloneAndRecordsNothing) {
    view.SetSelection({b, c});
    // Selection changes at the press here, because `a` was not selected: `b` and `c` drop out
    // before the button comes up.
    Press(onA);
    EXPECT_EQ(view.GetSelection(), ObjectRefs{a});
    EXPECT_TRUE(ShowsExactly());
    Release(onA);
    EXPECT_EQ(view.GetSelection(), ObjectRefs{a});
    EXPECT_TRUE(view.History().empty());
    EXPECT_TRUE(ShowsExactly());
}

TEST_F(ThreeBoxes, CtrlClickTogglesWithoutRecords) {
    Click(onA);
    Click(onB, Qt::ControlModifier);
    EXPECT_EQ(view.GetSelection(), (ObjectRefs{a, b}));
    EXPECT_TRUE(ShowsExactly());
    Click(onA, Qt::ControlModifier);
    EXPECT_EQ(view.GetSelection(), ObjectRefs{b});
    EXPECT_TRUE(ShowsExactly());
    EXPECT_TRUE(view.History().empty());
}

TEST_F(ThreeBoxes, APlainClickOnOneOfThreeSelectedSelectsItAloneAtTheRelease) {
    view.SetSelection({a, b, c});
    Press(onB);
    EXPECT_EQ(view.GetSelection(), (ObjectRefs{a, b, c})) << "a drag from here would move all three";
    // The pointer has not moved since the press, so the release counts as a click and narrows the
    // selection to `b`.
    Release(onB);
    EXPECT_EQ(view.GetSelection(), ObjectRefs{b});
    EXPECT_TRUE(ShowsExactly());

    view.SetSelection({a, b, c});
    // With Ctrl the same click takes `b` out and keeps the other two.
    Click(onB, Qt::ControlModifier);
    EXPECT_EQ(view.GetSelection(), (ObjectRefs{a, c}));
    EXPECT_TRUE(ShowsExactly());
    EXPECT_TRUE(view.History().empty());
}

TEST_F(ThreeBoxes, DraggingABodyTenPixelsRightRecordsOneMove) {
    view.SetSelection({a, b});
    Press(onA);
    EXPECT_TRUE(ShowsExactly());
    // Each step is counted from the press, not from the step before: the frames stand at 3, 7 and
    // 10, and the release records 10 rather than the sum 20.
    for (int dx : {3, 7, 10}) {
        Move({onA.x + dx, onA.y});
        EXPECT_TRUE(ShowsExactly(MovedFrames({dx, 0}))) << "after moving " << dx;
        EXPECT_EQ(a->x, 100.0 / W) << "the objects wait for the release";
    }
    Release({onA.x + 10, onA.y});
    ASSERT_EQ(view.History().size(), 1u);
    ASSERT_NE(LastMove(), nullptr);
    // 10 / 1024, exact in binary.
    EXPECT_EQ(LastMove()->dx, 0.009765625);
    EXPECT_EQ(LastMove()->dy, 0.0);
    EXPECT_EQ(a->x, 110.0 / W);
    EXPECT_EQ(b->x, 210.0 / W);
    EXPECT_EQ(c->x, 300.0 / W);
    EXPECT_EQ(view.GetSelection(), (ObjectRefs{a, b}));
    EXPECT_TRUE(ShowsExactly());
}

TEST_F(ThreeBoxes, ADragThatComesBackToItsStartRecordsNothing) {
    Press(onA);
    Move({onA.x + 10, onA.y + 4});
    // Back at the start the displacement is zero, so the release is treated as a click even though
    // the pointer travelled.
    Move(onA);
    EXPECT_TRUE(ShowsExactly());
    Release(onA);
    EXPECT_TRUE(view.History().empty());
    EXPECT_TRUE(ShowsExactly());
}

TEST_F(ThreeBoxes, AReleaseAwayFromTheLastMoveRecordsTheReleasePoint) {
    Press(onA);
    Move({onA.x + 10, onA.y});
    // No move event precedes this point, so the release has to supply the final displacement (25,
    // -5) and clear the frame still shown at (10, 0).
    Release({onA.x + 25, onA.y - 5});
    ASSERT_NE(LastMove(), nullptr);
    EXPECT_EQ(LastMove()->dx, 25.0 / W);
    EXPECT_EQ(LastMove()->dy, -5.0 / W);
    EXPECT_TRUE(ShowsExactly()) << "no frame left where the last move showed it";
}

TEST_F(ThreeBoxes, ShiftKeepsADragToTheLongerAxis) {
    struct Case {
        Point d;
        Point locked;
    };
    // The lengths are compared without their signs, so (-6, -9) keeps -9, and the tie (5, 5) goes
    // to the horizontal axis.
    const Case cases[] = {{{15, 4}, {15, 0}}, {{4, 15}, {0, 15}}, {{5, 5}, {5, 0}}, {{-6, -9}, {0, -9}}};
    for (const Case& c : cases) {
        const double x = a->x;
        const double y = a->y;
        const Point to{onA.x + c.d.x, onA.y + c.d.y};
        Press(onA, Qt::ShiftModifier);
        Move(to, Qt::ShiftModifier);
        EXPECT_TRUE(ShowsExactly(MovedFrames(c.locked))) << c.d.x << ", " << c.d.y;
        Release(to, Qt::ShiftModifier);
        ASSERT_NE(LastMove(), nullptr);
        EXPECT_EQ(LastMove()->dx, double(c.locked.x) / W) << c.d.x << ", " << c.d.y;
        EXPECT_EQ(LastMove()->dy, double(c.locked.y) / W) << c.d.x << ", " << c.d.y;
        // Puts `a` back under `onA` for the next case, and must restore the exact fractions.
        view.Undo();
        EXPECT_EQ(a->x, x);
        EXPECT_EQ(a->y, y);
    }
}

TEST_F(ThreeBoxes, DragsOutsideTheWindowUseTheirPointsAsTheyCome) {
    Press(onA);
    Move({-30, -20});
    // -30 - 120 = -150 and -20 - 110 = -130. Added to the box's corner at (100, 100) this gives
    // the (-50, -30) checked below.
    EXPECT_TRUE(ShowsExactly(MovedFrames({-150, -130})));
    Release({-30, -20});
    ASSERT_NE(LastMove(), nullptr);
    EXPECT_EQ(a->x, -50.0 / W) << "objects may leave the page";
    EXPECT_EQ(a->y, -30.0 / W);
    EXPECT_TRUE(ShowsExactly());
}

TEST_F(ThreeBoxes, ADragBrokenOffByAnotherWindowRecordsNothing) {
    // Each entry sends the event that Qt would deliver, the first to the view and the second to
    // its viewport, so no real window has to interfere.
    const std::vector<std::pair<const char*, std::function<void()>>> breakers = {
        {"focus taken",
         [&] {
             QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
             QApplication::sendEvent(&view, &out);
         }},
        {"pointer grabbed elsewhere",
         [&] {
             QEvent ungrab(QEvent::UngrabMouse);
             QApplication::sendEvent(Port(), &ungrab);
         }},
    };
    for (const auto& [name, breakOff] : breakers) {
        for (Point start : {onA, Point{400, 300}}) {  // a move and a rubber band
            Press(start);
            Move({start.x + 12, start.y + 8});
            breakOff();
            EXPECT_TRUE(ShowsExactly()) << name << ": the outlines are gone";
            // The rest of the gesture still arrives after the break and must have no effect. Since
            // nothing moves, `onA` hits the same box in the next round.
            Move({start.x + 20, start.y + 8});
            Release({start.x + 20, start.y + 8});
            EXPECT_TRUE(view.History().empty()) << name;
            EXPECT_TRUE(ShowsExactly()) << name;
        }
    }
}

TEST_F(ThreeBoxes, TheSecondClickOfADoubleClickDoesNothing) {
    view.SetSelection({a});
    Click(onB, Qt::ControlModifier);
    EXPECT_EQ(view.GetSelection(), (ObjectRefs{a, b}));
    // The second click: Qt delivers a press before the double click.
    Press(onB, Qt::ControlModifier);
    QTest::mouseDClick(Port(), Qt::LeftButton, Qt::ControlModifier, QPoint(onB.x, onB.y));
    EXPECT_EQ(view.GetSelection(), (ObjectRefs{a, b})) << "a Ctrl double click toggles once";
    // Movement after the double click must not turn into a drag of the selected boxes.
    Move({onB.x + 30, onB.y});
    Release({onB.x + 30, onB.y});
    EXPECT_TRUE(view.History().empty());
    EXPECT_TRUE(ShowsExactly());
    Press(onB);
    EXPECT_FALSE(view.Drag().State().doubleClicked) << "the next press clears the flag";
    Release(onB);
}

TEST_F(ThreeBoxes, AKeyDuringADragKeepsTheOutlinesExact) {
    view.SetSelection({a});
    Press(onA);
    Move({onA.x + 10, onA.y});
    // The nudge acts at once on the document, taking `a` from 100 to 101, while the drag remains
    // open and keeps its displacement of 10.
    QTest::keyClick(&view, Qt::Key_Right);
    EXPECT_EQ(view.History().size(), 1u);
    EXPECT_TRUE(ShowsExactly(MovedFrames({10, 0}))) << "the repaint after the nudge draws the drag's frames too";
    view.SetSelection({a, b});
    EXPECT_TRUE(ShowsExactly(MovedFrames({10, 0}))) << "a selection change moves the drag's frames along";
    Move({onA.x + 20, onA.y});
    EXPECT_TRUE(ShowsExactly(MovedFrames({20, 0})));
    Release({onA.x + 20, onA.y});
    EXPECT_EQ(view.History().size(), 2u);
    // The nudge and the drag add up for `a`, 100 + 1 + 20. `b` joined the selection after the
    // nudge and gets the drag alone, 200 + 20.
    EXPECT_EQ(a->x, 121.0 / W);
    EXPECT_EQ(b->x, 220.0 / W);
    EXPECT_TRUE(ShowsExactly());
}

TEST_F(ThreeBoxes, RubberBandsSelectWhatTheyShareAPixelWith) {
    view.SetSelection({a});
    const Point start{400, 300};
    Press(start);
    EXPECT_TRUE(view.GetSelection().empty()) << "a press on empty page area clears the selection";
    Move({450, 350});
    EXPECT_TRUE(ShowsExactly(Band(start, {450, 350})));
    Release({450, 350});
    EXPECT_TRUE(view.GetSelection().empty());
    EXPECT_TRUE(ShowsExactly());

    // a covers [100, 140) x [100, 120): a band ending on its right and top lines misses it.
    const Point corner{160, 60};
    Press(corner);
    // The band covers columns 140 to 159 and rows 60 to 99, one short of `a` in both directions.
    Move({140, 100});
    EXPECT_TRUE(view.GetSelection().empty());
    EXPECT_TRUE(ShowsExactly(Band(corner, {140, 100})));
    // One pixel further each way, the band shares exactly the pixel (139, 100) with `a`, which is
    // enough to select it during the move.
    Move({139, 101});
    EXPECT_EQ(view.GetSelection(), ObjectRefs{a});
    EXPECT_TRUE(ShowsExactly(Band(corner, {139, 101})));
    Move({160, 130});  // no width: the selection stays as the last band left it
    EXPECT_EQ(view.GetSelection(), ObjectRefs{a});
    EXPECT_TRUE(ShowsExactly(Band(corner, {160, 130})));
    // Columns 160 to 249 take in `b` at 200 to 239 but not `a`, so the new band replaces the
    // selection instead of adding to it.
    Move({250, 130});
    EXPECT_EQ(view.GetSelection(), ObjectRefs{b});
    Release({250, 130});
    EXPECT_TRUE(ShowsExactly());

    // With Ctrl the press keeps the selection, but a non-empty band replaces it.
    view.SetSelection({c});
    Press({90, 90}, Qt::ControlModifier);
    EXPECT_EQ(view.GetSelection(), ObjectRefs{c});
    // The band ends at column 250, short of `c` at 300, so `c` is dropped although Ctrl is held.
    Move({250, 125}, Qt::ControlModifier);
    EXPECT_EQ(view.GetSelection(), (ObjectRefs{a, b}));
    EXPECT_TRUE(ShowsExactly(Band({90, 90}, {250, 125})));
    Release({250, 125}, Qt::ControlModifier);
    EXPECT_TRUE(view.History().empty());
    EXPECT_TRUE(ShowsExactly());
}

TEST_F(ThreeBoxes, MovingAnObjectBelowTheLastPageAddsPages) {
    a->y = 1440.0 / W;
    Show();
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());  // 1465 - 400
    // The client row of a point ten rows inside the box: 1440 - 1065 + 10 = 385. A hundred rows
    // further is 485, outside the 400-row window.
    const Point on{120, 1440 - 1065 + 10};
    Press(on);
    Move({on.x, on.y + 100});  // below the window
    Release({on.x, on.y + 100});
    EXPECT_EQ(a->rect.top, 1540);
    // The box now starts at row 1540, past the first page's 1465 rows, so the move adds a page.
    // The undo below takes it away again.
    EXPECT_EQ(shown.document->pageCount, 2);
    EXPECT_EQ(view.Geometry().pageCount, 2);
    EXPECT_TRUE(ShowsExactly());
    view.Undo();
    EXPECT_EQ(shown.document->pageCount, 1);
}

TEST_F(ThreeBoxes, AMovedObjectIsHitWhereItWentNotWhereItWas) {
    Press(onA);
    Move({onA.x + 30, onA.y + 60});
    Release({onA.x + 30, onA.y + 60});
    CMuObj* found = nullptr;
    EXPECT_EQ(view.HitTest(onA, found), HIT_NONE);
    // The box moved to columns 130 to 169 and rows 160 to 179, so its old centre is empty and the
    // point (150, 170) is its new one.
    EXPECT_EQ(view.HitTest({onA.x + 30, onA.y + 60}, found), HIT_BODY);
    EXPECT_EQ(found, a);

    // An object across the first page's bottom is hit on both sides of the line (it now
    // covers columns 130 to 169).
    a->y = 1455.0 / W;
    Show();
    view.verticalScrollBar()->setValue(1300);
    view.SetSelection({});
    for (int pageRow : {1458, 1465, 1472}) {
        // A miss leaves `found` as it was, so without this reset an earlier hit could satisfy the
        // check below.
        found = nullptr;
        EXPECT_EQ(view.HitTest(view.Placement().PageToClient({150, pageRow}), found), HIT_BODY) << pageRow;
        EXPECT_EQ(found, a) << pageRow;
    }
}

TEST_F(MouseEditing, ResizingByTheRightEdgeStopsAtTheMinimumWidth) {
    CMuObj* line = AddPixels<CMuLine>(100, 200, 60, 8);
    Show();
    const Rect at{100, 200, 160, 208};
    ASSERT_EQ(line->rect, at);
    // Column 160 is the first one outside the body, yet it belongs to the right edge, which takes
    // the press and also selects the line.
    Press({160, 204});
    EXPECT_EQ(view.Drag().State().pressedHit, HIT_RIGHT);
    Move({130, 204});
    EXPECT_TRUE(ShowsExactly(ResizeFrame(at, {100, 200, 130, 208})));
    // The drag asks for a width of 60 - 120 pixels. The minimum of 0.01 page widths is 10.24
    // pixels, so the frame stops at 110.
    Move({40, 204});  // past the left side
    EXPECT_TRUE(ShowsExactly(ResizeFrame(at, {100, 200, 110, 208})));
    Release({40, 204});
    ASSERT_EQ(view.History().size(), 1u);
    EXPECT_NE(dynamic_cast<const CDoEdit*>(view.History().back()), nullptr) << "one object resized: an edit";
    // The object keeps the exact fraction 0.01, not the 10 pixels that its rectangle shows.
    EXPECT_EQ(line->cx, 0.01);
    EXPECT_EQ(line->x, 100.0 / W);
    EXPECT_EQ(line->rect, (Rect{100, 200, 110, 208}));
    EXPECT_TRUE(ShowsExactly());
    view.Undo();
    EXPECT_EQ(line->cx, 60.0 / W);
    EXPECT_EQ(line->rect, at);
}

TEST_F(MouseEditing, AGlyphKeepsItsAspectWhenItsRightEdgeIsDragged) {
    auto* glyph = AddPixels<CMuChar>(300, 200, 20, 20);
    glyph->glyph = u'5';
    CMuObj* other = AddPixels<CMuLloop>(100, 100, 40, 20);
    Show();
    view.SetSelection({other, glyph});
    // Both objects are selected, but the press falls on the glyph's right edge, column 320, which
    // makes this a resize instead of a move of both.
    Press({320, 210});
    EXPECT_EQ(view.Drag().State().pressedHit, HIT_RIGHT);
    Move({330, 210});
    EXPECT_TRUE(ShowsExactly(ResizeFrame({300, 200, 320, 220}, {300, 200, 330, 230}))) << "a 30 x 30 frame";
    Release({330, 210});
    EXPECT_EQ(glyph->cx, 20.0 / W + 10.0 / W);
    // The height follows the width at the ratio 1 from before the drag: 20 + 10 pixels each.
    EXPECT_EQ(glyph->cy, 20.0 / W + 10.0 / W);
    EXPECT_EQ(other->cx, 40.0 / W) << "only the pressed object is resized";
    // The record covers the whole selection, including the object that the resize leaves
    // unchanged.
    EXPECT_EQ(view.History().back()->Targets(), (ObjectRefs{other, glyph}));
    EXPECT_TRUE(ShowsExactly());
}

TEST_F(MouseEditing, ShrinkingByTheLeftEdgeKeepsTheRightSide) {
    CMuObj* box = AddPixels<CMuLloop>(100, 300, 50, 20);
    Show();
    const double x = box->x;
    const double cx = box->cx;
    Press({100, 310});
    EXPECT_EQ(view.Drag().State().pressedHit, HIT_LEFT);
    // Moving the left edge by 100 would pass the right side at 150, so it stops ten pixels short
    // of it, at 140.
    Move({200, 310});
    EXPECT_TRUE(ShowsExactly(ResizeFrame({100, 300, 150, 320}, {140, 300, 150, 320})));
    Move({200, 260});  // along the edge: the width is all that counts
    EXPECT_TRUE(ShowsExactly(ResizeFrame({100, 300, 150, 320}, {140, 300, 150, 320})));
    Release({200, 260});
    EXPECT_EQ(box->cx, 0.01);
    // 0.01 has no exact binary form, so the expected value is built from the old fractions as
    // right side minus minimum. Another order of the terms could round differently.
    EXPECT_EQ(box->x, x + cx - 0.01);
    EXPECT_EQ(box->cy, 20.0 / W);
    EXPECT_TRUE(ShowsExactly());
}

TEST_F(MouseEditing, ADragAlongTheDraggedEdgeRecordsNothing) {
    CMuObj* box = AddPixels<CMuLloop>(100, 300, 50, 20);
    Show();
    Press({150, 310});
    // The right edge follows horizontal movement alone. Forty rows down leave the width at 50
    // pixels, and an unchanged size makes no record.
    Move({150, 350});
    Release({150, 350});
    EXPECT_TRUE(view.History().empty());
    EXPECT_EQ(box->cx, 50.0 / W);
    EXPECT_TRUE(ShowsExactly());
}

TEST_F(MouseEditing, CursorsFollowThePointerWhileTheButtonIsUp) {
    AddPixels<CMuLine>(100, 100, 60, 10);  // width only
    AddPixels<CMuBar>(300, 100, 10, 60);   // height only
    Show();
    struct Case {
        Point p;
        Qt::CursorShape cursor;
    };
    // The line covers columns 100 to 159 and rows 100 to 109, the bar columns 300 to 309 and rows
    // 100 to 159. A side that cannot be sized acts as body where it lies inside, as at (300, 130),
    // and as nothing outside, as at (310, 130).
    const Case cases[] = {
        {{130, 105}, Qt::SizeAllCursor}, {{99, 105}, Qt::SizeHorCursor},  {{160, 105}, Qt::SizeHorCursor},
        {{130, 110}, Qt::ArrowCursor},   {{130, 99}, Qt::ArrowCursor},    {{300, 130}, Qt::SizeAllCursor},
        {{305, 100}, Qt::SizeVerCursor}, {{305, 160}, Qt::SizeVerCursor}, {{310, 130}, Qt::ArrowCursor},
        {{500, 300}, Qt::ArrowCursor},
    };
    for (const Case& c : cases) {
        Hover(c.p);
        EXPECT_EQ(Port()->cursor().shape(), c.cursor) << c.p.x << ", " << c.p.y;
    }
    Hover({130, 105});
    Press({130, 105});
    // Hovering over this empty spot showed the arrow in the last case, so the shape seen here is
    // the one held from the press.
    Move({500, 300});
    EXPECT_EQ(Port()->cursor().shape(), Qt::SizeAllCursor) << "kept while the button is down";
    Release({500, 300});
    Hover({50, 350});
    EXPECT_EQ(Port()->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(MouseEditing, SelectedObjectsAreHitBeforeEarlierOnes) {
    CMuObj* under = AddPixels<CMuLloop>(100, 100, 40, 40);
    CMuObj* over = AddPixels<CMuLloop>(120, 120, 40, 40);
    Show();
    CMuObj* found = nullptr;
    // The point lies in both boxes, which share columns and rows 120 to 139. With nothing
    // selected, the one added first is found.
    EXPECT_EQ(view.HitTest({130, 130}, found), HIT_BODY);
    EXPECT_EQ(found, under);
    view.SetSelection({over});
    // Selecting the later box puts it ahead in the search, so a press in the overlap acts on the
    // selected object.
    EXPECT_EQ(view.HitTest({130, 130}, found), HIT_BODY);
    EXPECT_EQ(found, over);
    EXPECT_EQ(view.HitTest({500, 300}, found), HIT_NONE);
    EXPECT_EQ(found, over) << "left alone on a miss";
}

}  // namespace
}  // namespace tonvela
