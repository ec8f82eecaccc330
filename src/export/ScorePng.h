#pragma once
// The score's pages as one PNG picture, painted as a view paints them at the default zoom
// with the grid off, all pages stacked top to bottom.

#include <QByteArray>
#include <QString>

#include "document/VantoDoc.h"

namespace tonvela {

// Needs a QGuiApplication (fonts and painting); no window is opened. Fills `png` with the
// encoded picture and returns an empty string, or returns the message of a failure.
QString RenderScorePng(CVantoDoc& document, QByteArray& png);

}  // namespace tonvela
