#include "readback/TextRows.h"

#include <algorithm>
#include <cmath>

namespace tonvela::readback {

namespace {

// Characters are on one row when their middles are this share of their height apart at
// most and their heights this ratio; in one run when the gap between them is at most this
// share of their height (the typesetter sets a text's boxes edge to edge).
constexpr double ROW_SHARE = 0.35;
constexpr double HEIGHT_RATIO = 1.3;
constexpr double RUN_GAP_SHARE = 0.1;

struct Building {
    std::vector<std::size_t> chars;
    double sumMiddle = 0, sumHeight = 0;
    double Middle() const { return sumMiddle / static_cast<double>(chars.size()); }
    double Height() const { return sumHeight / static_cast<double>(chars.size()); }
};

bool Fits(const Building& row, const Item& c) {
    const double h = row.Height();
    const double larger = std::max(h, c.cy), smaller = std::min(h, c.cy);
    if (smaller * HEIGHT_RATIO < larger) return false;
    return std::abs(row.Middle() - c.My()) <= ROW_SHARE * larger;
}

TextRow Finish(const std::vector<Item>& items, Building& building) {
    std::sort(building.chars.begin(), building.chars.end(),
              [&items](std::size_t a, std::size_t b) { return items[a].x < items[b].x; });
    TextRow row;
    row.height = building.Height();
    row.y = building.Middle() - row.height / 2;
    row.bottom = row.y + row.height;
    for (std::size_t i : building.chars) {
        const Item& c = items[i];
        if (row.runs.empty() || c.x - row.runs.back().right > RUN_GAP_SHARE * row.height) {
            row.runs.push_back({});
            row.runs.back().x = c.x;
            row.runs.back().y = c.y;
            row.runs.back().height = c.cy;
        }
        TextRun& run = row.runs.back();
        run.text += c.glyph;
        run.items.push_back(i);
        run.right = std::max(run.right, c.Right());
        run.y = std::min(run.y, c.y);
        run.height = std::max(run.height, c.cy);
    }
    return row;
}

}  // namespace

std::vector<TextRow> GroupTextRows(const std::vector<Item>& items, const std::vector<std::size_t>& chars) {
    std::vector<std::size_t> order = chars;
    std::sort(order.begin(), order.end(), [&items](std::size_t a, std::size_t b) {
        return items[a].My() != items[b].My() ? items[a].My() < items[b].My() : items[a].x < items[b].x;
    });
    std::vector<Building> open;   // rows that later characters may still join, by middle
    std::vector<TextRow> rows;
    for (std::size_t i : order) {
        const Item& c = items[i];
        // Rows left far above can take nothing more.
        while (!open.empty() && open.front().Middle() + 4 * open.front().Height() < c.My() - 4 * c.cy) {
            rows.push_back(Finish(items, open.front()));
            open.erase(open.begin());
        }
        Building* best = nullptr;
        for (Building& row : open)
            if (Fits(row, c) && (best == nullptr || std::abs(row.Middle() - c.My()) < std::abs(best->Middle() - c.My())))
                best = &row;
        if (best == nullptr) {
            open.push_back({});
            best = &open.back();
        }
        best->chars.push_back(i);
        best->sumMiddle += c.My();
        best->sumHeight += c.cy;
        // Bounded work: a row of a hundred thousand characters stays one row, but the rows
        // open at once are few on any page.
        if (open.size() > 64) {
            rows.push_back(Finish(items, open.front()));
            open.erase(open.begin());
        }
    }
    for (Building& row : open) rows.push_back(Finish(items, row));
    std::stable_sort(rows.begin(), rows.end(), [](const TextRow& a, const TextRow& b) { return a.My() < b.My(); });
    return rows;
}

}  // namespace tonvela::readback
