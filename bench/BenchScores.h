#pragma once
// The scores the benchmarks measure on: `perPage` objects on each of `pages` pages, rows of
// digits with a symbol of every kind, the same on every page.

#include <memory>

#include "document/VantoDoc.h"
#include "model/Cloning.h"
#include "model/KindTable.h"
#include "model/MuChar.h"

namespace tonvela::bench {

inline std::shared_ptr<CVantoDoc> MakeScore(int pages, int perPage, double rowPitch) {
    auto document = std::make_shared<CVantoDoc>();
    document->pageCount = pages;
    for (int page = 0; page < pages; ++page)
        for (int i = 0; i < perPage; ++i) {
            const int kind = i % 3 == 0 ? (i / 3) % KIND_COUNT : 0;
            std::unique_ptr<CMuObj> obj = CreateByKind(kind);
            obj->x = 0.02 + 0.03 * (i % 30);
            obj->y = page * PAGE_ASPECT + 0.02 + rowPitch * (i / 30);
            if (auto* glyph = dynamic_cast<CMuChar*>(obj.get()); glyph && kind == 0)
                glyph->glyph = static_cast<char16_t>(u'1' + i % 7);
            document->Adopt(std::move(obj));
        }
    return document;
}

}  // namespace tonvela::bench
