#pragma once
// A PDF that qpdf holds, written out again: its streams pass through as they are, new ones
// are compressed, and the same document gives the same bytes.

#include <QByteArray>

class QPDF;

namespace tonvela {

// May throw as qpdf throws.
QByteArray WrittenPdf(QPDF& document);

}  // namespace tonvela
