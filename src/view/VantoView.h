#pragma once
// The page view: shows one score document and is where all editing happens. Several views
// may show one document; each has its own zoom, grid switch, selection, history and page
// image. The window shows a client-sized surface image: painting a region recomposes it
// there (grey margins, page images, XOR selection frames) and paintEvent only copies it.

#include <QAbstractScrollArea>
#include <QImage>
#include <QRegion>

#include <memory>
#include <string>

#include "document/VantoDoc.h"
#include "gfx/FontCache.h"
#include "model/MuList.h"
#include "view/CommandTarget.h"
#include "view/PageGeometry.h"
#include "view/PageImageCache.h"

namespace tonvela {

class CVantoView : public QAbstractScrollArea, public CommandTarget {
    Q_OBJECT
public:
    CVantoView(std::shared_ptr<CVantoDoc> document, FontCache& fonts, QWidget* parent = nullptr);
    ~CVantoView() override;

    CVantoDoc& GetDocument() const { return *document_; }
    const std::shared_ptr<CVantoDoc>& DocumentPtr() const { return document_; }

    bool UpdateCommand(int id, CommandState& state) const override;
    bool ExecuteCommand(int id) override;

    // The text-entry bar's actions, routed to the active view.
    void AddText(const std::u16string& text, const std::u16string& face);
    void SetFace(const std::u16string& face);

    // Recomputes the page geometry and scroll sizes, drops the page images and lays every
    // object out at the page width. Does not paint.
    void RebuildCanvas();
    // Marks the page images stale and repaints the whole window now.
    void RedrawCanvas();
    void GetPageExtent(int& pageWidth, int& totalHeight) const;
    // The pages' rectangle in client coordinates: centred on an axis where the window is
    // larger than the pages.
    Rect GetPageRect() const;
    // Toggles the frame of every selected object, moved by (dx, dy), in XOR.
    void DrawSelectionFrames(int dx, int dy, DrawContext& dc) const;
    // Toggles one object's frame: its rect grown by one pixel, at the given client offset.
    static void DrawObjectFrame(const CMuObj& obj, DrawContext& dc, int dx, int dy);

    Point GetScrollPosition() const;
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

    ObjectRefs selection;  // refers into the document's objects; owns nothing

signals:
    // The selection, the history or the document changed: enabled states need a refresh.
    void CommandStateChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void SetZoom(double zoom);
    void UpdateScrollBars();
    void ComposeSurface(const QRegion& region);
    void OnScreenChanged();

    std::shared_ptr<CVantoDoc> document_;
    FontCache& fonts_;
    double zoom_ = ZOOM_DEFAULT;
    bool showGrid_ = true;
    PageGeometry geometry_;
    PageImageCache pages_;
    QImage surface_;
    QRegion surfaceDirty_;
};

}  // namespace tonvela
