// The plan of a printed sheet: which characters go without their white cells, and the order
// the calls are painted in. A cell may go only where no reader's pixel could tell; drawing
// may come before a waiting character only where it shares no pixel with it.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "gfx/GlyphPlacement.h"
#include "gfx/RecordingDrawContext.h"
#include "gfx/SheetPlan.h"

namespace tonvela {
namespace {

constexpr Rect SHEET{0, 0, 5000, 7000};
constexpr int PIXEL = 4;  // a reader's pixel at 150 dpi on a sheet of 600
// As high as the font, 119, so the cell fills rows 1000 to 1118; right and bottom are exclusive.
constexpr Rect BOX{1000, 1000, 1060, 1119};
const CMuFont FONT{119, DEFAULT_FACE};

// A recording and the fonts it is planned with. PlaceOfSix measures with the same FontCache that
// PlanSheet gets, so the cases can put their shapes relative to the strokes the plan reckons with.
struct Sheet {
    FontCache fonts;
    RecordingDrawContext dc;
    // Where the character '6' drawn in BOX puts its cell and its strokes.
    GlyphPlacement PlaceOfSix() {
        const FontCache::Entry& entry = fonts.Get(FONT);
        return GlyphPlacement::Of(entry, entry.GlyphOf(u'6'), BOX, FONT.height);
    }
    // Records two calls, the background and then the glyph, so a glyph's index in the recording
    // has to be looked up with IndexOfGlyph.
    void DrawSix(TextBackground background = TextBackground::Opaque) {
        dc.SetTextBackground(background);
        dc.DrawGlyph(u'6', BOX, FONT);
    }
    SheetPlan Plan(bool gather = true) { return PlanSheet(dc.Calls(), fonts, SHEET, PIXEL, gather); }
    // The count nth goes down at glyph calls alone, as && skips the decrement for other
    // operations. Without a match the result is one past the last call, which must not be used to
    // index plan.background.
    std::size_t IndexOfGlyph(int nth = 0) {
        for (std::size_t i = 0; i < dc.Calls().size(); ++i)
            if (dc.Calls()[i].op == DrawOp::DrawGlyph && nth-- == 0) return i;
        return dc.Calls().size();
    }
    // The painted calls of the plan, in its order, as text.
    std::vector<std::string> Order(const SheetPlan& plan) {
        std::vector<std::string> out;
        // Relies on the order of DrawOp: MoveTo and the calls that set state come before LineTo
        // and are dropped here, so the expected lists name painting calls alone.
        for (const std::size_t i : plan.order)
            if (dc.Calls()[i].op >= DrawOp::LineTo) out.push_back(dc.Calls()[i].ToString());
        return out;
    }
};

TEST(SheetPlan, ACellGoesOnlyWhereNoReaderCouldTell) {
    struct Case {
        const char* what;
        // An empty function means that nothing is drawn at that point; the loop tests for it
        // before calling.
        std::function<void(Sheet&, const GlyphPlacement&)> before;  // drawn before the character
        std::function<void(Sheet&, const GlyphPlacement&)> after;   // and after it
        TextBackground expected;
    };
    // Reaches 200 units past both sides of the box, so only the row decides the outcome. The box
    // ends at 1119 and a reader's pixel is 4: an earlier line at 1121 keeps the cell, one at 1127
    // lets it go.
    const auto line = [](Sheet& s, int y) { s.dc.Line({BOX.left - 200, y}, {BOX.right + 200, y}); };
    const int bottom = BOX.top + 118;  // the cell's last row
    const Case cases[] = {
        {"alone on the sheet", {}, {}, TextBackground::Transparent},
        {"over an earlier line through the cell", [&](Sheet& s, auto&) { line(s, BOX.top + 50); }, {},
         TextBackground::Opaque},
        {"over an earlier line half a pixel below the cell", [&](Sheet& s, auto&) { line(s, BOX.bottom + PIXEL / 2); },
         {}, TextBackground::Opaque},
        {"two pixels from an earlier line", [&](Sheet& s, auto&) { line(s, BOX.bottom + 2 * PIXEL); }, {},
         TextBackground::Transparent},
        {"under a later line through the cell, far from the strokes", {},
         [&](Sheet& s, const GlyphPlacement& six) {
             // The strokes depend on the installed font, so the case first makes sure it has room.
             // A failed ASSERT leaves just this lambda; the test is marked failed but runs on.
             ASSERT_GE(bottom - six.ink.bottom(), 2 * PIXEL) << "the cell must reach well below the strokes";
             line(s, bottom);
         },
         TextBackground::Transparent},
        {"under a later line near the strokes", {},
         [&](Sheet& s, const GlyphPlacement& six) { line(s, six.ink.bottom() + PIXEL); }, TextBackground::Opaque},
        {"under two later lines within the cell that share its pixels", {},
         [&](Sheet& s, auto&) {
             // Rows 1118 and 1116 both fall in the reader's pixel row 279 (1116 / 4). The single
             // line in the case before lets the cell go, the pair keeps it.
             line(s, bottom);
             line(s, bottom - 2);
         },
         TextBackground::Opaque},
        {"under a later dot, filled and outlined, within the cell far from the strokes", {},
         [&](Sheet& s, const GlyphPlacement& six) {
             const int top = BOX.top;
             // Without this gap of 8 units the dot might touch the strokes, and the cell would
             // stay for that reason instead of the one under test.
             ASSERT_GE(six.ink.top() - (top + 2), 2 * PIXEL) << "the cell must reach well above the strokes";
             s.dc.Ellipse({six.ink.left(), top, six.ink.left() + 10, top + 2});
         },
         TextBackground::Opaque},
        {"three pixels from a later dot", {},
         [&](Sheet& s, auto&) { s.dc.Ellipse({BOX.right + 3 * PIXEL, BOX.top, BOX.right + 3 * PIXEL + 10, BOX.top + 10}); },
         TextBackground::Transparent},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new sheet for each case, since recorded calls add up and would count as earlier
        // drawing for the next one.
        Sheet sheet;
        const GlyphPlacement six = sheet.PlaceOfSix();
        if (c.before) c.before(sheet, six);
        sheet.DrawSix();
        if (c.after) c.after(sheet, six);
        const SheetPlan plan = sheet.Plan();
        // The backgrounds are indexed by call, in recorded order, not by position in plan.order.
        EXPECT_EQ(plan.background[sheet.IndexOfGlyph()], c.expected);
    }
}

// The plan may take a cell away but never adds one: a character recorded as transparent stays so,
// even alone on the sheet.
TEST(SheetPlan, CellsStayInXorAndCellsThatNeverWereStayAway) {
    Sheet inXor;
    inXor.dc.SetMixMode(MixMode::Xor);
    inXor.DrawSix();
    EXPECT_EQ(inXor.Plan().background[inXor.IndexOfGlyph()], TextBackground::Opaque) << "white in xor inverts";

    Sheet screen;
    screen.DrawSix(TextBackground::Transparent);
    EXPECT_EQ(screen.Plan().background[screen.IndexOfGlyph()], TextBackground::Transparent);
}

TEST(SheetPlan, CharactersWaitForDrawingThatSharesNoPixelWithThem) {
    struct Case {
        const char* what;
        std::function<void(Sheet&)> draw;
        bool gather;
        std::vector<std::string> expected;
    };
    // The numbers are the character code (54 is '6', 55 is '7'), the edges of the box and the font
    // height.
    const std::string six = "DrawGlyph(54,1000,1000,1060,1119,119)";
    const std::string seven = "DrawGlyph(55,1000,1000,1060,1119,119)";
    // Both characters go into the same box, so seven must follow six in each expected order.
    const auto glyph = [](Sheet& s, char16_t c) { s.dc.DrawGlyph(c, BOX, FONT); };
    const Case cases[] = {
        {"a line far away goes first", [&](Sheet& s) { glyph(s, u'6'); s.dc.Line({0, 5000}, {900, 5000}); glyph(s, u'7'); },
         true, {"LineTo(900,5000)", six, seven}},
        {"a line near the first character waits for it",
         [&](Sheet& s) { glyph(s, u'6'); s.dc.Line({900, 1050}, {1100, 1050}); glyph(s, u'7'); }, true,
         {six, "LineTo(1100,1050)", seven}},
        {"a change of mix lets the characters go",
         [&](Sheet& s) {
             // The line is as far away as in the first case, where it overtakes the six; here the
             // mode change in between makes the waiting character paint first.
             glyph(s, u'6');
             s.dc.SetMixMode(MixMode::Xor);
             s.dc.Line({0, 5000}, {900, 5000});
             glyph(s, u'7');
         },
         true, {six, "LineTo(900,5000)", seven}},
        {"not gathering, the calls keep their order",
         [&](Sheet& s) { glyph(s, u'6'); s.dc.Line({0, 5000}, {900, 5000}); glyph(s, u'7'); }, false,
         {six, "LineTo(900,5000)", seven}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sheet sheet;
        c.draw(sheet);
        const SheetPlan plan = sheet.Plan(c.gather);
        // The order also holds the state calls that Order leaves out, so its full length is
        // checked apart from the text.
        EXPECT_EQ(plan.order.size(), sheet.dc.Calls().size()) << "every call once";
        EXPECT_EQ(sheet.Order(plan), c.expected);
    }
}

// A damaged file may put any number of shapes on one sheet: past a bound the plan stops
// looking and keeps every cell, so that the work stays bounded.
TEST(SheetPlan, ACrowdedSheetKeepsItsCells) {
    // The two counts sit on either side of the bound: 64 shapes are still examined, 65 are too
    // many.
    for (const int shapes : {64, 65}) {
        SCOPED_TRACE(::testing::Message() << shapes << " shapes over most of the sheet, far from the character");
        Sheet sheet;
        sheet.DrawSix();
        // Starting at x = 2000, the rectangles stay well clear of the box, which ends at 1060, so
        // their number alone can change the result.
        for (int i = 0; i < shapes; ++i) sheet.dc.FillRect({2000, 2000 + i, 4900, 6900}, RGB_BLACK);
        EXPECT_EQ(sheet.Plan().background[sheet.IndexOfGlyph()],
                  shapes <= 64 ? TextBackground::Transparent : TextBackground::Opaque);
    }
}

}  // namespace
}  // namespace tonvela
