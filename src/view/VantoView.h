#pragma once
// The page view: shows one score document and is where all editing happens. Several views
// may show one document; each has its own zoom, grid switch, selection, history and page
// image. The window shows a client-sized surface image: painting a region recomposes it
// there (grey margins, page images, XOR selection frames) and paintEvent only copies it.
// The view is where the editing tools meet the document, not where they live: the drag of
// a press, the clipboard commands and printing are objects it owns, and the arrange and
// zoom commands are one entry point each, driven by a table.

#include <QAbstractScrollArea>
#include <QImage>
#include <QRegion>

#include <functional>
#include <memory>
#include <string>

#include "document/EditTarget.h"
#include "document/UndoRecords.h"
#include "document/VantoDoc.h"
#include "gfx/FontCache.h"
#include "model/MuList.h"
#include "view/Arrange.h"
#include "view/ClipboardCommands.h"
#include "view/CommandTarget.h"
#include "view/PageGeometry.h"
#include "view/PageImageCache.h"
#include "view/ScoreClipboard.h"
#include "view/ViewDrag.h"
#include "view/ViewHistory.h"
#include "view/ViewPrinting.h"
#include "view/ViewSurface.h"
#include "view/WheelNotches.h"

namespace tonvela {

inline constexpr double TEXT_PITCH = 0.035;
inline constexpr double TEXT_WRAP_LIMIT = 0.925;

class CVantoView : public QAbstractScrollArea, public CommandTarget, public EditTarget {
    Q_OBJECT
public:
    CVantoView(std::shared_ptr<CVantoDoc> document, FontCache& fonts, QWidget* parent = nullptr);
    ~CVantoView() override;

    CVantoDoc& GetDocument() const { return *document_; }

    bool UpdateCommand(int id, CommandState& state) const override;
    bool ExecuteCommand(int id) override;

    // The text-entry bar's actions, routed to the active view. `face` is the face chosen
    // in the bar; new characters take the default face all the same.
    void AddText(const std::u16string& text, const std::u16string& face = DEFAULT_FACE);
    void SetFace(const std::u16string& face);
    // With exactly one plain character selected, a printable character `unit` (not white
    // space) replaces its glyph as one undoable edit. False when it does not apply.
    bool TypeOver(char16_t unit);
    // Places new objects (positions in page widths) in the score as one undoable step,
    // selects them and scrolls them into view (their top, when they are taller than the
    // window). Nothing happens for none.
    void AddObjects(std::vector<std::unique_ptr<CMuObj>> objects);
    // Replaces `old` (objects of the score) by new objects as one undoable step: the new
    // ones selected and scrolled into view; undone, the old ones come back to their places
    // with the selection as it was. False, and nothing done, when an old one is no longer
    // in the score or there is nothing new.
    bool ReplaceObjects(const ObjectRefs& old, std::vector<std::unique_ptr<CMuObj>> objects);
    // Scrolls as little as needed to show the rectangle (page pixels), its top-left first
    // where it does not fit.
    void ScrollIntoView(const Rect& pageRect);

    // The clipboard shared by every view; copy and paste stay disabled without one.
    void SetClipboard(ScoreClipboard* clipboard) { clipboardCommands_.SetClipboard(clipboard); }
    // The printer settings of the application (printer set-up); without them printing
    // starts from the default printer's settings each time.
    void SetPrinter(QPrinter* printer) { printing_.SetPrinter(printer); }

    // Editing commands.
    void InsertSymbol(int kind);
    void Undo();
    void Redo();

    // The arrange commands, each one edit of the selection. Align and the size commands
    // take the last selected object as their reference; bringing back selects what lay off
    // the page.
    void Arrange(ArrangeCommand command);

    // Drops the redo tail, appends the record and trims the history to HISTORY_LIMIT.
    void PushRecord(std::unique_ptr<CDoObj> record) { history_.Push(std::move(record)); }
    // Pushes a new record and applies it: the first Redo of every change.
    void Record(std::unique_ptr<CDoObj> record);
    const ViewHistory& History() const { return history_; }

    // The selected objects, in selection order; they point into the document's objects.
    const ObjectRefs& GetSelection() const { return selection_; }
    // The one way to change the selection: the frames of the objects that leave it and of
    // those that join it are toggled on the window surface, and enabled states are refreshed.
    void SetSelection(ObjectRefs refs);

