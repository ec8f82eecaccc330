#pragma once
// The page view: shows one score document and is where all editing happens. Several views
// may show one document; each has its own zoom, grid switch, selection, history and page
// image. The window shows a client-sized surface image: painting a region recomposes it
// there (grey margins, page images, XOR selection frames) and paintEvent only copies it.

#include <QAbstractScrollArea>
#include <QImage>
#include <QRegion>

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "document/EditTarget.h"
#include "document/UndoRecords.h"
#include "document/VantoDoc.h"
#include "gfx/FontCache.h"
#include "model/MuList.h"
#include "view/CommandTarget.h"
#include "view/MouseMove.h"
#include "view/PageGeometry.h"
#include "view/PageImageCache.h"
#include "view/ScoreClipboard.h"
#include "view/WheelNotches.h"

class QPrinter;

namespace tonvela {

inline constexpr int HISTORY_LIMIT = 100;
inline constexpr double PASTE_OFFSET = 0.01;
inline constexpr double TEXT_PITCH = 0.035;
inline constexpr double TEXT_WRAP_LIMIT = 0.925;

class CVantoView : public QAbstractScrollArea, public CommandTarget, public EditTarget {
    Q_OBJECT
public:
    CVantoView(std::shared_ptr<CVantoDoc> document, FontCache& fonts, QWidget* parent = nullptr);
    ~CVantoView() override;

    CVantoDoc& GetDocument() const { return *document_; }
    const std::shared_ptr<CVantoDoc>& DocumentPtr() const { return document_; }

    bool UpdateCommand(int id, CommandState& state) const override;
    bool ExecuteCommand(int id) override;

    // The text-entry bar's actions, routed to the active view. `face` is the face chosen
    // in the bar; new characters take the default face all the same.
    void AddText(const std::u16string& text, const std::u16string& face = DEFAULT_FACE);
    void SetFace(const std::u16string& face);
    // Places new objects (positions in page widths) in the score as one undoable step,
    // selects them and scrolls them into view (their top, when they are taller than the
    // window). Nothing happens for none.
    void AddObjects(std::vector<std::unique_ptr<CMuObj>> objects);
    // Scrolls as little as needed to show the rectangle (page pixels), its top-left first
    // where it does not fit.
    void ScrollIntoView(const Rect& pageRect);

    // The clipboard shared by every view; copy and paste stay disabled without one.
    void SetClipboard(ScoreClipboard* clipboard) { clipboard_ = clipboard; }
    // The printer settings of the application (printer set-up); without them printing
    // starts from the default printer's settings each time.
    void SetPrinter(QPrinter* printer) { printer_ = printer; }

    // Printing (ViewPrinting.cpp): with the print dialog, straight to the printer, and the
    // print preview window.
    void Print();
    void PrintDirect();
    void PrintPreview();

    // Editing commands.
    void InsertSymbol(int kind);
    void Undo();
    void Redo();
    void Copy();
    void Paste();
    void Delete();
    void SelectAll();
    bool CanUndo() const;
    bool CanRedo() const;
    bool HasSelection() const { return !selection_.empty(); }
    bool CanPaste() const { return clipboard_ && !clipboard_->objects.empty(); }
    bool CanCopy() const { return clipboard_ && HasSelection(); }

    // The arrange commands. Align and the size commands take the last selected object as
    // their reference; bringing back selects what lay off the page.
    void AlignLeft();
    void AlignRight();
    void AlignTop();
    void AlignBottom();
    void DistributeHorizontally();
    void DistributeVertically();
    void SameWidth();
    void SameHeight();
    void SameSize();
    void BringBackOutOfBounds();
    bool HasSeveralSelected() const { return selection_.size() > 1; }
    bool HasThreeOrMoreSelected() const { return selection_.size() > 2; }

