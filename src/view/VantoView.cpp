/*
 * Turns the document into what the window shows, in three stages: page images rendered from the
 * document, a client-sized surface composed from them, and a copy of that surface to the viewport.
 * Edits and screen changes go through RedrawCanvas, which composes at once, while scrolling only
 * marks the surface dirty and leaves the work to the next paint event. The geometry is shared by
 * all stages, so RebuildCanvas has to come before RedrawCanvas whenever the page width, zoom or
 * page count changes.
 */
#include "view/VantoView.h"

#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>

#include <algorithm>

#include "gfx/QtDrawContext.h"
#include "view/PageRenderer.h"
#include "view/ScreenMetrics.h"

namespace tonvela {

CVantoView::CVantoView(std::shared_ptr<CVantoDoc> document, FontCache& fonts, QWidget* parent)
    : QAbstractScrollArea(parent), document_(std::move(document)), fonts_(fonts) {
    // Qt no longer clears the viewport before a paint, so the composed surface has to cover every
    // pixel, margins included.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);  // the cursor follows what lies under the pointer

    // The page width follows the screen: rebuild when the usable screen area changes.
    auto watch = [this](QScreen* screen) {
        // The screen is null when there is no primary one. UniqueConnection keeps a screen that
        // becomes primary a second time from being connected twice.
        if (screen)
            connect(screen, &QScreen::availableGeometryChanged, this, &CVantoView::OnScreenChanged,
                    Qt::UniqueConnection);
    };
    watch(QGuiApplication::primaryScreen());
    // The lambda keeps its own copy of watch, because the local one is gone when the signal
    // arrives.
    connect(qApp, &QGuiApplication::primaryScreenChanged, this, [this, watch](QScreen* screen) {
        watch(screen);
        OnScreenChanged();
    });

    // Another view changed the document. Objects it removed leave this view's selection;
    // they may be freed, so their frames are not toggled: the whole window is composed again.
    document_->AddListener(this, [this] {
        // This must precede the redraw, which reads the rect of every object still in the
        // selection.
        document_->KeepHeld(selection_);
        const PageGeometry now = PageGeometry::Compute(ScreenWidth(), geometry_.zoom, document_->pageCount);
        if (now.pageCount != geometry_.pageCount) RebuildCanvas();
        RedrawCanvas();
        emit CommandStateChanged();
    });
    RebuildCanvas();
    RedrawCanvas();
}

CVantoView::~CVantoView() {
    // The document is shared and can outlive this view, while the listener holds a bare this
    // pointer.
    document_->RemoveListener(this);
}

void CVantoView::EnsureLayout() {
    if (document_->layoutWidth != geometry_.pageWidth) LayoutAll(*document_, geometry_.pageWidth);
}

void CVantoView::OnScreenChanged() {
    RebuildCanvas();
    RedrawCanvas();
}

void CVantoView::RebuildCanvas() {
    // The current zoom is passed back in, so it survives the geometry being replaced; Zoom relies
    // on this by storing the new value first.
    geometry_ = PageGeometry::Compute(ScreenWidth(), geometry_.zoom, document_->pageCount);
    UpdateScrollBars();
    pages_.Reset(geometry_.pageWidth, geometry_.pageHeight, viewport()->devicePixelRatioF());
    LayoutAll(*document_, geometry_.pageWidth);
}

void CVantoView::RedrawCanvas() {
    pages_.MarkAllStale();
    // The whole extent is composed on the next line, so areas still marked dirty would only be
    // composed a second time by the next paint.
    surface_.ClearDirty();
    ComposeSurface(QRegion(surface_.Extent()));
    viewport()->update();
}

void CVantoView::UpdateScrollBars() {
    const QSize client = viewport()->size();
    const int totalHeight = geometry_.TotalHeight();
    // A 1280 pixel page in a 1000 pixel window scrolls from 0 to 280; in a 1400 pixel window the
    // range is 0 to 0, which fixes the position at 0.
    horizontalScrollBar()->setRange(0, std::max(0, geometry_.pageWidth - client.width()));
    horizontalScrollBar()->setPageStep(std::max(1, client.width()));
    horizontalScrollBar()->setSingleStep(std::max(1, geometry_.pageWidth / 100));
    verticalScrollBar()->setRange(0, std::max(0, totalHeight - client.height()));
    verticalScrollBar()->setPageStep(std::max(1, client.height()));
    verticalScrollBar()->setSingleStep(std::max(1, totalHeight / 100));
}

void CVantoView::GetPageExtent(int& pageWidth, int& totalHeight) const {
    pageWidth = geometry_.pageWidth;
    totalHeight = geometry_.TotalHeight();
}

Rect CVantoView::GetPageRect() const {
    const QSize client = viewport()->size();
    Rect r{0, 0, geometry_.pageWidth, geometry_.TotalHeight()};
    // A 1280 pixel page in a 1400 pixel window gets dx = 60 and spans 60 to 1340. An odd pixel
    // left over by the halving goes to the right or bottom margin. Scrolling is not included here.
    const int dx = client.width() > r.right ? (client.width() - r.right) / 2 : 0;
    const int dy = client.height() > r.bottom ? (client.height() - r.bottom) / 2 : 0;
    return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

Point CVantoView::GetScrollPosition() const {
    return {horizontalScrollBar()->value(), verticalScrollBar()->value()};
}

void CVantoView::DrawSelectionFrames(int dx, int dy, DrawContext& dc) const {
    const Point offset = Placement().Offset();
    for (const CMuObj* obj : selection_) DrawObjectFrame(obj->rect, dc, offset.x + dx, offset.y + dy);
}

void CVantoView::ComposeSurface(const QRegion& region) {
    QImage& surface = surface_.Image();
    if (surface.isNull() || region.isEmpty()) return;
    // Another view of the document may have laid the objects out at its own page width.
    EnsureLayout();

    // The window may have moved to a screen of another pixel density.
    const qreal ratio = surface.devicePixelRatio();
    if (pages_.DevicePixelRatio() != ratio) pages_.Reset(geometry_.pageWidth, geometry_.pageHeight, ratio);

    // The painter works in logical pixels whatever the surface's device pixel ratio.
    QPainter painter(&surface);
    // XOR drawing depends on this clip: the frames of all selected objects are drawn below, and
    // any part outside the region, where the old pixels remain, would be switched off.
    painter.setClipRegion(region);
    const QRect surfaceRect = surface_.Extent();
    const int clientWidth = surfaceRect.width();
    const int clientHeight = surfaceRect.height();
    const int totalHeight = geometry_.TotalHeight();
    const Rect r = GetPageRect();
    const Point s = GetScrollPosition();
    const QColor margin = QColor::fromRgb(MARGIN_COLOUR);
    if (clientWidth > geometry_.pageWidth) {
        painter.fillRect(QRect(0, 0, r.left, clientHeight), margin);
        painter.fillRect(QRect(r.right, 0, clientWidth - r.right, clientHeight), margin);
    }
    if (clientHeight > totalHeight) {
        painter.fillRect(QRect(r.left, 0, geometry_.pageWidth, r.top), margin);
        painter.fillRect(QRect(r.left, r.bottom, geometry_.pageWidth, clientHeight - r.bottom), margin);
    }

    // The pages that the region shows, rendered where stale.
    const QRect bounds = region.boundingRect().intersected(surfaceRect);
    // Client position of the first page's top-left corner. Centring and scrolling never add up on
    // one axis, since a window larger than the pages has a scroll range of 0.
    const int originX = r.left - s.x;
    const int originY = r.top - s.y;
    const int h = geometry_.pageHeight;
    // With h = 1800, originY = -2000 and a region from 0 to 799, first is 2000 / 1800 = 1 and last
    // is 2799 / 1800 = 1, so one page is drawn. The clamps keep both within the page list when the
    // region touches only a margin.
    const int first = std::max(0, (bounds.top() - originY) / h);
    const int last = std::min(geometry_.pageCount - 1, std::max(0, bounds.bottom() - originY) / h);
    const auto render = [this](QImage& image, int page) {
        RenderPage(image, *document_, geometry_, page, showGrid_, fonts_);
    };
    for (int k = first; k <= last && !bounds.isEmpty(); ++k)
        painter.drawImage(QPoint(originX, originY + k * h), pages_.Get(k, render));
    // The range for Trim comes from the whole window, not the region, so a small repaint does not
    // count other visible pages as unused. One page of slack on either side lets it run from -1 to
    // pageCount.
    const int visibleFirst = std::max(0, -originY / h);
    const int visibleLast = std::min(geometry_.pageCount - 1, std::max(0, clientHeight - 1 - originY) / h);
    pages_.Trim(visibleFirst - 1, visibleLast + 1);

    QtDrawContext dc(painter, fonts_);
    DrawSelectionFrames(0, 0, dc);
    // A drag in progress is part of the composed picture, so the next toggle in ViewDrag finds its
    // old outlines there and removes them.
    drag_.DrawOutlines(dc);
}

void CVantoView::paintEvent(QPaintEvent* event) {
    surface_.Fit(viewport()->size(), viewport()->devicePixelRatioF());
    // After RedrawCanvas the dirty region is normally empty; ComposeSurface then returns at once
    // and only the copy is left.
    ComposeSurface(surface_.TakeDirty());
    // Device pixel for device pixel: the source rectangle is in the surface's own pixels.
    const QImage& surface = surface_.Image();
    const qreal ratio = surface.devicePixelRatio();
    QPainter painter(viewport());
    // At a ratio of 2, a 30 by 40 rectangle at (10, 20) is read from (20, 40) at 60 by 80.
    for (const QRect& rect : event->region())
        painter.drawImage(QRectF(rect), surface,
                          QRectF(rect.x() * ratio, rect.y() * ratio, rect.width() * ratio, rect.height() * ratio));
}

void CVantoView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // The ranges come first: they can clamp the scroll position that ComposeSurface reads, and a
    // bar that appears or goes changes the viewport size that Fit is given.
    UpdateScrollBars();
    surface_.Fit(viewport()->size(), viewport()->devicePixelRatioF());
    ComposeSurface(surface_.TakeDirty());
}

void CVantoView::scrollContentsBy(int, int) {
    // The whole surface is composed again from the page images, without re-rendering them.
    surface_.MarkAllDirty();
    viewport()->update();
}

}  // namespace tonvela