    // The one frame of every edit of the selected objects' fields (resizing, arrange, face):
    // `change` alters the selected objects and answers whether it changed anything. If it
    // did, one CDoEdit of the selection is recorded and applied; if not, the objects are put
    // back as they were before and nothing is recorded. Answers whether it recorded.
    bool EditSelection(const std::function<bool()>& change);

    // EditTarget: what undo records use of the view.
    CVantoDoc& Document() override { return *document_; }
    int PageWidth() override;
    void FitPageCount() override;
    void NotifyOtherViews() override;

    // Recomputes the page geometry and scroll sizes, drops the page images and lays every
    // object out at the page width. Does not paint.
    void RebuildCanvas();
    // Marks the page images stale, composes the whole surface again and asks for a repaint of
    // the window, so that a burst of edits shows once per frame.
    void RedrawCanvas() override;
    void GetPageExtent(int& pageWidth, int& totalHeight) const;
    // The pages' rectangle in client coordinates: centred on an axis where the window is
    // larger than the pages.
    Rect GetPageRect() const;
    // Toggles the frame of every selected object, moved by (dx, dy), in XOR.
    void DrawSelectionFrames(int dx, int dy, DrawContext& dc) const;
    // Toggles an object's frame around `rect`, its rect or a resize's proposed rectangle
    // (page coordinates): the rectangle grown by one pixel, at the given client offset.
    static void DrawObjectFrame(const Rect& rect, DrawContext& dc, int dx, int dy);
    // Toggles one rectangle outline in XOR with a white pen; the corners may come in any
    // order, right and bottom bounds excluded.
    static void DrawXorFrame(DrawContext& dc, int left, int top, int right, int bottom);

    // The hit code under a client point: the selected objects first, then every object in
    // drawing order. On a hit `obj` is the object found; on HIT_NONE it is left alone.
    int HitTest(Point client, CMuObj*& obj);
    // The position of `obj` in the selection, or -1.
    int SelectionIndex(const CMuObj* obj) const;
    // Shows the cursor for a hit on `obj`, setting it only when it changes.
    void UpdateCursor(int hit, const CMuObj* obj);
    // The drag of the current (or last) left-button press.
    const ViewDrag& Drag() const { return drag_; }

    Point GetScrollPosition() const;
    // Where the pages lie in the window now, for conversions between client and page points.
    PagePlacement Placement() const { return {GetPageRect(), GetScrollPosition()}; }

    // The page geometry at the view's zoom, which it holds.
    const PageGeometry& Geometry() const { return geometry_; }
    bool IsGridShown() const { return showGrid_; }
    // What the window shows, pixel for pixel.
    const QImage& Surface() const { return surface_.Image(); }
    const PageImageCache& PageImages() const { return pages_; }

    // The zoom commands, one step each; a zoom that does not change rebuilds nothing. And
    // the grid switch.
    void Zoom(ZoomStep step);
    void ToggleGrid();

signals:
    // The selection, the history or the document changed: enabled states need a refresh.
    void CommandStateChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    // With Ctrl the wheel zooms in and out by the zoom commands' steps, around the
    // pointer; without, it scrolls.
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Records set the selection to their objects and repaint everything after.
    ObjectRefs& Selection() override { return selection_; }
    void UpdateScrollBars();
    // After placing objects that reach over `all` (page pixels): the scroll range covers
    // the pages and the objects are in view.
    void ShowPlaced(const Rect& all);
    void ComposeSurface(const QRegion& region);
    void OnScreenChanged();
    // Lays every object out at this view's page width unless it already is.
    void EnsureLayout();

    std::shared_ptr<CVantoDoc> document_;
    FontCache& fonts_;
    bool showGrid_ = true;
    PageGeometry geometry_;
    PageImageCache pages_;
    ViewSurface surface_{fonts_};
    ViewHistory history_;
    ObjectRefs selection_;  // refers into the document's objects; owns nothing
    WheelNotches zoomNotches_;
    ViewDrag drag_{*this, surface_};
    ClipboardCommands clipboardCommands_{*this};
    ViewPrinting printing_{*this, *document_, fonts_};
};

}  // namespace tonvela