    // Drops the redo tail, appends the record and trims the history to HISTORY_LIMIT.
    void PushRecord(std::unique_ptr<CDoObj> record);
    // Pushes a new record and applies it: the first Redo of every change.
    void Record(std::unique_ptr<CDoObj> record);
    const OwningList<CDoObj>& History() const { return history_; }
    int HistoryIndex() const { return historyIndex_; }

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
    // Toggles one object's frame: its rect grown by one pixel, at the given client offset.
    static void DrawObjectFrame(const CMuObj& obj, DrawContext& dc, int dx, int dy);
    // The same around any rectangle of page coordinates (a resize's proposed rectangle).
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
    // The state of the current (or last) left-button press.
    const MousePress& Press() const { return press_; }

    Point GetScrollPosition() const;
    // Page point + PageOffset() = client point: the page rectangle's top-left less the scroll.
    Point PageOffset() const;
    Point ClientToPage(Point client) const;
    Point PageToClient(Point page) const;

    const PageGeometry& Geometry() const { return geometry_; }
    double GetZoom() const { return zoom_; }
    bool IsGridShown() const { return showGrid_; }
    // What the window shows, pixel for pixel.
    const QImage& Surface() const { return surface_; }
    const PageImageCache& PageImages() const { return pages_; }

    // The zoom commands and the grid switch.
    void ZoomIn();
    void ZoomOut();
    void ZoomOriginal();
    void ZoomWholePage();
    void ZoomFitWidth();
    void ToggleGrid();
    // Sets the zoom, keeping the page point under the client point `anchor` under it as
    // far as the scroll range allows.
    void ZoomAround(double zoom, Point anchor);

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
    void SetZoom(double zoom);
    void UpdateScrollBars();
    void ComposeSurface(const QRegion& region);
    void OnScreenChanged();
    // Lays every object out at this view's page width unless it already is.
    void EnsureLayout();
    // Another view changed the document.
    void OnDocumentChanged();
    // Prints pages `first` to `last` on `printer`, with progress for a longer job.
    void RunPrintJob(QPrinter& printer, int first, int last);
    // Runs `use` with the application's printer, or with a default one when there is none.
    void WithPrinter(const std::function<void(QPrinter&)>& use);
    // Toggles the frames of `objects` straight on the window surface.
    void ToggleFrames(std::span<CMuObj* const> objects);
    // Composes the whole surface again from the page images, without re-rendering them.
    void RecomposeSurface();
    // Fits the surface to the client area and composes what is marked dirty.
    void ComposeDirtySurface();

    // Mouse editing (ViewMouse.cpp).
    void TrackBand(Point p);
    void TrackMove(Point p, bool shift);
    void TrackResize(Point p);
    void RecordDragMove(Point d, bool shift);
    void RecordResize(Point d);
    // Whether the press resizes: it hit an edge of an object that is selected.
    bool Resizing() const;
    // The XOR boxes, in client coordinates, that the press shows beyond the selection
    // frames: the band, the frames at the drag's displacement (with those at rest), or the
    // proposed rectangle of a resize (with the one at rest). None before the pointer moves.
    std::vector<Rect> DragOutlines() const;
    void DrawDragOutlines(DrawContext& dc) const;
    // Toggles the drag's outlines on the window surface.
    void ToggleDragOutlines();
    // Lets go of the pointer without recording: the outlines go off.
    void AbandonDrag();
    void XorOnSurface(std::span<const Rect> boxes);

    // Keyboard editing (ViewKeys.cpp).
    void Nudge(Point pixels);

    std::shared_ptr<CVantoDoc> document_;
    FontCache& fonts_;
    double zoom_ = ZOOM_DEFAULT;
    bool showGrid_ = true;
    PageGeometry geometry_;
    PageImageCache pages_;
    QImage surface_;
    QRegion surfaceDirty_;
    OwningList<CDoObj> history_;
    int historyIndex_ = 0;
    ScoreClipboard* clipboard_ = nullptr;
    QPrinter* printer_ = nullptr;
    ObjectRefs selection_;  // refers into the document's objects; owns nothing
    WheelNotches zoomNotches_;
    MousePress press_;
};

}  // namespace tonvela
