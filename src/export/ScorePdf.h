#pragma once
// The score as a PDF, its pages exactly as printed (the same page printing, the same
// footer): A4 portrait at 600 dots per inch, lines as vectors and the text as real text
// in embedded fonts.

#include <QByteArray>
#include <QString>

#include "document/VantoDoc.h"

namespace tonvela {

inline constexpr int PDF_RESOLUTION = 600;

// Needs a QGuiApplication (fonts and painting); no window is opened. Fills `pdf` with the
// document and returns an empty string, or returns the message of a failure. The score is
// left as it was, its layout too.
QString RenderScorePdf(CVantoDoc& document, QByteArray& pdf);

}  // namespace tonvela
