#include "view/PageRenderer.h"

#include <QPainter>

#include <algorithm>
#include <limits>

#include "gfx/QtDrawContext.h"

namespace tonvela {

void LayoutAll(CVantoDoc& document, int pageWidth) { document.LayoutAll(pageWidth); }

void RenderPage(QImage& image, const CVantoDoc& document, const PageGeometry& g, int page, bool showGrid,
                FontCache& fonts) {
    const int top = page * g.pageHeight;
    const int bottom = top + g.pageHeight;
    const int totalHeight = g.TotalHeight();

    QPainter painter(&image);
    painter.translate(0, -top);  // draw in page coordinates of the whole stack
    QtDrawContext dc(painter, fonts);
    dc.FillRect({0, top, g.pageWidth, bottom}, PAGE_BACKGROUND);

    if (showGrid) {
        PenScope grid(dc, Pen{.width = 1, .color = GRID_COLOUR});
        for (int y = (top + GRID_STEP - 1) / GRID_STEP * GRID_STEP; y < bottom; y += GRID_STEP)
            dc.Line({0, y}, {g.pageWidth, y});
        for (int x = 0; x <= g.pageWidth; x += GRID_STEP) dc.Line({x, top}, {x, std::min(bottom, totalHeight)});
    }
    if (page > 0) dc.Line({0, top}, {g.pageWidth, top});  // the separator above this page

    // What every drawing expects to find on screen: a black one-pixel pen, a black brush
    // and a transparent text background.
    dc.SetTextBackground(TextBackground::Transparent);
    dc.SelectPen(Pen{});
    dc.SelectBrush(Brush{});
    // An object is drawn on every page its drawing reaches, in list order.
    for (const CMuObj* obj : document.ObjectsReaching(top, bottom)) obj->Draw(dc, false);
}

QImage RenderScoreImage(CVantoDoc& document, const PageGeometry& g, bool showGrid, FontCache& fonts) {
    const qsizetype bytes = static_cast<qsizetype>(g.pageWidth) * g.TotalHeight();
    if (bytes <= 0 || bytes > std::numeric_limits<int>::max()) return {};
    QImage score(g.pageWidth, g.TotalHeight(), QImage::Format_Grayscale8);
    if (score.isNull()) return {};
    LayoutAll(document, g.pageWidth);
    QImage page(g.pageWidth, g.pageHeight, QImage::Format_RGB32);
    if (page.isNull()) return {};
    for (int k = 0; k < g.pageCount; ++k) {
        RenderPage(page, document, g, k, showGrid, fonts);
        const QImage grey = page.convertToFormat(QImage::Format_Grayscale8);
        for (int row = 0; row < g.pageHeight; ++row)
            std::copy_n(grey.constScanLine(row), g.pageWidth, score.scanLine(k * g.pageHeight + row));
    }
    return score;
}

}  // namespace tonvela
