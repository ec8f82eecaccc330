#pragma once
// The score's pages as SVG pictures, one per page, exactly as printed (the same page
// printing, the same footer): A4 portrait in user units of 1/600 inch, lines as vectors
// and characters as text.

#include <QByteArray>
#include <QString>

#include <functional>

#include "document/VantoDoc.h"

namespace tonvela {

inline constexpr int SVG_RESOLUTION = 600;

// Takes each page's SVG document as it is made: page `page` (from 1) of `pageCount`.
// Returns the message of a failure, which ends the export, or an empty string to go on.
using SvgPageSink = std::function<QString(int page, int pageCount, const QByteArray& svg)>;

// Needs a QGuiApplication (fonts and painting); no window is opened. Makes the pages one at
// a time, in order, handing each to `sink` before the next is begun, so that only one page
// is held at once. Returns an empty string, or the message of a failure (the export's own
// or the sink's). The score is left as it was, its layout too.
QString RenderScoreSvg(CVantoDoc& document, const SvgPageSink& sink);

}  // namespace tonvela
