#pragma once
// The drag of one left-button press on the page view. A press selects (Ctrl toggles), a
// drag of a body moves the selection, a drag of an edge resizes that object, a press on
// empty page area drags a rubber band. While the button is held only XOR outlines change on
// the window surface; the score changes once, at the release, through one undo record.
// The view owns one and hands it its mouse events, in client coordinates.

#include <vector>

#include "gfx/DrawContext.h"
#include "gfx/Geometry.h"
#include "view/MouseMove.h"

namespace tonvela {

class CVantoView;
class ViewSurface;

class ViewDrag {
public:
    ViewDrag(CVantoView& view, ViewSurface& surface) : view_(view), surface_(surface) {}

    // The state of the current (or last) press.
    const MousePress& State() const { return press_; }

    // The left button went down at `p`: the view holds the pointer until the release.
    void Press(Point p, bool ctrl);
    // The pointer moved to `p` with the left button held.
    void Track(Point p, bool shift);
    // The left button came up at `p`: a drag that moved is recorded.
    void Release(Point p, bool shift, bool ctrl);
    // The second click of a double click: what its press did is taken back.
    void DoubleClick();
    // Lets go of the pointer without recording: the outlines go off.
    void Abandon();

    // Draws the outlines that the press shows, over a fresh composition of the surface, so
    // that a repaint in the middle of a drag leaves the window as the drag's own toggles
    // would, and the next toggle still takes off what is there.
    void DrawOutlines(DrawContext& dc) const;
    // Whether the outlines on the window are drawn for the selection (a move's frames, a
    // resize's rectangle): they go off before the selection changes and on again after.
    bool OutlinesFollowSelection() const { return press_.ShowsOutlines() && !press_.rubberBand; }
    // Toggles the outlines on the window surface.
    void ToggleOutlines();

private:
    void TrackBand(Point p);
    void TrackMove(Point p, bool shift);
    void TrackResize(Point p);
    void RecordMove(Point d, bool shift);
    void RecordResize(Point d);
    // Whether the press resizes: it hit an edge of an object that is selected.
    bool Resizing() const;
    // The XOR boxes, in client coordinates, that the press shows beyond the selection
    // frames: the band, the frames at the drag's displacement (with those at rest), or the
    // proposed rectangle of a resize (with the one at rest). None before the pointer moves.
    std::vector<Rect> Outlines() const;

    CVantoView& view_;
    ViewSurface& surface_;
    MousePress press_;
};

}  // namespace tonvela
