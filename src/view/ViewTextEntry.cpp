// What the text-entry bar does to a score: typed text becomes rows of character objects,
// a chosen face goes to the selected plain characters, and a character typed over the one
// plain character selected takes its place.
#include <QChar>

#include <utility>

#include "model/MuChar.h"
#include "view/VantoView.h"

namespace tonvela {

namespace {

constexpr double NARROW_WIDTH = 0.0125;  // characters below U+0100
constexpr double WIDE_WIDTH = 0.025;     // every other character, and every height

}  // namespace

void CVantoView::AddText(const std::u16string& text, const std::u16string&) {
    SetSelection({});
    const int pageWidth = PageWidth();
    const Point scroll = GetScrollPosition();
    const double sx = static_cast<double>(scroll.x) / pageWidth;
    const double sy = static_cast<double>(scroll.y) / pageWidth;
    auto record = std::make_unique<CDoAdd>();
    int column = 0;
    int row = 0;
    for (const char16_t unit : text) {
        if (QChar(unit).isSpace()) continue;  // white space leaves no gap
        auto glyph = std::make_unique<CMuChar>();
        glyph->glyph = unit;
        glyph->x = 0.01 + sx + column * TEXT_PITCH;
        ++column;
        glyph->y = 0.01 + sy + row * TEXT_PITCH;
        // The character just placed stays beyond the limit; the next one starts a new row.
        if (glyph->x > TEXT_WRAP_LIMIT) {
            ++row;
            column = 0;
        }
        glyph->cx = unit < 256 ? NARROW_WIDTH : WIDE_WIDTH;
        glyph->cy = WIDE_WIDTH;
        glyph->faceName = DEFAULT_FACE;
        glyph->Layout(pageWidth);
        record->Hold(std::move(glyph));
    }
    if (record->Targets().empty()) return;
    Record(std::move(record));
    emit CommandStateChanged();
}

bool CVantoView::TypeOver(char16_t unit) {
    if (selection_.size() != 1 || !QChar(unit).isPrint() || QChar(unit).isSpace() || QChar(unit).isSurrogate())
        return false;
    auto* glyph = dynamic_cast<CMuChar*>(selection_.front());
    // A music glyph draws its own fixed character: only a plain one takes a typed one.
    if (glyph == nullptr || glyph->kind != 0) return false;
    EditSelection([glyph, unit] { return std::exchange(glyph->glyph, unit) != unit; });
    return true;
}

void CVantoView::SetFace(const std::u16string& face) {
    EditSelection([this, &face] {
        bool changed = false;
        for (CMuObj* obj : selection_) {
            // Only plain characters take the face; the music glyphs keep theirs.
            auto* glyph = dynamic_cast<CMuChar*>(obj);
            if (!glyph || glyph->kind != 0) continue;
            glyph->faceName = face;
            changed = true;
        }
        return changed;
    });
}

}  // namespace tonvela
