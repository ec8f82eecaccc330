#pragma once
// Paints one page of a score the way the page image shows it: background, grid, page
// separators and every object in list order.

#include <QImage>

#include "document/VantoDoc.h"
#include "gfx/FontCache.h"
#include "view/PageGeometry.h"

namespace tonvela {

// Paints page `page` (counting from 0) into `image`, which must be pageWidth x pageHeight.
// The objects must be laid out at the geometry's page width.
void RenderPage(QImage& image, const CVantoDoc& document, const PageGeometry& geometry, int page, bool showGrid,
                FontCache& fonts);

// Lays out every object of the document at `pageWidth` and records that width
// (CVantoDoc::LayoutAll).
void LayoutAll(CVantoDoc& document, int pageWidth);

// All pages stacked top to bottom in one grey-scale image, as a view paints them; a null
// image when the score is too large for one image.
QImage RenderScoreImage(CVantoDoc& document, const PageGeometry& geometry, bool showGrid, FontCache& fonts);

}  // namespace tonvela
