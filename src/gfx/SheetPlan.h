#pragma once
// How the recorded calls of one sheet of paper are painted, so that the PDF writer gets as
// little as it needs to show exactly the same pages.
//
// Characters without their white cells. On paper a cell is white copied onto white, and
// leaving it out changes nothing on the paper; a reader that rasterises the page shows the
// difference in two cases. Over earlier drawing the cell covers it. And the reader blends
// later drawing onto the white the cell painted rather than onto the blank sheet: one
// blend comes out the same either way, but where two later drawings share a pixel the two
// ways round differently. So a cell is left out only where nothing earlier comes near it
// and no two later drawings come near each other within it.
//
// Characters in longer runs. The writer sets up its text state once a run of characters,
// and the calls of a score alternate characters with lines and dots. Drawing that shares
// no pixel of a reader with the characters before it looks the same painted before them,
// so a character may wait for the next one while such drawing is painted; the characters
// keep their order, and so does the text of the page.
//
// "Near" and "sharing a pixel" are judged for the largest pixels a reader must show alike,
// those of the coarsest resolution whose pixels must not change.

#include <cstddef>
#include <span>
#include <vector>

#include "FontCache.h"
#include "Geometry.h"
#include "RecordingDrawContext.h"

namespace tonvela {

struct SheetPlan {
    std::vector<std::size_t> order;  // the calls, each once, in the order to paint them
    // By call, for the characters: the background to draw them with, which is transparent
    // where the cell is left out. Drawn in another order, a character may find another
    // background set.
    std::vector<TextBackground> background;
};

// The plan for the calls drawing one sheet on blank white paper, whose device covers
// `extent`; `pixel` is the size, in drawing units, of a reader's pixel. Characters are
// gathered into runs only when `gatherCharacters`.
SheetPlan PlanSheet(std::span<const DrawCall> calls, FontCache& fonts, const Rect& extent, int pixel,
                    bool gatherCharacters);

}  // namespace tonvela
