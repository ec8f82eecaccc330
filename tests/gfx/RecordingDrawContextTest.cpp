/*
 * Checks that a recording context keeps calls in order with their arguments, while its current
 * pen, brush and modes can be read back. One test reads the recording as text; the other plays it
 * into a fresh context and compares both logs and final states. The text carries no font face, so
 * each test looks at that separately.
 */
#include <gtest/gtest.h>

#include "gfx/RecordingDrawContext.h"

namespace tonvela {
namespace {

TEST(RecordingDrawContext, RecordsCallsWithTheirArgumentsAndTracksState) {
    RecordingDrawContext dc;
    {
        // Selecting the pen and putting the old one back at the end of the scope are both
        // recorded, so the full log opens and closes with SelectPen.
        PenScope pen(dc, Pen{.width = 2});
        dc.Line({1, 2}, {3, 4});
        dc.AaArc({0, 5, 10, 15}, 180, 90, 1);
        dc.DrawGlyph(u'1', {0, 0, 6, 12}, CMuFont{12, DEFAULT_FACE});
        EXPECT_EQ(dc.CurrentPen().width, 2);
    }
    EXPECT_EQ(dc.CurrentPen(), Pen{});
    // With true, the SelectPen calls are left out. AaArc prints its box as corner and size: top 5
    // and bottom 15 give a height of 10.
    EXPECT_EQ(dc.Log(true), (std::vector<std::string>{"MoveTo(1,2)", "LineTo(3,4)", "AaArc(0,5,10,10;180,90,1)",
                                                      "DrawGlyph(49,0,0,6,12,12)"}));
    EXPECT_EQ(dc.Calls()[4].face, DEFAULT_FACE);
    EXPECT_EQ(dc.Log().front(), "SelectPen(1,2,0)");
    EXPECT_EQ(dc.Log().back(), "SelectPen(1,1,0)");
}

// A sheet is recorded and painted later: every call, replayed, must be the same call again.
TEST(RecordingDrawContext, ReplayMakesEveryCallAgain) {
    RecordingDrawContext recorded;
    const Point zigzag[] = {{0, 0}, {5, 9}, {-3, 12}};
    recorded.SelectPen(Pen{.null = true, .width = 3, .color = 0x123456});
    recorded.SelectBrush(Brush{.null = false, .color = RGB_WHITE});
    recorded.SetMixMode(MixMode::Xor);
    recorded.SetTextBackground(TextBackground::Opaque);
    recorded.MoveTo({-7, 8});
    recorded.LineTo({1 << 27, -(1 << 27)});
    recorded.Polyline(zigzag);
    recorded.Rectangle({1, 2, 30, 40});
    recorded.Ellipse({-5, -6, 7, 8});
    recorded.Arc({0, 0, 100, 50}, {100, 25}, {0, 25});
    recorded.FillRect({3, 4, 5, 6}, 0xABCDEF);
    recorded.DrawGlyph(u'谱', {10, 20, 70, 80}, CMuFont{60, u"Arial"});
    recorded.AaLine({1, 2}, {300, 400}, 2.5f);
    recorded.AaArc({10, 20, 50, 60}, 270.0f, 90.0f, 1.5f);
    recorded.AaFillEllipse({4, 5, 14, 15});
    // Enumerators count from zero, so the last one plus one is the number of kinds: 14 + 1 = 15
    // calls.
    ASSERT_EQ(recorded.Calls().size(), static_cast<std::size_t>(DrawOp::AaFillEllipse) + 1) << "one call of every kind";

    RecordingDrawContext again;
    for (const DrawCall& call : recorded.Calls()) Replay(call, again);
    EXPECT_EQ(again.Log(), recorded.Log());
    EXPECT_EQ(again.Calls()[11].face, u"Arial");
    EXPECT_EQ(again.CurrentPen(), recorded.CurrentPen());
    EXPECT_EQ(again.CurrentBrush(), recorded.CurrentBrush());
    EXPECT_EQ(again.CurrentMixMode(), MixMode::Xor);
    EXPECT_EQ(again.CurrentTextBackground(), TextBackground::Opaque);
}

}  // namespace
}  // namespace tonvela
