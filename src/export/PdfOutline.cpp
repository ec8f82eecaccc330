/*
 * Builds a flat list of bookmarks inside a PDF held in memory, linking each item to its neighbours
 * and to a shared root, then replaces the caller's bytes once the whole result has been written.
 */
#include "export/PdfOutline.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <stdexcept>

#include "export/QpdfBytes.h"

namespace tonvela {

QString AddPdfOutline(QByteArray& pdf, const std::vector<OutlineEntry>& entries) {
    if (entries.empty()) return {};
    try {
        QPDF document;
        document.setSuppressWarnings(true);
        // The parser reads from the caller's buffer without copying it, so `pdf` must stay
        // unchanged until writing is done.
        document.processMemoryFile("book.pdf", pdf.constData(), static_cast<std::size_t>(pdf.size()));
        const std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(document).getAllPages();
        QPDFObjectHandle outlines = document.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Outlines >>"));
        std::vector<QPDFObjectHandle> items;
        for (const OutlineEntry& entry : entries) {
            // Pages count from 1: with three pages, 3 is accepted and reads pages[2], while 0 and
            // 4 throw, which the catch below turns into the returned message.
            if (entry.page < 1 || static_cast<std::size_t>(entry.page) > pages.size())
                throw std::runtime_error("an outline entry points past the last page");
            QPDFObjectHandle item = document.makeIndirectObject(QPDFObjectHandle::newDictionary());
            item.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(entry.title.toStdString()));
            item.replaceKey("/Parent", outlines);
            QPDFObjectHandle destination = QPDFObjectHandle::newArray();
            destination.appendItem(pages[static_cast<std::size_t>(entry.page - 1)].getObjectHandle());
            destination.appendItem(QPDFObjectHandle::newName("/Fit"));
            item.replaceKey("/Dest", destination);
            if (!items.empty()) {
                // Handles share the object they refer to, so setting /Next through `items.back()`
                // changes the item already in the document.
                item.replaceKey("/Prev", items.back());
                items.back().replaceKey("/Next", item);
            }
            items.push_back(item);
        }
        outlines.replaceKey("/First", items.front());
        outlines.replaceKey("/Last", items.back());
        // A positive count shows the entries expanded; with no nesting it is simply the number of
        // items.
        outlines.replaceKey("/Count", QPDFObjectHandle::newInteger(static_cast<long long>(items.size())));
        QPDFObjectHandle root = document.getRoot();
        root.replaceKey("/Outlines", outlines);
        root.replaceKey("/PageMode", QPDFObjectHandle::newName("/UseOutlines"));

        pdf = WrittenPdf(document);
        return {};
    } catch (const std::exception& e) {
        return QStringLiteral("The PDF's bookmarks could not be written: %1").arg(QString::fromUtf8(e.what()));
    }
}

}  // namespace tonvela
