#pragma once
// The score's pages as one PNG picture, painted as a view paints them at the default zoom
// with the grid off, all pages stacked top to bottom.

#include <QString>

#include "document/VantoDoc.h"

namespace tonvela {

// Needs a QGuiApplication (fonts and painting); no window is opened. Returns the message
// of a failure, empty on success; OUT is untouched on failure.
QString WriteScorePng(CVantoDoc& document, const QString& out);

}  // namespace tonvela
