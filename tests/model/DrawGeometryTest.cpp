// The drawing geometry of every score object, checked call by call on a recording context
// against the worked examples of the drawings. Boxes sit away from the origin so that a
// left/top mix-up shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "gfx/RecordingDrawContext.h"
#include "model/CurveObjects.h"
#include "model/DrawSupport.h"
#include "model/GlyphObjects.h"
#include "model/KindTable.h"
#include "model/LineObjects.h"
#include "model/MuChar.h"

namespace tonvela {
namespace {

using Log = std::vector<std::string>;
using test::Make;
using test::Path;

Log Draw(const CMuObj& obj, Path path) {
    RecordingDrawContext dc;
    obj.Draw(dc, path == Path::Paper);
    return dc.Log();
}

struct Example {
    const char* what;
    int kind;
    Rect rect;
    Path path;
    Log expected;  // every call, pen and brush selections included
};

void CheckExamples(std::span<const Example> examples) {
    for (const Example& e : examples)
        EXPECT_EQ(Draw(*Make(e.kind, e.rect), e.path), e.expected) << e.what;
}

TEST(GlyphDrawing, SegnoAddsSlashAndDotsWithThePathsOwnRadius) {
    const Example examples[] = {
        // 20 x 50: e = 10, slash pen 2 wide; printed dots of radius 1, on screen radius 2,
        // centred at (L, T + 20) and (R, B - 20).
        {"segno 20x50 on paper", 15, {100, 200, 120, 250}, Path::Paper,
         {"DrawGlyph(83,100,200,120,250,50)", "SelectPen(1,2,0)", "MoveTo(120,210)", "LineTo(100,240)",
          "Ellipse(99,219,101,221)", "Ellipse(119,229,121,231)", "SelectPen(1,1,0)"}},
        {"segno 20x50 on screen", 15, {100, 200, 120, 250}, Path::Screen,
         {"DrawGlyph(83,100,200,120,250,50)", "AaLine(120,210,100,240;2)", "AaFillEllipse(98,218,4,4)",
          "AaFillEllipse(118,228,4,4)"}},
        // Narrower than 10: a 1-pixel pen and dots of radius 1 on both paths.
        {"segno 8x50 on paper", 15, {100, 200, 108, 250}, Path::Paper,
         {"DrawGlyph(83,100,200,108,250,50)", "SelectPen(1,1,0)", "MoveTo(108,210)", "LineTo(100,240)",
          "Ellipse(99,219,101,221)", "Ellipse(107,229,109,231)", "SelectPen(1,1,0)"}},
        {"segno 8x50 on screen", 15, {100, 200, 108, 250}, Path::Screen,
         {"DrawGlyph(83,100,200,108,250,50)", "AaLine(108,210,100,240;1)", "AaFillEllipse(99,219,2,2)",
          "AaFillEllipse(107,229,2,2)"}},
    };
    CheckExamples(examples);
}

TEST(GlyphDrawing, EveryGlyphClassDrawsItsCharacterInItsOwnFace) {
    for (const KindInfo& info : AllKinds()) {
        if (!info.IsGlyph()) continue;
        auto obj = Make(info.kind, {10, 20, 35, 45});
        auto& glyph = dynamic_cast<CMuChar&>(*obj);
        if (info.kind == 0) glyph.glyph = u'中';
        glyph.faceName = u"DejaVu Sans";
        for (Path path : {Path::Paper, Path::Screen}) {
            RecordingDrawContext dc;
            obj->Draw(dc, path == Path::Paper);
            ASSERT_FALSE(dc.Calls().empty()) << info.kind;
            const DrawCall& first = dc.Calls().front();
            const std::string unit = std::to_string(static_cast<int>(glyph.glyph));
            EXPECT_EQ(first.ToString(), "DrawGlyph(" + unit + ",10,20,35,45,25)") << info.kind;
            EXPECT_EQ(first.face, u"DejaVu Sans") << info.kind;
            if (info.kind != 15) {
                EXPECT_EQ(dc.Calls().size(), 1u) << info.kind;
            }
        }
    }
}

TEST(LineDrawing, BarHorizontalAndExtensionLines) {
    const Example examples[] = {
        // mx = L for a bar 1 pixel wide.
        {"bar 1x30", 1, {100, 200, 101, 230}, Path::Paper, {"MoveTo(100,200)", "LineTo(100,230)"}},
        {"bar 6x30", 1, {100, 200, 106, 230}, Path::Screen, {"MoveTo(103,200)", "LineTo(103,230)"}},
        {"line 50x5", 2, {100, 200, 150, 205}, Path::Screen, {"MoveTo(100,202)", "LineTo(150,202)"}},
        // 24 wide: t = 2, a bar from L + 2 to R - 2 with its top at my - 1.
        {"extension 24x8", 25, {100, 200, 124, 208}, Path::Paper, {"Rectangle(102,203,122,205)"}},
        {"extension 24x8 on screen", 25, {100, 200, 124, 208}, Path::Screen, {"Rectangle(102,203,122,205)"}},
        // 36 wide: t = 3, the bar's top at my - 1 as well.
        {"extension 36x9", 25, {100, 200, 136, 209}, Path::Paper, {"Rectangle(103,203,133,206)"}},
    };
    CheckExamples(examples);
}

TEST(LineDrawing, DotIsAnAliasedEllipseOnPaperAndAnAntiAliasedOneOnScreen) {
    const Example examples[] = {
        // 10 wide: r = 1, 2 pixels across at the centre.
        {"dot 10 on paper", 21, {100, 200, 110, 210}, Path::Paper, {"Ellipse(104,204,106,206)"}},
        {"dot 10 on screen", 21, {100, 200, 110, 210}, Path::Screen, {"AaFillEllipse(104,204,2,2)"}},
        {"dot 21 on paper", 21, {100, 200, 121, 221}, Path::Paper, {"Ellipse(107,207,113,213)"}},
    };
    CheckExamples(examples);
}

TEST(LineDrawing, RepeatFamily) {
    const Example examples[] = {
        // 20 x 24: t = 2, g = 3, thick bar mx-1..mx+1, thin bar at mx + 3, dots 2 across at
        // x = mx + 6 and y = T + 8, B - 8 (mx = 110).
        {"start repeat 20x24 on paper", 17, {100, 200, 120, 224}, Path::Paper,
         {"Rectangle(109,200,111,224)", "MoveTo(113,200)", "LineTo(113,224)", "Ellipse(115,207,117,209)",
          "Ellipse(115,215,117,217)"}},
        {"start repeat 20x24 on screen", 17, {100, 200, 120, 224}, Path::Screen,
         {"Rectangle(109,200,111,224)", "MoveTo(113,200)", "LineTo(113,224)", "AaFillEllipse(115,207,2,2)",
          "AaFillEllipse(115,215,2,2)"}},
        {"end repeat 20x24 on paper", 18, {100, 200, 120, 224}, Path::Paper,
         {"Rectangle(109,200,111,224)", "MoveTo(107,200)", "LineTo(107,224)", "Ellipse(103,207,105,209)",
          "Ellipse(103,215,105,217)"}},
        {"end repeat 20x24 on screen", 18, {100, 200, 120, 224}, Path::Screen,
         {"Rectangle(109,200,111,224)", "MoveTo(107,200)", "LineTo(107,224)", "AaFillEllipse(103,207,2,2)",
          "AaFillEllipse(103,215,2,2)"}},
        // 35 x 30: t = 5 (odd), hw = 2, g = 5, dy = 10: the printed dots are 4 across, the
        // screen dots 5, each centred on (xc, T + dy) and (xc, B - dy) within half a pixel.
        {"start repeat 35x30 on paper", 17, {100, 200, 135, 230}, Path::Paper,
         {"Rectangle(115,200,119,230)", "MoveTo(122,200)", "LineTo(122,230)", "Ellipse(125,208,129,213)",
          "Ellipse(125,217,129,222)"}},
        {"start repeat 35x30 on screen", 17, {100, 200, 135, 230}, Path::Screen,
         {"Rectangle(115,200,119,230)", "MoveTo(122,200)", "LineTo(122,230)", "AaFillEllipse(125,208,5,5)",
          "AaFillEllipse(125,218,5,5)"}},
        // Narrower than 14: still a thick bar 2 wide and a gap of 2.
        {"final bar 13x30", 20, {100, 200, 113, 230}, Path::Paper,
         {"Rectangle(105,200,107,230)", "MoveTo(104,200)", "LineTo(104,230)"}},
        // 1 wide: the bars and dots land outside the box, unclipped.
        {"start repeat 1x24 on paper", 17, {100, 200, 101, 224}, Path::Paper,
         {"Rectangle(99,200,101,224)", "MoveTo(102,200)", "LineTo(102,224)", "Ellipse(103,207,105,209)",
          "Ellipse(103,215,105,217)"}},
        // The bracket's hooks reach g = 3 pixels beyond the top and the bottom.
        {"bracket 20x100", 19, {100, 200, 120, 300}, Path::Screen,
         {"Rectangle(109,200,111,300)", "MoveTo(113,200)", "LineTo(113,300)", "Polyline(110,200,113,200,116,197)",
          "Polyline(110,299,113,299,116,302)"}},
    };
    CheckExamples(examples);
}

TEST(LineDrawing, ParagraphTicks) {
    const Example examples[] = {
        {"both ticks", 26, {100, 200, 140, 210}, Path::Paper,
         {"MoveTo(100,205)", "LineTo(100,210)", "MoveTo(140,205)", "LineTo(140,210)", "MoveTo(100,205)",
          "LineTo(140,205)"}},
        {"left tick", 27, {100, 200, 140, 210}, Path::Screen,
         {"MoveTo(100,205)", "LineTo(100,210)", "MoveTo(100,205)", "LineTo(140,205)"}},
        {"right tick", 28, {100, 200, 140, 210}, Path::Paper,
         {"MoveTo(140,205)", "LineTo(140,210)", "MoveTo(100,205)", "LineTo(140,205)"}},
    };
    CheckExamples(examples);
}

TEST(CurveDrawing, SlurFamily) {
    const Example examples[] = {
        // 40 x 10: hh = 5; quarter arcs from (L, B) up to (L + 5, T + 5) and from (R - 5, T + 5)
        // down to (R, B), joined at T + 5.
        {"slur 40x10 on paper", 5, {100, 200, 140, 210}, Path::Paper,
         {"Arc(100,205,110,215,105,205,100,210)", "Arc(130,205,140,215,140,210,135,205)", "MoveTo(105,205)",
          "LineTo(135,205)"}},
        {"slur 40x10 on screen", 5, {100, 200, 140, 210}, Path::Screen,
         {"AaArc(100,205,10,10;180,90,1)", "AaArc(130,205,10,10;270,90,1)", "AaLine(105,205,135,205;1)"}},
        // 6 x 10: a = b = mx; the quarter ellipses of radius 3 meet and the top line is empty.
        {"slur 6x10 on paper", 5, {100, 200, 106, 210}, Path::Paper,
         {"Arc(100,205,106,215,103,205,100,210)", "Arc(100,205,106,215,106,210,103,205)", "MoveTo(103,205)",
          "LineTo(103,205)"}},
        {"slur 6x10 on screen", 5, {100, 200, 106, 210}, Path::Screen,
         {"AaArc(100,205,6,10;180,90,1)", "AaArc(100,205,6,10;270,90,1)", "AaLine(103,205,103,205;1)"}},
        // Half slurs: one end only, the top line running on to the open edge.
        {"left half slur on paper", 6, {100, 200, 140, 210}, Path::Paper,
         {"Arc(100,205,110,215,105,205,100,210)", "MoveTo(105,205)", "LineTo(140,205)"}},
        {"left half slur on screen", 6, {100, 200, 140, 210}, Path::Screen,
         {"AaArc(100,205,10,10;180,90,1)", "AaLine(105,205,140,205;1)"}},
        {"right half slur on paper", 7, {100, 200, 140, 210}, Path::Paper,
         {"Arc(130,205,140,215,140,210,135,205)", "MoveTo(100,205)", "LineTo(135,205)"}},
        {"right half slur on screen", 7, {100, 200, 140, 210}, Path::Screen,
         {"AaArc(130,205,10,10;270,90,1)", "AaLine(100,205,135,205;1)"}},
    };
    CheckExamples(examples);
}

TEST(CurveDrawing, WedgesAndFermata) {
    const Example examples[] = {
        {"crescendo on paper", 3, {100, 200, 130, 210}, Path::Paper,
         {"MoveTo(130,200)", "LineTo(100,205)", "LineTo(130,210)"}},
        {"decrescendo on screen", 4, {100, 200, 130, 210}, Path::Screen,
         {"AaLine(100,200,130,205;1)", "AaLine(130,205,100,210;1)"}},
        // 14 wide: a centre dot of radius 2 under the upper half of the box's ellipse.
        {"fermata 14 on paper", 9, {100, 200, 114, 214}, Path::Paper,
         {"Ellipse(105,205,109,209)", "Arc(100,200,114,214,114,207,100,207)"}},
        {"fermata 14 on screen", 9, {100, 200, 114, 214}, Path::Screen,
         {"AaFillEllipse(105,205,4,4)", "AaArc(100,200,14,14;180,180,1)"}},
    };
    CheckExamples(examples);
}

// Reflects every x coordinate of a recorded shape about the vertical axis x = axis2 / 2.
std::vector<std::vector<int>> Mirrored(const std::vector<DrawCall>& calls, int axis2) {
    std::vector<std::vector<int>> out;
    for (const DrawCall& call : calls) {
        std::vector<int> ints = call.ints;
        for (std::size_t i = 0; i < ints.size(); i += 2) ints[i] = axis2 - ints[i];
        out.push_back(ints);
    }
    return out;
}

TEST(CurveDrawing, CrescendoAndDecrescendoOfOneBoxAreMirrorImages) {
    for (const Rect& box : {Rect{100, 200, 130, 210}, Rect{-7, 3, 24, 20}}) {
        for (Path path : {Path::Paper, Path::Screen}) {
            RecordingDrawContext in, out;
            Make(3, box)->Draw(in, path == Path::Paper);
            Make(4, box)->Draw(out, path == Path::Paper);
            std::vector<std::vector<int>> outInts;
            for (const DrawCall& call : out.Calls()) outInts.push_back(call.ints);
            EXPECT_EQ(Mirrored(in.Calls(), box.left + box.right), outInts) << box.left;
        }
    }
}

TEST(CurveDrawing, NaturalSign) {
    // 9 x 24: v = 8, u = 3, s = 3; stems at L + 3 and R - 3; each cross stroke 4 lines thick,
    // rising 3 pixels from left to right. The same on both paths.
    const Log expected = {
        "Polyline(103,200,103,216,106,213)",
        "MoveTo(103,217)", "LineTo(106,214)", "MoveTo(103,218)", "LineTo(106,215)",
        "MoveTo(103,219)", "LineTo(106,216)",
        "Polyline(106,224,106,208,103,211)",
        "MoveTo(106,207)", "LineTo(103,210)", "MoveTo(106,206)", "LineTo(103,209)",
        "MoveTo(106,205)", "LineTo(103,208)",
    };
    const Example examples[] = {
        {"natural 9x24 on paper", 8, {100, 200, 109, 224}, Path::Paper, expected},
        {"natural 9x24 on screen", 8, {100, 200, 109, 224}, Path::Screen, expected},
        // Lower than 8: single cross strokes with no slant.
        {"natural 9x7", 8, {100, 200, 109, 207}, Path::Paper,
         {"Polyline(103,200,103,205,106,205)", "Polyline(106,207,106,202,103,202)"}},
    };
    CheckExamples(examples);
}

TEST(CurveDrawing, MordentPeaks) {
    // 24 x 8: d = 4, n = 6, base line T + 2: six peaks 4 wide and 2 high.
    Log paper, screen;
    for (int x : {100, 104, 108, 112, 116, 120}) {
        const std::string base0 = std::to_string(x) + ",202";
        const std::string apex = std::to_string(x + 2) + ",200";
        const std::string base1 = std::to_string(x + 4) + ",202";
        paper.insert(paper.end(), {"MoveTo(" + base0 + ")", "LineTo(" + apex + ")", "LineTo(" + base1 + ")"});
        screen.insert(screen.end(), {"AaLine(" + base0 + "," + apex + ";1)", "AaLine(" + apex + "," + base1 + ";1)"});
    }
    const Example examples[] = {
        {"mordent 24x8 on paper", 13, {100, 200, 124, 208}, Path::Paper, paper},
        {"mordent 24x8 on screen", 13, {100, 200, 124, 208}, Path::Screen, screen},
        // Narrower than one peak: one peak d = 4 wide, reaching past R = 103.
        {"mordent 3x8", 13, {100, 200, 103, 208}, Path::Paper,
         {"MoveTo(100,202)", "LineTo(102,200)", "LineTo(104,202)"}},
    };
    CheckExamples(examples);
}

// Every class, plain CMuObj included, at a size where every stroke is drawn.
std::vector<std::unique_ptr<CMuObj>> OneOfEachClass(const Rect& rect) {
    std::vector<std::unique_ptr<CMuObj>> all;
    all.push_back(std::make_unique<CMuObj>());
    all.back()->rect = rect;
    for (const KindInfo& info : AllKinds()) all.push_back(Make(info.kind, rect));
    return all;
}

TEST(DrawingContract, EveryClassLeavesTheContextStateAsItFoundIt) {
    // A caller's state unlike the usual one, so that a routine that assumes or resets it shows.
    const Pen callerPen{.width = 3, .color = MakeRgb(200, 10, 10)};
    const Brush callerBrush{.null = true};
    for (const auto& obj : OneOfEachClass({100, 200, 140, 250})) {
        for (Path path : {Path::Paper, Path::Screen}) {
            for (TextBackground background : {TextBackground::Transparent, TextBackground::Opaque}) {
                RecordingDrawContext dc;
                dc.SelectPen(callerPen);
                dc.SelectBrush(callerBrush);
                dc.SetMixMode(MixMode::Xor);
                dc.SetTextBackground(background);
                obj->Draw(dc, path == Path::Paper);
                const std::string what =
                    std::string(obj->GetRuntimeClass().name) + (path == Path::Paper ? " paper" : " screen");
                EXPECT_EQ(dc.CurrentPen(), callerPen) << what;
                EXPECT_EQ(dc.CurrentBrush(), callerBrush) << what;
                EXPECT_EQ(dc.CurrentMixMode(), MixMode::Xor) << what;
                EXPECT_EQ(dc.CurrentTextBackground(), background) << what;
            }
        }
    }
}

TEST(DrawingContract, PaperUsesAliasedOperationsOnlyAndScreenDiffersOnlyWhereTheRoutinesSay) {
    // The classes whose drawing does not depend on the path.
    const std::set<int> samePath = {0, 1, 2, 8, 10, 11, 12, 14, 16, 19, 20, 22, 23, 24, 25, 26, 27, 28};
    for (const auto& obj : OneOfEachClass({100, 200, 140, 250})) {
        RecordingDrawContext paper, screen;
        obj->Draw(paper, true);
        obj->Draw(screen, false);
        for (const DrawCall& call : paper.Calls())
            EXPECT_LT(call.op, DrawOp::AaLine) << obj->GetRuntimeClass().name << " " << call.ToString();
        if (samePath.contains(obj->kind))
            EXPECT_EQ(paper.Log(), screen.Log()) << obj->GetRuntimeClass().name;
        else
            EXPECT_NE(paper.Log(), screen.Log()) << obj->GetRuntimeClass().name;
    }
}

TEST(DrawingContract, ObjectsCarryingAnotherKindCodeDrawByThatCode) {
    // A loaded object keeps the kind code of its file; the shared routines switch on it.
    auto slur = Make(5, {100, 200, 140, 210});
    slur->kind = 6;
    EXPECT_EQ(Draw(*slur, Path::Paper), Draw(*Make(6, {100, 200, 140, 210}), Path::Paper));
    auto para = Make(26, {100, 200, 140, 210});
    para->kind = 28;
    EXPECT_EQ(Draw(*para, Path::Paper), Draw(*Make(28, {100, 200, 140, 210}), Path::Paper));
}

// The shapes a drawing recorded, without the state changes.
std::multiset<std::string> Shapes(const RecordingDrawContext& dc) {
    const Log log = dc.Log(true);
    return {log.begin(), log.end()};
}

TEST(DrawingContract, RepeatedStrokesOutsideTheClipBoxAreSkippedExactly) {
    // A wide mordent and a tall natural sign, with a clip box that cuts through them.
    struct Case {
        int kind;
        Rect rect;
        Rect clip;
    };
    const Case cases[] = {
        {13, {0, 100, 2000, 108}, {300, 0, 400, 1000}},
        {13, {-5000, 100, 2000, 108}, {0, 0, 1024, 1465}},
        {8, {100, 0, 400, 1600}, {0, 500, 1024, 700}},
        {8, {100, -3000, 400, 1600}, {0, 0, 1024, 1465}},
    };
    for (const Case& c : cases) {
        for (Path path : {Path::Paper, Path::Screen}) {
            auto obj = Make(c.kind, c.rect);
            RecordingDrawContext all, clipped;
            clipped.SetClipBox(c.clip);
            obj->Draw(all, path == Path::Paper);
            obj->Draw(clipped, path == Path::Paper);
            const auto full = Shapes(all);
            const auto some = Shapes(clipped);
            EXPECT_LT(some.size(), full.size()) << c.kind;
            EXPECT_TRUE(std::includes(full.begin(), full.end(), some.begin(), some.end())) << c.kind;
            // Every stroke of the full drawing that reaches into the clip box is kept.
            for (const DrawCall& call : all.Calls()) {
                if (call.ints.size() < 4) continue;
                const int x0 = std::min(call.ints[0], call.ints[2]), x1 = std::max(call.ints[0], call.ints[2]);
                const int y0 = std::min(call.ints[1], call.ints[3]), y1 = std::max(call.ints[1], call.ints[3]);
                if (x1 < c.clip.left || x0 >= c.clip.right || y1 < c.clip.top || y0 >= c.clip.bottom) continue;
                EXPECT_TRUE(some.contains(call.ToString())) << c.kind << " lost " << call.ToString();
            }
        }
    }
}

TEST(DrawingContract, AbsurdBoxesFromDamagedFilesDrawBoundedly) {
    // Fractions a damaged file may hold; Layout saturates them. The third row puts the
    // natural sign's cross strokes, millions of lines thick, across the page.
    struct Case {
        double x, y, cx, cy;
    };
    const Case cases[] = {
        {0.1, 0.1, 1e308, 1e308},
        {-1e308, 0.1, 1e308, 1e308},
        {-0.5, -174762.0, 2.0, 1e308},
        {0.1, 0.1, 1e9, 1e-300},
    };
    for (const Case& c : cases) {
        for (const auto& obj : OneOfEachClass({})) {
            obj->x = c.x;
            obj->y = c.y;
            obj->cx = c.cx;
            obj->cy = c.cy;
            obj->Layout(1024);
            for (Path path : {Path::Paper, Path::Screen}) {
                RecordingDrawContext dc;
                dc.SetClipBox({0, 0, 1024, 1465});
                obj->Draw(dc, path == Path::Paper);
                // The natural sign's box would mean tens of millions of lines, all through the
                // clip box; what is drawn stays a small fraction of that.
                EXPECT_LE(dc.Calls().size(), 1u << 18) << obj->GetRuntimeClass().name << " " << c.x << " " << c.cy;
            }
        }
    }
}

}  // namespace
}  // namespace tonvela
