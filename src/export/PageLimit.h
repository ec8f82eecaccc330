#pragma once
// The most pages an export writes. A score file may claim any page count; one that claims
// millions would keep an export busy for hours and fill the disk with blank sheets.

#include <QString>

#include "document/VantoDoc.h"

namespace tonvela {

inline constexpr int MAX_EXPORT_PAGES = 10000;

// The message when `document` has more pages than an export writes; empty otherwise.
inline QString PageLimitProblem(const CVantoDoc& document) {
    if (document.pageCount <= MAX_EXPORT_PAGES) return {};
    return QStringLiteral("The score has %1 pages; at most %2 can be exported.").arg(document.pageCount).arg(MAX_EXPORT_PAGES);
}

}  // namespace tonvela
