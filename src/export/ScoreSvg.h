#pragma once
// The score's pages as SVG pictures, one per page, exactly as printed (the same page
// printing, the same footer): A4 portrait in user units of 1/600 inch, lines as vectors
// and characters as text.

#include <QByteArray>
#include <QString>

#include <vector>

#include "document/VantoDoc.h"

namespace tonvela {

inline constexpr int SVG_RESOLUTION = 600;

// Needs a QGuiApplication (fonts and painting); no window is opened. Fills `pages` with
// one SVG document per page and returns an empty string, or returns the message of a
// failure. The score is left as it was, its layout too.
QString RenderScoreSvg(CVantoDoc& document, std::vector<QByteArray>& pages);

}  // namespace tonvela
