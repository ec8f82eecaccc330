#pragma once
// A PDF's outline (its bookmarks): one entry per title, each opening its page.

#include <QByteArray>
#include <QString>

#include <vector>

namespace tonvela {

struct OutlineEntry {
    QString title;
    int page = 1;   // counted from 1, as the sheets are numbered
};

// Gives `pdf` an outline of `entries` in their order, shown when the file opens; the pages
// are kept as they are. Returns an empty string, or the message of a failure with `pdf`
// left as it was (a page beyond the document's is one).
QString AddPdfOutline(QByteArray& pdf, const std::vector<OutlineEntry>& entries);

}  // namespace tonvela
