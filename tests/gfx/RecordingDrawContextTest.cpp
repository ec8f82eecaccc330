/*
 * Checks that drawing calls are logged as text in order, with their arguments, and that a scope's
 * pen is current inside it and restored after it.
 */
#include <gtest/gtest.h>

#include "gfx/RecordingDrawContext.h"

namespace tonvela {
namespace {

TEST(RecordingDrawContext, RecordsCallsWithTheirArgumentsAndTracksState) {
    RecordingDrawContext dc;
    {
        PenScope pen(dc, Pen{.width = 2});
        dc.Line({1, 2}, {3, 4});
        dc.AaArc({0, 5, 10, 15}, 180, 90, 1);
        dc.DrawGlyph(u'1', {0, 0, 6, 12}, CMuFont{12, DEFAULT_FACE});
        EXPECT_EQ(dc.CurrentPen().width, 2);
    }
    EXPECT_EQ(dc.CurrentPen(), Pen{});
    EXPECT_EQ(dc.Log(true), (std::vector<std::string>{"MoveTo(1,2)", "LineTo(3,4)", "AaArc(0,5,10,10;180,90,1)",
                                                      "DrawGlyph(49,0,0,6,12,12)"}));
    // Index 4 counts the SelectPen call, which Log(true) leaves out; a Line is logged as MoveTo
    // and LineTo.
    EXPECT_EQ(dc.Calls()[4].face, DEFAULT_FACE);
    EXPECT_EQ(dc.Log().front(), "SelectPen(1,2,0)");
    EXPECT_EQ(dc.Log().back(), "SelectPen(1,1,0)");
}

}  // namespace
}  // namespace tonvela
