// The Qt drawing context's clip box, and lines far longer than the device: they must paint
// on the device exactly what a short piece of the same ideal line paints.
#include <QImage>
#include <QPainter>
#include <QPicture>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>

#include "PaintSupport.h"
#include "gfx/QtDrawContext.h"

namespace tonvela {
namespace {

using test::Paint;
using test::Painted;

bool Contains(const Rect& outer, const Rect& inner) {
    return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
           outer.bottom >= inner.bottom;
}

TEST(QtDrawContextClip, ClipBoxIsTheDeviceInDrawingCoordinates) {
    struct Case {
        const char* what;
        QPoint translation;
        std::optional<QRect> clip;  // in drawing coordinates
        Rect reachable;             // what the clip box must contain, give or take two pixels
    };
    const Case cases[] = {
        {"plain image", {0, 0}, std::nullopt, {0, 0, 100, 80}},
        {"page 3 of a stack", {0, -1000}, std::nullopt, {0, 1000, 100, 1080}},
        {"shifted right", {30, 0}, std::nullopt, {-30, 0, 70, 80}},
        {"with a clip", {0, -1000}, QRect(10, 1010, 20, 30), {10, 1010, 30, 1040}},
    };
    for (const Case& c : cases) {
        QImage image(100, 80, QImage::Format_RGB32);
        FontCache fonts;
        QPainter painter(&image);
        painter.translate(c.translation);
        if (c.clip) painter.setClipRect(*c.clip);
        QtDrawContext dc(painter, fonts);
        const Rect box = dc.ClipBox();
        const Rect& r = c.reachable;
        EXPECT_TRUE(Contains(box, r)) << c.what;
        EXPECT_TRUE(Contains({r.left - 2, r.top - 2, r.right + 2, r.bottom + 2}, box)) << c.what;
    }
}

TEST(QtDrawContextClip, PictureReachesEverywhere) {
    // A picture's extent grows with what is drawn into it, so nothing may be skipped.
    QPicture picture;
    FontCache fonts;
    QPainter painter(&picture);
    QtDrawContext dc(painter, fonts);
    EXPECT_EQ(dc.ClipBox(), DrawContext::UNBOUNDED_BOX);
}

TEST(QtDrawContextClip, LongLinesPaintWhatTheirShortPiecesPaint) {
    // Each long line runs along the same ideal line as its short piece, and both start on
    // the same pixel phase, so on the device they must agree pixel for pixel.
    constexpr int N = 1 << 27;
    struct Case {
        const char* what;
        Point longFrom, longTo, shortFrom, shortTo;
    };
    const Case cases[] = {
        {"shallow", {-2 * N, -N}, {2 * N, N}, {0, 0}, {200, 100}},
        {"steep", {-N, -3 * N}, {N, 3 * N}, {0, 0}, {40, 120}},
        {"diagonal backwards", {N, N}, {-N, -N}, {100, 100}, {-1, -1}},
        {"horizontal", {-N, 7}, {N, 7}, {-1, 7}, {101, 7}},
        {"vertical", {9, N}, {9, -N}, {9, 101}, {9, -1}},
    };
    for (const Case& c : cases) {
        const QImage longLine = Paint(100, 100, [&](DrawContext& dc) { dc.Line(c.longFrom, c.longTo); });
        const QImage shortLine = Paint(100, 100, [&](DrawContext& dc) { dc.Line(c.shortFrom, c.shortTo); });
        EXPECT_NE(shortLine, Paint(100, 100, [](DrawContext&) {})) << c.what << ": the piece shows on the device";
        EXPECT_EQ(longLine, shortLine) << c.what;
    }
}

TEST(QtDrawContextClip, HugeEllipsesPaintOnlyWhatReachesTheDevice) {
    // The top of an ellipse far wider and taller than the device runs flat along row 10
    // across it; filled, everything below that row is inside.
    constexpr int N = 1 << 27;
    const Rect box{-N, 10, N, 10 + 2 * N};
    const QImage outline = Paint(100, 100, [&](DrawContext& dc) {
        dc.SelectBrush(Brush{.null = true});
        dc.Ellipse(box);
    });
    const QImage arc = Paint(100, 100, [&](DrawContext& dc) { dc.Arc(box, {N, N}, {-N, N}); });
    const QImage filled = Paint(100, 100, [&](DrawContext& dc) { dc.Ellipse(box); });
    for (int x = 0; x < 100; ++x) {
        EXPECT_FALSE(Painted(outline, x, 9)) << x;
        EXPECT_TRUE(Painted(outline, x, 10)) << x;
        EXPECT_FALSE(Painted(outline, x, 11)) << x;
        EXPECT_EQ(arc.pixel(x, 10), outline.pixel(x, 10)) << x;
        EXPECT_FALSE(Painted(filled, x, 9)) << x;
        EXPECT_TRUE(Painted(filled, x, 99)) << x;
    }

    // A picture reaches everywhere; the shape is still recorded.
    QPicture picture;
    {
        FontCache fonts;
        QPainter painter(&picture);
        QtDrawContext dc(painter, fonts);
        dc.Ellipse(box);
    }
    EXPECT_GT(picture.size(), 0u);
}

TEST(QtDrawContextClip, LinesSteeperOrShallowerStayConnected) {
    // Every column (shallow) or row (steep) between the ends gets exactly one pixel.
    const Point ends[][2] = {{{3, 4}, {90, 41}}, {{90, 41}, {3, 4}}, {{5, 2}, {30, 97}}, {{30, 97}, {5, 2}}};
    for (const auto& e : ends) {
        const QImage image = Paint(100, 100, [&](DrawContext& dc) { dc.Line(e[0], e[1]); });
        const bool steep = std::abs(e[1].y - e[0].y) > std::abs(e[1].x - e[0].x);
        const int from = steep ? e[0].y : e[0].x;
        const int to = steep ? e[1].y : e[1].x;
        const int step = to > from ? 1 : -1;
        for (int major = from; major != to; major += step) {
            int count = 0;
            for (int minor = 0; minor < 100; ++minor)
                count += Painted(image, steep ? minor : major, steep ? major : minor);
            EXPECT_EQ(count, 1) << e[0].x << "," << e[0].y << " at " << major;
        }
        EXPECT_TRUE(Painted(image, e[0].x, e[0].y)) << "the start pixel is painted";
        EXPECT_FALSE(Painted(image, e[1].x, e[1].y)) << "the end pixel is not";
    }
}

TEST(QtDrawContextGlyphs, ShapedOnceGlyphsPaintWhatDrawTextPaints) {
    // Glyphs are shaped once per font and drawn from the cache; the pixels must be those of
    // QPainter::drawText at the cell's baseline, clipped to the box, for characters the face
    // has and for those a fallback font supplies.
    const Rect box{4, 6, 60, 46};
    for (const std::u16string& face : {std::u16string(DEFAULT_FACE), std::u16string(u"DejaVu Sans")}) {
        for (char16_t unit :
             {u'5', u'W', u'S', u'中', u'\u266A', u'\u2295', u'\u25BC', u'\u2198', u'\u2570', u'\u2228'}) {
            const CMuFont font{40, face};
            const QImage cached = Paint(64, 52, [&](DrawContext& dc) { dc.DrawGlyph(unit, box, font); });
            QImage direct(64, 52, QImage::Format_RGB32);
            direct.fill(Qt::white);
            {
                FontCache fonts;
                const FontCache::Entry& entry = fonts.Get(font);
                QPainter painter(&direct);
                painter.setClipRect(QRect(box.left, box.top, box.Width(), box.Height()));
                painter.setFont(entry.font);
                painter.setPen(Qt::black);
                painter.drawText(QPoint(box.left, box.top + entry.ascent), QString(QChar(unit)));
            }
            EXPECT_NE(cached, Paint(64, 52, [](DrawContext&) {})) << int(unit);
            EXPECT_EQ(cached, direct) << int(unit);
        }
    }
}

TEST(QtDrawContextGlyphs, ClippingAGlyphLeavesTheCallersClipAlone) {
    // A glyph cut by its box, then a line across the whole image: the line must not be
    // clipped by the glyph's box, and a clip the caller set must still hold.
    const Rect box{5, 5, 12, 35};
    for (bool callerClips : {false, true}) {
        QImage image(60, 40, QImage::Format_RGB32);
        image.fill(Qt::white);
        FontCache fonts;
        QPainter painter(&image);
        if (callerClips) painter.setClipRect(QRect(0, 0, 50, 40));
        {
            QtDrawContext dc(painter, fonts);
            dc.DrawGlyph(u'W', box, CMuFont{30, DEFAULT_FACE});
            dc.Line({0, 38}, {60, 38});
        }
        painter.end();
        bool inkPastBox = false;
        for (int y = 0; y < 37; ++y)
            for (int x = box.right; x < 60; ++x) inkPastBox = inkPastBox || Painted(image, x, y);
        EXPECT_FALSE(inkPastBox) << callerClips;
        EXPECT_TRUE(Painted(image, 30, 38)) << callerClips << ": the line is drawn past the glyph's box";
        EXPECT_EQ(Painted(image, 55, 38), !callerClips) << "the caller's clip still holds";
    }
}

}  // namespace
}  // namespace tonvela
