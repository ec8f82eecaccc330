/*
 * Writes a PDF document to memory and returns the bytes as a Qt array.
 */
#include "export/QpdfBytes.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

namespace tonvela {

QByteArray WrittenPdf(QPDF& document) {
    QPDFWriter writer(document);
    writer.setOutputMemory();
    writer.setDecodeLevel(qpdf_dl_none);
    writer.setCompressStreams(true);
    // The file ID is derived from the content, so writing the same document twice gives the same
    // ID.
    writer.setDeterministicID(true);
    writer.write();
    const std::shared_ptr<Buffer> out = writer.getBufferSharedPointer();
    return QByteArray(reinterpret_cast<const char*>(out->getBuffer()), static_cast<qsizetype>(out->getSize()));
}

}  // namespace tonvela
