// Hit-testing, cursors, the drag record and the resize arithmetic, as pure rules.
#include <gtest/gtest.h>

#include <limits>

#include "view/HitTest.h"
#include "view/MouseMove.h"
#include "view/ResizeRules.h"

namespace tonvela {
namespace {

constexpr Rect BOX{100, 50, 120, 70};

TEST(HitTestObject, EdgesBeforeBodyWithOnePixelAcross) {
    struct Case {
        Point p;
        bool sizeWidth;
        bool sizeHeight;
        int hit;
    };
    const Case cases[] = {
        {{99, 60}, true, true, HIT_LEFT},      // one pixel left of the left side
        {{99, 60}, false, true, HIT_NONE},
        {{98, 60}, true, true, HIT_NONE},
        {{100, 50}, true, true, HIT_LEFT},     // the top-left corner: left beats top
        {{99, 50}, true, true, HIT_LEFT},
        {{99, 49}, true, true, HIT_NONE},      // no tolerance along an edge
        {{101, 60}, true, true, HIT_LEFT},     // one pixel inside: the edge beats the body
        {{101, 60}, false, true, HIT_BODY},
        {{102, 60}, true, true, HIT_BODY},
        {{120, 60}, true, true, HIT_RIGHT},    // the line x = right, outside the body
        {{120, 60}, false, true, HIT_NONE},
        {{121, 60}, true, true, HIT_RIGHT},
        {{122, 60}, true, true, HIT_NONE},
        {{120, 70}, true, true, HIT_RIGHT},    // the bottom-right corner
        {{110, 49}, true, true, HIT_TOP},
        {{110, 49}, true, false, HIT_NONE},
        {{110, 51}, true, true, HIT_TOP},
        {{110, 51}, true, false, HIT_BODY},
        {{110, 70}, true, true, HIT_BOTTOM},
        {{110, 70}, true, false, HIT_NONE},
        {{110, 71}, true, true, HIT_BOTTOM},
        {{110, 72}, true, true, HIT_NONE},
        {{110, 60}, false, false, HIT_BODY},
        {{100, 50}, false, false, HIT_BODY},
        {{119, 69}, false, false, HIT_BODY},
        // A bar line: height only. Its body reaches its left side; its top and bottom are handles.
        {{100, 60}, false, true, HIT_BODY},
        {{110, 50}, false, true, HIT_TOP},
        {{120, 70}, false, true, HIT_BOTTOM},
        // A horizontal line: width only, never the top or bottom.
        {{110, 50}, true, false, HIT_BODY},
        {{100, 70}, true, false, HIT_LEFT},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HitTestObject(c.p, BOX, c.sizeWidth, c.sizeHeight), c.hit)
            << "(" << c.p.x << ", " << c.p.y << ") width " << c.sizeWidth << " height " << c.sizeHeight;
}

TEST(HitTestObject, NearRectKeepsEveryPointThatCanHit) {
    // The quick test of a walk over many objects never drops a point the full test would hit.
    for (int y = 40; y <= 80; ++y)
        for (int x = 90; x <= 130; ++x)
            EXPECT_TRUE(HitTestObject({x, y}, BOX, true, true) == HIT_NONE || NearRect({x, y}, BOX)) << x << ", " << y;
}

TEST(HitTestSegment, AxisSegmentsHaveToleranceAcrossAndSlantedNone) {
    struct Case {
        Point a;
        Point b;
        Point p;
        bool hit;
    };
    const Case cases[] = {
        {{10, 5}, {0, 5}, {0, 4}, true},  // horizontal: one row up or down, ends included
        {{10, 5}, {0, 5}, {10, 6}, true},
        {{10, 5}, {0, 5}, {11, 5}, false},
        {{10, 5}, {0, 5}, {5, 7}, false},
        {{3, 0}, {3, 8}, {2, 8}, true},   // vertical: one column left or right
        {{3, 0}, {3, 8}, {4, 0}, true},
        {{3, 0}, {3, 8}, {3, 9}, false},
        {{3, 0}, {3, 8}, {5, 4}, false},
        {{7, 7}, {7, 7}, {7, 8}, true},   // a point: the tolerance of a horizontal segment
        {{7, 7}, {7, 7}, {8, 7}, false},
        {{0, 0}, {4, 2}, {2, 1}, true},   // slanted: exactly the pixels of the line
        {{0, 0}, {4, 2}, {3, 1}, true},
        {{0, 0}, {4, 2}, {1, 0}, true},
        {{0, 0}, {4, 2}, {2, 2}, false},
        {{0, 0}, {4, 2}, {3, 2}, false},
        {{0, 0}, {4, 2}, {5, 3}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HitTestSegment(c.a, c.b, c.p), c.hit)
            << "(" << c.a.x << "," << c.a.y << ")-(" << c.b.x << "," << c.b.y << ") at (" << c.p.x << "," << c.p.y
            << ")";
}

TEST(CursorFor, EdgesTheClassCannotSizeShowTheBodyCursor) {
    struct Case {
        int hit;
        Capabilities caps;
        CursorKind cursor;
    };
    const Case cases[] = {
        {HIT_NONE, {true, true, true}, CursorKind::Arrow},
        {HIT_BODY, {true, false, false}, CursorKind::SizeAll},
        {HIT_BODY, {false, true, true}, CursorKind::Arrow},
        {HIT_TOP, {true, true, true}, CursorKind::SizeVer},
        {HIT_BOTTOM, {false, false, true}, CursorKind::SizeVer},
        {HIT_TOP, {true, true, false}, CursorKind::SizeAll},
        {HIT_BOTTOM, {false, true, false}, CursorKind::Arrow},
        {HIT_LEFT, {true, true, false}, CursorKind::SizeHor},
        {HIT_RIGHT, {false, true, false}, CursorKind::SizeHor},
        {HIT_RIGHT, {true, false, true}, CursorKind::SizeAll},
        {HIT_LEFT, {false, false, true}, CursorKind::Arrow},
    };
    for (const Case& c : cases) EXPECT_EQ(CursorFor(c.hit, c.caps), c.cursor) << "hit " << c.hit;
}

TEST(CMouseMove, ADragThatComesBackToItsStartHasNotMoved) {
    CMouseMove drag;
    drag.Start({5, 5});
    EXPECT_FALSE(drag.HasMoved());
    drag.Track({5, 5});
    EXPECT_EQ(drag.moved, 0u);
    drag.Track({5, 6});
    EXPECT_TRUE(drag.HasMoved());
    drag.Track({5, 5});
    EXPECT_EQ(drag.moved, 1u) << "never cleared during a press";
    EXPECT_FALSE(drag.HasMoved());
    drag.Track({-3, 5});
    EXPECT_EQ(drag.Displacement(), (Point{-8, 0}));
    drag.Start({0, 0});
    EXPECT_EQ(drag.moved, 0u);
}

TEST(ProposedRect, TheDraggedSideMovesAndStopsAtTheMinimum) {
    struct Case {
        int hit;
        Point d;
        bool keepsAspect;
        double ratio;
        Rect expected;
    };
    // 20 x 20 at (100, 50); minimum 0.01 of 1024 pixels: 10 pixels.
    const Case cases[] = {
        {HIT_RIGHT, {10, 3}, false, 1, {100, 50, 130, 70}},
        {HIT_RIGHT, {10, 0}, true, 1, {100, 50, 130, 80}},     // a 30 x 30 glyph
        {HIT_RIGHT, {-40, 0}, false, 1, {100, 50, 110, 70}},   // past the left side: minimum width
        {HIT_LEFT, {50, 0}, false, 1, {110, 50, 120, 70}},     // right side fixed
        {HIT_LEFT, {-10, 0}, true, 0.5, {90, 50, 120, 110}},   // height = width / ratio
        {HIT_TOP, {4, -5}, false, 1, {100, 45, 120, 70}},
        {HIT_TOP, {0, 30}, false, 1, {100, 60, 120, 70}},
        {HIT_BOTTOM, {0, 5}, true, 2, {100, 50, 150, 75}},     // width = ratio x height
        {HIT_BOTTOM, {0, -50}, true, 2, {100, 50, 120, 60}},
        {HIT_TOP, {0, -10}, true, 1, {100, 40, 130, 70}},
        {HIT_RIGHT, {10, 0}, true, 0, {100, 50, 130, 70}},     // no ratio to keep: the height stays
        {HIT_BODY, {10, 10}, false, 1, BOX},
    };
    for (const Case& c : cases) {
        const ResizeRule rule{c.hit, c.keepsAspect, c.ratio, 0.01, 0.01};
        EXPECT_EQ(ProposedRect(BOX, c.d, rule, 1024), c.expected) << "hit " << c.hit << " d " << c.d.x << "," << c.d.y;
    }
}

TEST(ResizedBox, FractionsFollowTheDragWithLimitsFromBeforeTheChange) {
    const ObjectBox box{0.1, 0.2, 0.05, 0.04};
    struct Case {
        int hit;
        double u;
        bool keepsAspect;
        ObjectBox expected;
    };
    const double a = 0.05 / 0.04;
    const Case cases[] = {
        {HIT_RIGHT, 0.01, false, {0.1, 0.2, 0.05 + 0.01, 0.04}},
        {HIT_RIGHT, -1.0, false, {0.1, 0.2, 0.01, 0.04}},
        {HIT_LEFT, 0.1, false, {0.1 + 0.05 - 0.01, 0.2, 0.01, 0.04}},  // right side fixed at the minimum
        {HIT_LEFT, -0.02, false, {0.1 - 0.02, 0.2, 0.05 + 0.02, 0.04}},
        {HIT_TOP, -0.02, true, {0.1, 0.2 - 0.02, (0.04 + 0.02) * a, 0.04 + 0.02}},
        {HIT_TOP, 1.0, false, {0.1, 0.2 + 0.04 - 0.01, 0.05, 0.01}},
        {HIT_BOTTOM, -1.0, true, {0.1, 0.2, 0.01 * a, 0.01}},
        {HIT_RIGHT, 0.01, true, {0.1, 0.2, 0.05 + 0.01, (0.05 + 0.01) / a}},
    };
    for (const Case& c : cases) {
        const ResizeRule rule{c.hit, c.keepsAspect, a, 0.01, 0.01};
        const ObjectBox b = ResizedBox(box, c.u, rule);
        EXPECT_EQ(b, c.expected) << "hit " << c.hit << " u " << c.u << ": " << b.x << " " << b.y << " " << b.cx << " "
                                 << b.cy;
    }
    // An object of no height has no ratio to keep: the other side stays.
    const ResizeRule flat{HIT_RIGHT, true, std::numeric_limits<double>::infinity(), 0.01, 0.01};
    EXPECT_EQ(ResizedBox({0, 0, 0.05, 0}, 0.01, flat), (ObjectBox{0, 0, 0.05 + 0.01, 0}));
}

}  // namespace
}  // namespace tonvela
