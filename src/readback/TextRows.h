#pragma once
// Characters gathered into rows (one height, one height on the page) and each row into
// runs of characters that touch: a word, a syllable, a chord name, one digit of a note row.

#include <cstddef>
#include <string>
#include <vector>

#include "readback/PageItems.h"

namespace tonvela::readback {

struct TextRun {
    std::u16string text;
    std::vector<std::size_t> items;   // into the items, left to right
    double x = 0, right = 0, y = 0, height = 0;
    double Mx() const { return (x + right) / 2; }
};

struct TextRow {
    std::vector<TextRun> runs;        // left to right
    double y = 0, height = 0, bottom = 0;   // top and height of its characters, on average
    double My() const { return y + height / 2; }
};

// The rows of the characters `chars` (indices into `items`), top to bottom.
std::vector<TextRow> GroupTextRows(const std::vector<Item>& items, const std::vector<std::size_t>& chars);

}  // namespace tonvela::readback
