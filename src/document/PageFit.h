#pragma once

#include "document/VantoDoc.h"

namespace tonvela {

// Fits the document's page count to its objects, laid out for pages `pageHeight` pixels
// tall: a page is added while an object's bottom edge lies below the last page, and the
// last page is removed while the lowest bottom edge lies above its top edge; with no
// objects the score has one page. Returns whether the count changed.
bool FitPageCount(CVantoDoc& document, int pageHeight);

}  // namespace tonvela
