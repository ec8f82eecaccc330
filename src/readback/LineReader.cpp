/*
 * Sorts the loose items of one line of numbered notation into columns (digits, dashes, bar signs)
 * and hangs every other mark and text it can place on them. ReadLine makes one Reader, whose
 * passes run in a fixed order: measure the digits, build the columns, then claim grace notes, note
 * marks, arcs, brackets and texts. The passes share a table of claimed items, so what an earlier
 * pass takes is generally closed to later ones, and what is left goes out as stray. Distances are
 * scaled by the digit height found first, with y growing downwards.
 */
#include "readback/LineReader.h"

#include <algorithm>
#include <span>
#include <cmath>
#include <optional>

#include "melody/ChordSymbol.h"
#include "readback/PageTexts.h"

namespace tonvela::readback {

using namespace melody;

namespace {

// Where marks stand around a digit, as shares of the row's digit height: wide enough for
// hand placing (rows a few pixels out of line, dots a little off), narrow enough that a
// neighbour's marks stay its own.
constexpr double SIDE = 0.15;            // beyond a digit's sides, for its octave dots
// Reaches up from the digit's top, while the two DOWN values are measured down from that same top.
// For a digit at y 100 and 10 high, dots with their middle between 92 and 101.5 raise the octave
// and those between 108.2 and 123 lower it. The gap between the two bands leaves room for
// augmentation dots.
constexpr double UP_REACH = 0.8;         // above the digit's top, for octave dots
constexpr double DOWN_FROM = 0.82;       // octave dots below and underlines start here
constexpr double DOWN_REACH = 2.3;
constexpr double MIDDLE_FROM = 0.28, MIDDLE_TO = 0.78;   // augmentation dots
constexpr double AUG_REACH = 1.1;        // right of the digit, for its augmentation dots
constexpr double SIGN_REACH = 0.4;       // an accidental's right edge before the digit
constexpr double SMALL_SHARE = 0.8;      // grace notes, tuplet figures and their signs are smaller
// Multiplied by 1.15 this is also the border between the two sizes of accidental: with digits 10
// high, a sign under 4.025 goes with grace notes and a taller one with full-size notes.
constexpr double SIGN_SHARE = 0.35;      // an accidental is at least this tall
// Rows under a line belong to it while each stands within this many digit heights of the
// one above it (the line's lowest ink for the first): a text placed far below is no verse.
constexpr double BELOW_ROW_REACH = 2.0;
// Counts the candidates visited, not those that fit, so in a very crowded window the ones furthest
// along are not seen. The underline search in Around allows four times as many.
constexpr std::size_t MAX_LOOK = 64;     // candidates looked at per question, whatever the page

// The geometry of one column, kept apart from its content: cols_, digitOf_ and part_.columns share
// one index, so a column added to one must be added to all three.
struct Col {
    PageColumnKind kind;
    double x, right;                      // the digit's, dash's or bar sign's box
    double Mx() const { return (x + right) / 2; }
};

// A small digit tied to a full column. `item` is a position in items_, `column` a position in
// cols_, and `after` tells that it follows its column instead of leading into it. Graces fills
// these and Points reads them again to let arcs end on grace notes.
struct Grace {
    std::size_t item;
    std::size_t column = 0;
    bool after = false;
    PageNote note;
};

// Items sorted by their middle's x, for windows.
class ByX {
public:
    // Keeps a reference to the items, which must outlive this object, but sorts its own copy of
    // the indices. The lists handed in can therefore be in any order.
    ByX(const std::vector<Item>& items, std::vector<std::size_t> indices) : items_(items), order_(std::move(indices)) {
        std::sort(order_.begin(), order_.end(), [&items](std::size_t a, std::size_t b) { return items[a].Mx() < items[b].Mx(); });
    }
    // Visits the items whose middle lies in [lo, hi], both ends included, from left to right. The
    // visitor cannot stop the walk: a `return` in it skips just that one item.
    template <class F>
    void Within(double lo, double hi, F&& visit) const {
        auto it = std::lower_bound(order_.begin(), order_.end(), lo,
                                   [this](std::size_t i, double v) { return items_[i].Mx() < v; });
        for (std::size_t n = 0; it != order_.end() && items_[*it].Mx() <= hi && n < MAX_LOOK; ++it, ++n) visit(*it);
    }

private:
    const std::vector<Item>& items_;
    std::vector<std::size_t> order_;
};

// Good for a single Read, because the result is moved out and the lists are not cleared. Marks and
// runs name items by their position in items_, while the result names them by each item's own
// `index`; Take is the usual place where one becomes the other.
class Reader {
public:
    Reader(const std::vector<Item>& items, const LineInput& input) : items_(items), in_(input) {}

    // The order matters. RestCounts runs before Graces, which could take the small digits of a
    // count for grace notes. Graces runs before Notes, so that its lines are not counted as
    // underlines of full-size notes. Voltas comes after both, since it treats a high line nobody
    // claimed as part of a bracket, and Texts comes last, taking the runs that were not claimed as
    // counts, figures or labels.
    LinePart Read() {
        Measure();
        Sort();
        Columns();
        // The passes below need at least one column: ColumnAt answers 0 and Voltas falls back to
        // cols_.size() - 1, neither of which is a valid index into an empty list.
        if (cols_.empty()) {
            for (std::size_t m : in_.marks) part_.stray.push_back(items_[m].index);
            return std::move(part_);
        }
        RestCounts();
        Graces();
        Notes();
        Arcs();
        Voltas();
        Texts();
        // What no pass claimed is reported, not dropped. The note row needs no loop here, because
        // Columns has already claimed or reported each of its items.
        for (std::size_t m : in_.marks)
            if (!used_[m]) part_.stray.push_back(items_[m].index);
        for (const TextRow* row : in_.rows)
            for (const TextRun& run : row->runs)
                for (std::size_t i : run.items)
                    if (!used_[i]) part_.stray.push_back(items_[i].index);
        return std::move(part_);
    }

private:
    bool Used(std::size_t i) const { return used_[i]; }
    // Does not check whether the item is taken already; callers do. Around relies on this to give
    // one underline to several notes, so the same index can stand in the objects of more than one
    // note.
    void Take(std::size_t i, Objects& objects) {
        used_[i] = true;
        objects.push_back(items_[i].index);
    }

    // Finds the digit height h_ and the row's top top_ as medians over the note digits, so that
    // one odd digit does not shift every window. With an even count the upper middle value is
    // used: heights 10, 10, 11 and 30 give 11. Without a run of note glyphs the row's own box
    // serves, and h_ is kept above zero either way.
    void Measure() {
        std::vector<double> heights, tops;
        for (const TextRun& run : in_.noteRow->runs)
            if (AllNotes(run))
                for (std::size_t i : run.items) {
                    heights.push_back(items_[i].cy);
                    tops.push_back(items_[i].y);
                }
        if (heights.empty()) {
            h_ = std::max(in_.noteRow->height, 1e-9);
            top_ = in_.noteRow->y;
            return;
        }
        std::nth_element(heights.begin(), heights.begin() + static_cast<std::ptrdiff_t>(heights.size() / 2), heights.end());
        std::nth_element(tops.begin(), tops.begin() + static_cast<std::ptrdiff_t>(tops.size() / 2), tops.end());
        h_ = std::max(heights[heights.size() / 2], 1e-9);
        top_ = tops[tops.size() / 2];
    }

    // One other character is enough to rule out the whole run. An empty text passes, as all_of is
    // true of nothing.
    static bool AllNotes(const TextRun& run) {
        return std::ranges::all_of(run.text, [](char16_t c) { return IsNoteGlyph(c); });
    }

    // Sizes the claim tables by the highest item position that the marks, the rows or the note row
    // mention, so that Used and Take can index them without a bounds check. An item outside those
    // three must not be passed to either.
    void Sort() {
        std::size_t most = 0;
        for (std::size_t m : in_.marks) most = std::max(most, m + 1);
        for (const TextRow* row : in_.rows)
            for (const TextRun& run : row->runs)
                for (std::size_t i : run.items) most = std::max(most, i + 1);
        for (const TextRun& run : in_.noteRow->runs)
            for (std::size_t i : run.items) most = std::max(most, i + 1);
        used_.assign(most, false);
        lineRole_.assign(most, 0);
        // Kinds without a list here, such as dashes, bar signs, arcs and brackets, are found by
        // their own passes, which go through in_.marks directly.
        for (std::size_t m : in_.marks) {
            const Item& it = items_[m];
            switch (it.kind) {
            case ItemKind::Dot: dots_.push_back(m); break;
            case ItemKind::Line: lines_.push_back(m); break;
            case ItemKind::Char:
            case ItemKind::Natural: signs_.push_back(m); break;
            default: break;
            }
        }
        // Around finds the underlines by binary search on their left edge, so this order is
        // required. Dots and signs need none, as ByX sorts them itself.
        std::sort(lines_.begin(), lines_.end(), [this](std::size_t a, std::size_t b) { return items_[a].x < items_[b].x; });
    }

    // Gathers digits, dashes and bar signs in one list, sorts it by left edge, then joins bar
    // signs that form one bar while filling the three parallel lists.
    void Columns() {
        struct Found {
            Col col;
            PageColumn column;
            std::size_t item = 0;
        };
        std::vector<Found> found;
        for (const TextRun& run : in_.noteRow->runs) {
            // The run is set aside whole and marked as used, so no later pass can claim it and
            // Read does not have to report it.
            if (!AllNotes(run)) {
                for (std::size_t i : run.items) part_.stray.push_back(items_[i].index), used_[i] = true;
                continue;
            }
            for (std::size_t i : run.items) {
                const Item& d = items_[i];
                Found f{{PageColumnKind::Note, d.x, d.Right()}, {}};
                f.column.note.glyph = d.glyph;
                f.item = i;
                Take(i, f.column.note.objects);
                found.push_back(std::move(f));
            }
        }
        for (std::size_t m : in_.marks) {
            const Item& it = items_[m];
            // The height decides whether a sign belongs to the row. With top_ at 100 and h_ at 10,
            // a dash needs its middle between 102 and 108, while a bar sign, which may be far
            // taller, needs to start above 107 and end below 103.
            if (it.kind == ItemKind::Dash && it.My() > top_ + 0.2 * h_ && it.My() < top_ + 0.8 * h_) {
                Found f{{PageColumnKind::Dash, it.x, it.Right()}, {}};
                f.column.kind = PageColumnKind::Dash;
                Take(m, f.column.note.objects);
                found.push_back(std::move(f));
            } else if (IsBarKind(it.kind) && it.y < top_ + 0.7 * h_ && it.Bottom() > top_ + 0.3 * h_) {
                Found f{{PageColumnKind::Bar, it.x, it.Right()}, {}};
                f.column.kind = PageColumnKind::Bar;
                // Any other bar kind counts as a single bar. Double and RepeatBoth are not read
                // from one sign here: they come from joining two signs below.
                f.column.bar = it.kind == ItemKind::Final         ? BarKind::Final
                               : it.kind == ItemKind::RepeatStart ? BarKind::RepeatStart
                               : it.kind == ItemKind::RepeatEnd   ? BarKind::RepeatEnd
                                                                  : BarKind::Single;
                Take(m, f.column.note.objects);
                found.push_back(std::move(f));
            }
        }
        // The sort is stable, so at equal left edges digits come before marks, and marks keep the
        // order of the input.
        std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.col.x < b.col.x; });
        for (Found& f : found) {
            // Two signs of one bar stand closer than any two columns.
            // Signs that make no bar together are bars side by side.
            if (f.col.kind == PageColumnKind::Bar && !cols_.empty() && cols_.back().kind == PageColumnKind::Bar &&
                f.col.x - cols_.back().x < 0.6 * h_) {
                // Left edges are compared. With h_ at 10, single bars at x 200 and 204 become one
                // double bar; a third at 205 is near enough but makes no pair with a double, so it
                // gets a column of its own.
                PageColumn& bar = part_.columns.back();
                const BarKind next = f.column.bar;
                const bool pair = (bar.bar == BarKind::Single && next == BarKind::Single) ||
                                  (bar.bar == BarKind::RepeatEnd && next == BarKind::RepeatStart);
                if (pair) {
                    bar.bar = bar.bar == BarKind::Single ? BarKind::Double : BarKind::RepeatBoth;
                    bar.note.objects.insert(bar.note.objects.end(), f.column.note.objects.begin(), f.column.note.objects.end());
                    cols_.back().right = std::max(cols_.back().right, f.col.right);
                    continue;
                }
            }
            // The three lists grow together to keep their indices equal. For a dash or a bar
            // f.item is still 0, so digitOf_ means something for note columns alone.
            cols_.push_back(f.col);
            digitOf_.push_back(f.item);
            part_.columns.push_back(std::move(f.column));
        }
    }

    // The column of a kind among `kinds` whose middle is nearest `x` on that side (or any).
    // Columns are in order of x; the search looks a bounded way either side.
    std::optional<std::size_t> Nearest(double x, bool notes, int side) const {
        // Splits the columns at the first middle that is not left of `x`, then walks outwards from
        // there past those that do not fit. Bars never fit; dashes do unless `notes` is set. The
        // answer is empty when nothing fits within MAX_LOOK columns of the split.
        const auto at = std::lower_bound(cols_.begin(), cols_.end(), x, [](const Col& c, double v) { return c.Mx() < v; });
        const auto split = static_cast<std::size_t>(at - cols_.begin());
        const auto fits = [&](std::size_t c) {
            return cols_[c].kind != PageColumnKind::Bar && (!notes || cols_[c].kind == PageColumnKind::Note);
        };
        std::optional<std::size_t> left, right;
        for (std::size_t c = split, n = 0; c-- > 0 && n < MAX_LOOK; ++n)
            if (fits(c)) {
                left = c;
                break;
            }
        for (std::size_t c = split, n = 0; c < cols_.size() && n < MAX_LOOK; ++c, ++n)
            if (fits(c)) {
                right = c;
                break;
            }
        if (side < 0) return left;
        if (side > 0) return right;
        if (!left) return right;
        if (!right) return left;
        // A tie goes to the left: with middles at 100 and 120, an x of 110 gives the first and 111
        // the second.
        return x - cols_[*left].Mx() <= cols_[*right].Mx() - x ? left : right;
    }

    // The last column, bars included, whose middle is at or before `x`. A place left of every
    // middle gives column 0, so callers must still check the kind and the distance, and the list
    // must not be empty.
    std::size_t ColumnAt(double x) const {
        auto it = std::upper_bound(cols_.begin(), cols_.end(), x, [](double v, const Col& c) { return v < c.Mx(); });
        return it == cols_.begin() ? 0 : static_cast<std::size_t>(it - cols_.begin()) - 1;
    }

    // Takes its two places in either order and counts a bar whose middle lies strictly between
    // them.
    bool BarBetween(double a, double b) const {
        auto it = std::upper_bound(cols_.begin(), cols_.end(), std::min(a, b), [](double v, const Col& c) { return v < c.Mx(); });
        for (std::size_t n = 0; it != cols_.end() && it->Mx() < std::max(a, b) && n < MAX_LOOK; ++it, ++n)
            if (it->kind == PageColumnKind::Bar) return true;
        return false;
    }

    // Octave dots over and under a digit box, underlines under it, its accidental before it.
    void Around(const Item& d, double rowTop, double height, PageNote& note, bool small) {
        const ByX dots(items_, dots_);
        int up = 0, down = 0;
        dots.Within(d.x - SIDE * height, d.Right() + SIDE * height, [&](std::size_t i) {
            const Item& dot = items_[i];
            if (Used(i)) return;
            // A dot serves one digit, since claimed dots are skipped. Ups and downs are counted
            // apart and set against each other afterwards, so one above and one below leave the
            // octave at 0 while both are claimed.
            if (dot.My() < d.y + 0.15 * d.cy && dot.My() > d.y - UP_REACH * height) ++up, Take(i, note.objects);
            else if (dot.My() > d.y + DOWN_FROM * d.cy && dot.My() < d.y + DOWN_REACH * d.cy) ++down, Take(i, note.objects);
        });
        note.octave = std::clamp(up - down, -3, 3);
        const double mx = d.Mx();
        // An underline is every note's it passes under: one per note or one per group. The
        // lines that start nearest before the digit's middle are looked at first.
        const std::uint8_t role = small ? 2 : 1;
        // A line passes under a digit if it starts at or before the digit's middle and ends at or
        // after it. The walk goes back from the last line that starts in time; a line that ends
        // too early is passed over without stopping the walk, as a longer one may have started
        // before it.
        const auto after = std::upper_bound(lines_.begin(), lines_.end(), mx,
                                            [this](double v, std::size_t i) { return v < items_[i].x; });
        std::size_t looked = 0;
        for (auto it = after; it != lines_.begin() && looked < 4 * MAX_LOOK; ++looked) {
            const std::size_t i = *--it;
            const Item& line = items_[i];
            // A claimed line still counts if the same kind of note claimed it, which is how one
            // line under a group gives a level to each of its notes. The role keeps a grace note's
            // line from adding a level to a full-size note, and the reverse.
            if ((Used(i) && lineRole_[i] != role) || line.Right() < mx || line.cy > 0.5 * height) continue;
            // A grace note's lines stay above the underlines of the notes around it.
            const double from = small ? 0.8 : 0.7, to = small ? 1.7 : 2.0;
            if (line.My() > d.y + from * d.cy && line.My() < d.y + to * d.cy) {
                ++note.levels;
                lineRole_[i] = role;
                Take(i, note.objects);
            }
        }
        note.levels = std::min(note.levels, 5);
        const ByX signs(items_, signs_);
        std::optional<std::size_t> sign;
        signs.Within(d.x - 1.5 * height, d.x + 0.2 * height, [&](std::size_t i) {
            const Item& s = items_[i];
            if (Used(i) || (s.kind == ItemKind::Char && !IsSignGlyph(s.glyph))) return;
            if (s.Right() < d.x - SIGN_REACH * d.cy || s.Right() > d.x + 0.2 * d.cy) return;
            if (s.My() < rowTop - 0.2 * height || s.My() > rowTop + height) return;
            // Signs are measured against the row's h_ even when the digit is a grace note, so that
            // each sign is either small or full-size for every digit of the line.
            const bool smallSign = s.cy < SIGN_SHARE * h_ * 1.15;
            if (smallSign != small) return;
            // Of several signs that fit, the one reaching furthest right, and so closest to the
            // digit, wins. It is claimed after the search, so the others remain free.
            if (!sign || s.Right() > items_[*sign].Right()) sign = i;
        });
        if (sign) {
            const Item& s = items_[*sign];
            // A sign glyph other than U+266F is read as a flat, so a further kind of sign accepted
            // by IsSignGlyph would need its own case here.
            note.accidental = s.kind == ItemKind::Natural ? Accidental::Natural
                              : s.glyph == u'\u266F'      ? Accidental::Sharp
                                                          : Accidental::Flat;
            Take(*sign, note.objects);
        }
    }

    // Where a note's ink starts, its accidental's included.
    double InkLeft(std::size_t c) const {
        // Measures without claiming and without asking whether a sign is used. Graces calls this
        // before Notes has given the full-size signs to their digits.
        double left = cols_[c].x;
        const ByX signs(items_, signs_);
        signs.Within(cols_[c].x - h_, cols_[c].x, [&](std::size_t i) {
            const Item& sign = items_[i];
            if (sign.cy >= SIGN_SHARE * h_ * 1.15 && sign.Right() > cols_[c].x - SIGN_REACH * h_) left = std::min(left, sign.x);
        });
        return left;
    }
    // Where a note's ink ends, its augmentation dots included.
    double InkRight(std::size_t c) const {
        double right = cols_[c].right;
        const ByX dots(items_, dots_);
        dots.Within(cols_[c].right - 0.1 * h_, cols_[c].right + AUG_REACH * h_, [&](std::size_t i) {
            const Item& dot = items_[i];
            if (dot.My() > top_ + MIDDLE_FROM * h_ && dot.My() < top_ + MIDDLE_TO * h_ && dot.cy >= SIGN_SHARE * h_)
                right = std::max(right, dot.Right());
        });
        return right;
    }
    // Where a grace note's ink starts, its accidental's included.
    double SmallInkLeft(const Item& g) const {
        double left = g.x;
        const ByX signs(items_, signs_);
        signs.Within(g.x - g.cy, g.x, [&](std::size_t i) {
            const Item& sign = items_[i];
            if (sign.cy < SIGN_SHARE * h_ * 1.15 && sign.Right() > g.x - 0.3 * g.cy) left = std::min(left, sign.x);
        });
        return left;
    }

    // The room between two small digits that is not an accidental's.
    double GraceGap(const Item& left, const Item& right) const {
        // Takes the widths of small signs off the distance. If one digit ends at 50, the next
        // starts at 56 and a sign 5 wide stands between, the gap is 1, and digits 6 high still
        // make one group. The result can be negative.
        double gap = right.x - left.Right();
        const ByX signs(items_, signs_);
        signs.Within(left.Right(), right.x, [&](std::size_t i) {
            if (items_[i].cy < SIGN_SHARE * h_ * 1.15) gap -= items_[i].cx;
        });
        return gap;
    }

    // Grace notes side by side go together, to the note after them or the one before.
    // A multi-bar rest is a "0" with its count over it, in smaller digits; any digits, as
    // the count may hold 8 and 9.
    void RestCounts() {
        // Looks for short runs of plain digits in small rows and gives each to the nearest note
        // column if that reads "0". The limit of four characters keeps the count at 9999 or less,
        // so the sum cannot overflow. Each run needs at least one item, as its first stands for
        // the whole run when asking whether it is used.
        for (const TextRow* row : in_.rows) {
            if (row->height > SMALL_SHARE * h_) continue;
            for (const TextRun& run : row->runs) {
                if (run.text.size() > 4 || Used(run.items.front()) ||
                    !std::ranges::all_of(run.text, [](char16_t c) { return c >= u'0' && c <= u'9'; }))
                    continue;
                const auto c = Nearest(run.Mx(), true, 0);
                if (!c || part_.columns[*c].note.glyph != u'0') continue;
                const Item& digit = items_[digitOf_[*c]];
                const double bottom = run.y + run.height;
                // The count must be centred on the zero to within half its width, and its foot
                // must be near the zero's top: for a zero at y 100 and 10 high, between 97 and
                // 105.
                if (std::abs(run.Mx() - digit.Mx()) > 0.5 * digit.cx || bottom > digit.y + 0.5 * digit.cy ||
                    bottom < digit.y - 0.3 * digit.cy)
                    continue;
                int count = 0;
                for (char16_t d : run.text) count = count * 10 + (d - u'0');
                // A lone 0 or 1 is no count of bars, so it stays unclaimed for the later passes.
                // An empty text ends here too, with a count of 0.
                if (count < 2) continue;
                PageColumn& column = part_.columns[*c];
                column.restBars = count;
                for (std::size_t i : run.items) Take(i, column.textObjects);
            }
        }
    }

    // Collects the small digits level with the row, splits them into groups, ties each group as a
    // whole to one column, and then reads the octave dots, lines and signs of each digit.
    void Graces() {
        std::vector<std::size_t> smalls;
        for (const TextRow* row : in_.rows) {
            if (row->height > SMALL_SHARE * h_ || row->My() < top_ - 0.3 * h_ || row->My() > top_ + h_) continue;
            for (const TextRun& run : row->runs)
                if (AllNotes(run) && !Used(run.items.front())) smalls.insert(smalls.end(), run.items.begin(), run.items.end());
        }
        std::sort(smalls.begin(), smalls.end(), [this](std::size_t a, std::size_t b) { return items_[a].x < items_[b].x; });
        for (std::size_t first = 0; first < smalls.size();) {
            std::size_t end = first + 1;
            // A group goes on while the next digit stands closer than a fifth of its own height
            // and no bar comes between.
            while (end < smalls.size() && GraceGap(items_[smalls[end - 1]], items_[smalls[end]]) < 0.2 * items_[smalls[end]].cy &&
                   !BarBetween(items_[smalls[end - 1]].Mx(), items_[smalls[end]].Mx()))
                ++end;
            const Item& left = items_[smalls[first]];
            const Item& right = items_[smalls[end - 1]];
            // The names tell where the group stands, not where the column is: `before` is the next
            // note to the right, which the group would lead into, and `after` is the nearest note
            // or dash to the left, which it would follow.
            const auto before = Nearest(right.Mx(), true, +1), after = Nearest(left.Mx(), false, -1);
            if (before || after) {
                const double gapBefore = before ? InkLeft(*before) - right.Right() : 1e300;
                const double gapAfter = after ? SmallInkLeft(left) - InkRight(*after) : 1e300;
                // The smaller gap wins and a tie leads into the next note. A bar on one side
                // overrules the gaps: with 3 to the right and 2 to the left the group follows its
                // left neighbour, unless a bar stands between those two. With bars on both sides
                // the second check decides and the group leads into the next note.
                bool toAfter = gapAfter < gapBefore;
                if (before && after && BarBetween(right.Mx(), cols_[*before].Mx())) toAfter = true;
                if (before && after && BarBetween(left.Mx(), cols_[*after].Mx())) toAfter = false;
                const bool isAfter = toAfter ? after.has_value() : !before.has_value();
                for (std::size_t k = first; k < end; ++k) {
                    Grace grace{smalls[k], isAfter ? *after : *before, isAfter, {}};
                    grace.note.glyph = items_[smalls[k]].glyph;
                    Take(smalls[k], grace.note.objects);
                    graces_.push_back(std::move(grace));
                }
            }
            first = end;
        }
        // Points numbers the grace notes of a column in this order, and they are pushed to
        // `before` and `after` in the same order below. Both must stay alike, or arcs would name
        // the wrong grace note.
        std::stable_sort(graces_.begin(), graces_.end(), [this](const Grace& a, const Grace& b) { return items_[a.item].x < items_[b.item].x; });
        for (Grace& g : graces_) {
            const Item& d = items_[g.item];
            Around(d, d.y, d.cy, g.note, true);
            // A grace note has at least one level, even when no line was found under it.
            g.note.levels = std::max(g.note.levels, 1);
            PageColumn& column = part_.columns[g.column];
            (g.after ? column.after : column.before).push_back(g.note);
        }
    }

    void Notes() {
        const ByX dots(items_, dots_);
        for (std::size_t c = 0; c < cols_.size(); ++c) {
            if (cols_[c].kind != PageColumnKind::Note) continue;
            PageColumn& column = part_.columns[c];
            const Item& d = items_[digitOf_[c]];
            // Full-size digits pass the row's top and height, so their accidentals are judged by
            // the row; a grace note passes its own box.
            Around(d, top_, h_, column.note, false);
            // The search for augmentation dots stops at the next column's left edge, so that a dot
            // beyond it is not given to this note. The last column has just AUG_REACH to limit it.
            const double limit = c + 1 < cols_.size() ? cols_[c + 1].x : d.Right() + AUG_REACH * h_;
            dots.Within(d.Right() - 0.1 * h_, std::min(limit, d.Right() + AUG_REACH * h_), [&](std::size_t i) {
                const Item& dot = items_[i];
                if (Used(i) || dot.My() < top_ + MIDDLE_FROM * h_ || dot.My() > top_ + MIDDLE_TO * h_) return;
                if (column.note.dots < 3) ++column.note.dots, Take(i, column.note.objects);
            });
        }
        for (std::size_t m : in_.marks) {
            const Item& it = items_[m];
            if (Used(m)) continue;
            if (it.kind == ItemKind::Hold && it.My() < top_ + 0.3 * h_) {
                // ColumnAt looks leftwards, so the place is moved right by 0.3 of a digit height
                // to catch a sign standing a little before its digit. With h_ at 10 and a digit
                // centred at 100, a sign centred at 98 is looked up at 101 and finds it; without
                // the shift it would get the column before.
                const std::size_t c = ColumnAt(it.Mx() + 0.3 * h_);
                if (cols_[c].kind == PageColumnKind::Note && std::abs(cols_[c].Mx() - it.Mx()) < 0.6 * h_) {
                    part_.columns[c].fermata = true;
                    Take(m, part_.columns[c].note.objects);
                }
            } else if (it.kind == ItemKind::Breath) {
                // Bars are passed over, so a breath mark just after a bar line goes to the last
                // note or dash before that bar.
                if (const auto c = Nearest(it.x, false, -1)) {
                    part_.columns[*c].breath = true;
                    Take(m, part_.columns[*c].note.objects);
                }
            }
        }
    }

    // Where an arc's end at `x` stands: the nearest digit's or grace note's ink.
    struct Point {
        double x;
        ArcEnd end;
    };
    std::vector<Point> Points(bool withGraces) const {
        std::vector<Point> points;
        for (std::size_t c = 0; c < cols_.size(); ++c)
            if (cols_[c].kind == PageColumnKind::Note) points.push_back({cols_[c].x + 0.544 * (cols_[c].right - cols_[c].x), {c, -1}});
        if (withGraces) {
            std::vector<std::size_t> seenBefore(cols_.size(), 0), seenAfter(cols_.size(), 0);
            for (const Grace& g : graces_) {
                const Item& d = items_[g.item];
                // One number tells which part of the column an arc ends on: -1 is the digit
                // itself, 0 and up a grace note before it, -2 and down one after it. The second
                // grace note after a digit has k = 1 and so gets -3.
                const auto k = static_cast<std::int64_t>(g.after ? seenAfter[g.column]++ : seenBefore[g.column]++);
                points.push_back({d.x + 0.55 * d.cx, {g.column, g.after ? -2 - k : k}});
            }
        }
        std::sort(points.begin(), points.end(), [](const Point& a, const Point& b) { return a.x < b.x; });
        return points;
    }
    // Needs the points sorted by x. A tie goes to the right, unlike in Nearest: between points at
    // 10 and 20, an x of 15 gives 20. Beyond the last point the last one is used.
    static std::optional<std::size_t> NearestPoint(const std::vector<Point>& points, double x) {
        if (points.empty()) return std::nullopt;
        auto it = std::lower_bound(points.begin(), points.end(), x, [](const Point& p, double v) { return p.x < v; });
        std::size_t i = static_cast<std::size_t>(it - points.begin());
        if (i == points.size()) return i - 1;
        if (i > 0 && x - points[i - 1].x < points[i].x - x) return i - 1;
        return i;
    }

    // Pairs each arc over the row with a figure, if one stands by it, and moves its ends to the
    // nearest notes. A figure makes the arc a tuplet; without one it is a slur.
    void Arcs() {
        const std::vector<Point> all = Points(true), digits = Points(false);
        for (const TextRow* row : in_.rows)
            if (row->height <= SMALL_SHARE * h_ && row->My() < top_ - 0.3 * h_)
                for (std::size_t r = 0; r < row->runs.size(); ++r)
                    if (AllNotes(row->runs[r])) figureRuns_.push_back(&row->runs[r]);
        std::vector<std::size_t> arcs;
        for (std::size_t m : in_.marks)
            if (IsArcKind(items_[m].kind) && items_[m].My() < top_ + 0.2 * h_) arcs.push_back(m);
        // The arcs are taken from left to right, and a figure goes to the first arc that it fits.
        std::sort(arcs.begin(), arcs.end(), [this](std::size_t a, std::size_t b) { return items_[a].x < items_[b].x; });
        for (std::size_t m : arcs) {
            const Item& arc = items_[m];
            Objects objects;
            Take(m, objects);
            int number = 0;
            for (const TextRun* run : figureRuns_) {
                if (Used(run->items.front()) || run->Mx() < arc.x || run->Mx() > arc.Right()) continue;
                // The figure's foot may stand up to 0.2 of a digit height below the arc's middle
                // and up to one digit height above its top. For an arc from y 80 to 86 with h_ at
                // 10, that is between 70 and 85.
                if (run->y + run->height > arc.My() + 0.2 * h_ || run->y + run->height < arc.y - h_) continue;
                for (char16_t c : run->text) number = std::min(number * 10 + (c - u'0'), 99);
                for (std::size_t i : run->items) Take(i, objects);
                break;
            }
            // A tuplet's ends are full-size digits, so that a grace note near its edge does not
            // become its first or last note; a slur may end on either.
            const std::vector<Point>& points = number > 0 ? digits : all;
            auto a = NearestPoint(points, arc.x), b = NearestPoint(points, arc.Right());
            if (!a || !b) {
                // The arc and its figure are marked as used by now, so Read would pass over them;
                // they have to be reported here.
                part_.stray.insert(part_.stray.end(), objects.begin(), objects.end());
                continue;
            }
            if (arc.kind == ItemKind::Arc && *a == *b && number == 0) {
                // Widened because its notes stand close: its notes are either side of its middle.
                const double middle = arc.Mx();
                // The nearest point is found first and then paired with its neighbour across the
                // middle. With points at 100 and 104 and an arc from 99 to 101, both ends first
                // fall on 100, and the pair becomes 100 and 104. With a single point both ends
                // stay on it.
                const auto left = NearestPoint(points, middle);
                if (left && points[*left].x > middle && *left > 0) a = *left - 1, b = *left;
                else if (left && *left + 1 < points.size()) a = *left, b = *left + 1;
            }
            switch (arc.kind) {
            case ItemKind::Arc:
                part_.spans.push_back({number > 0 ? PageSpanKind::Tuplet : PageSpanKind::Slur, points[*a].end, points[*b].end, number, {}, objects});
                break;
            // Half an arc has one end in this line, so just that end is kept: the left one in
            // `starts`, the right one in `ends`.
            case ItemKind::ArcLeft: part_.starts.push_back({points[*a].end, number, objects}); break;
            default: part_.ends.push_back({points[*b].end, number, objects}); break;
            }
        }
    }

    void Voltas() {
        for (std::size_t m : in_.marks) {
            const Item& it = items_[m];
            const bool start = it.kind == ItemKind::Volta || it.kind == ItemKind::VoltaWhole;
            // A high line that no note claimed counts as a stretch of bracket that neither starts
            // nor ends here, as when an ending runs over several lines.
            const bool rest = it.kind == ItemKind::VoltaTail || (it.kind == ItemKind::Line && !Used(m) && it.My() < top_ - 0.3 * h_);
            if (Used(m) || (!start && !rest)) continue;
            VoltaPart part;
            part.starts = start;
            part.ends = it.kind == ItemKind::VoltaWhole || it.kind == ItemKind::VoltaTail;
            Take(m, part.objects);
            // The bracket covers the columns from the first whose middle is at or right of its
            // left end to the last whose left edge it reaches. For a bracket from 100 to 200, a
            // digit from 95 to 105 is in, and so is one starting at 195. A bracket beyond all
            // columns is held to the last one.
            const auto first = std::find_if(cols_.begin(), cols_.end(), [&](const Col& c) { return c.Mx() >= it.x; });
            std::size_t last = 0;
            for (std::size_t c = 0; c < cols_.size(); ++c)
                if (cols_[c].x <= it.Right()) last = c;
            part.first = first == cols_.end() ? cols_.size() - 1 : static_cast<std::size_t>(first - cols_.begin());
            part.last = std::max(last, part.first);
            // The label hangs from the bracket's line, at its start.
            const TextRun* label = nullptr;
            if (start)
                for (const TextRow* row : in_.rows)
                    for (const TextRun& run : row->runs) {
                        if (Used(run.items.front()) || run.x < it.x - 0.1 * h_ || run.x > it.Right()) continue;
                        if (run.y < it.y - 0.2 * h_ || run.y > it.My() + 0.35 * h_) continue;
                        // If several runs fit, the highest is the label.
                        if (label == nullptr || run.y < label->y) label = &run;
                    }
            if (label != nullptr) {
                part.label = label->text;
                for (std::size_t i : label->items) Take(i, part.objects);
            }
            part_.voltas.push_back(std::move(part));
        }
        std::sort(part_.voltas.begin(), part_.voltas.end(), [](const VoltaPart& a, const VoltaPart& b) { return a.first < b.first; });
    }

    // Gives column 0 if no note is within reach, and that column may be a bar or a dash.
    std::size_t NoteColumnNear(double x) const { return Nearest(x, true, 0).value_or(0); }

    // Deals out the remaining texts: rows over the digits become chords, jump texts or notes'
    // texts, and rows under them become small texts or verses. Rows in between are left to be
    // reported as stray.
    void Texts() {
        std::vector<const TextRow*> above, below;
        for (const TextRow* row : in_.rows) {
            // Rows already used up, such as tuplet figures, must go first: the number of rows
            // above decides below how chords are told from other texts.
            if (std::ranges::all_of(row->runs, [this](const TextRun& run) { return Used(run.items.front()); })) continue;
            if (row->bottom <= top_ + 0.3 * h_) above.push_back(row);
            else if (row->y >= top_ + 0.7 * h_) below.push_back(row);
        }
        const bool anyNote = std::ranges::any_of(cols_, [](const Col& c) { return c.kind == PageColumnKind::Note; });
        for (std::size_t r = 0; r < above.size(); ++r) {
            // The last row is taken for the lowest, so in_.rows has to come from top to bottom.
            const bool lowest = above.size() >= 2 && r + 1 == above.size();
            for (const TextRun& run : above[r]->runs) {
                if (Used(run.items.front())) continue;
                const bool change = !ParseAboveText(run.text).changes.empty();
                const std::size_t space = std::min(run.text.find(u' '), run.text.size());
                // The chord names stand nearest the notes, the band of texts over them: of
                // several rows the lowest holds the chords, of one each text says what it is.
                const bool chordName = !change && ParseChordSymbol(std::u16string_view(run.text).substr(0, space)).root != 0;
                // In the lowest of several rows every text but a change is a chord, even one that
                // does not parse as a chord name. In a single row the first word must parse, so
                // "Am rit." would be judged by "Am".
                const bool chord = above.size() >= 2 ? lowest && !change : chordName;
                if (chord) {
                    PageColumn& column = part_.columns[ChordColumn(run.x)];
                    column.chords.push_back(run.text);
                    for (std::size_t i : run.items) Take(i, column.textObjects);
                } else if (const auto bar = IsBarJumpText(run.text) ? BarEndingNear(run.right) : std::nullopt) {
                    PageColumn& column = part_.columns[*bar];
                    if (!column.above.empty()) column.above += u' ';
                    column.above += run.text;
                    for (std::size_t i : run.items) Take(i, column.textObjects);
                } else if (anyNote) {
                    PageColumn& column = part_.columns[NoteColumnNear(run.x)];
                    if (!column.above.empty()) column.above += u' ';
                    column.above += run.text;
                    for (std::size_t i : run.items) Take(i, column.textObjects);
                }
            }
        }
        // Without a note there is nothing to hang texts below on; they stay unclaimed and Read
        // reports them.
        if (!anyNote) return;
        // Owns the rows that `below` points to after the next call, so it must live, unchanged, as
        // long as `below` is in use.
        std::vector<TextRow> joined;
        below = JoinHyphenRows(below, joined);
        KeepNearRows(below);
        std::size_t first = 0;
        // A first row clearly smaller than the next holds short texts for single notes and is no
        // verse: heights 8 and 10 pass, as 8 is under 8.5, but 9 and 10 make two verses. A lone
        // row is compared with the digit height.
        if (!below.empty() && below[0]->height < 0.85 * (below.size() >= 2 ? below[1]->height : h_)) {
            for (const TextRun& run : below[0]->runs) {
                if (Used(run.items.front())) continue;
                PageColumn& column = part_.columns[NoteColumnNear(run.x)];
                column.below += run.text;
                for (std::size_t i : run.items) Take(i, column.textObjects);
            }
            first = 1;
        }
        // Verses are numbered by the song reader, from where their rows stand under the
        // line's lowest ink.
        double ink = top_ + h_;
        for (std::size_t m : in_.marks)
            if (Used(m)) ink = std::max(ink, items_[m].Bottom());
        if (first == 1) ink = std::max(ink, below[0]->bottom);
        for (std::size_t r = first; r < below.size(); ++r) {
            part_.lyricRows.push_back({below[r]->y - ink, below[r]->height, {}, 0, {}, {}, {}});
            Verse(*below[r], part_.lyricRows.back());
        }
        // Runs after the lowest ink is measured: an extender line claimed earlier would count as
        // ink of the line and change the distance of each lyric row from it.
        ExtenderLines(std::span(below).subspan(first));
    }

    // The rows under the line up to the first that stands too far below the one above it.
    void KeepNearRows(std::vector<const TextRow*>& below) const {
        std::sort(below.begin(), below.end(), [](const TextRow* a, const TextRow* b) { return a->y < b->y; });
        double reach = top_ + h_;
        for (std::size_t m : in_.marks)
            if (Used(m)) reach = std::max(reach, items_[m].Bottom());
        for (std::size_t r = 0; r < below.size(); ++r) {
            // Each kept row moves the limit down, so verses hold on to one another. With h_ at 10
            // and ink down to 120, rows at 135 to 145 and 160 to 170 stay, and one at 200 is cut
            // along with all below it, being 30 from the last.
            if (below[r]->y - reach > BELOW_ROW_REACH * h_) {
                below.resize(r);
                return;
            }
            reach = std::max(reach, below[r]->bottom);
        }
    }

    // The bar line a jump text ends at: the one whose signs end nearest `right`, within
    // about a digit.
    std::optional<std::size_t> BarEndingNear(double right) const {
        if (cols_.empty()) return std::nullopt;
        const std::size_t at = ColumnAt(right);
        const std::size_t from = at > MAX_LOOK ? at - MAX_LOOK : 0, to = std::min(cols_.size(), at + MAX_LOOK);
        std::optional<std::size_t> best;
        for (std::size_t c = from; c < to; ++c) {
            // Right edges are compared, as such a text is set to end at its bar. A distance of
            // exactly one digit height still counts, and of two equally near bars the left one is
            // kept.
            const double off = std::abs(cols_[c].right - right);
            if (cols_[c].kind == PageColumnKind::Bar && off <= h_ && (!best || off < std::abs(cols_[*best].right - right)))
                best = c;
        }
        return best;
    }

    // An extender line runs at the foot of its lyric row from the syllable it holds: it
    // is that syllable's note's.
    void ExtenderLines(std::span<const TextRow* const> rows) {
        // Takes the unclaimed flat lines that lie within a lyric row or up to 0.4 of its height
        // below it, and gives each to the note nearest its left end, where the held syllable
        // stands.
        for (std::size_t m : lines_) {
            const Item& line = items_[m];
            if (Used(m) || line.cy > line.cx) continue;
            const bool inRow = std::ranges::any_of(rows, [&](const TextRow* row) {
                return line.My() >= row->y && line.My() <= row->bottom + 0.4 * row->height;
            });
            if (inRow) Take(m, part_.columns[NoteColumnNear(line.x)].textObjects);
        }
    }

    // Hyphens stand lower and smaller than the syllables between them, so that they may
    // make a row of their own: such a row goes with the lyric row it stands in.
    static std::vector<const TextRow*> JoinHyphenRows(const std::vector<const TextRow*>& rows, std::vector<TextRow>& joined) {
        const auto hyphens = [](const TextRow& row) {
            return std::ranges::all_of(row.runs, [](const TextRun& run) {
                return std::ranges::all_of(run.text, [](char16_t c) { return c == u'-'; });
            });
        };
        std::vector<const TextRow*> kept;
        // Holds for each row the row it is merged into; rows.size() means that it stays a row of
        // its own, as a row of hyphens does when no lyric row is near.
        std::vector<std::size_t> into(rows.size(), rows.size());
        for (std::size_t r = 0; r < rows.size(); ++r) {
            if (!hyphens(*rows[r])) continue;
            std::optional<std::size_t> best;
            for (std::size_t k = 0; k < rows.size(); ++k) {
                if (k == r || hyphens(*rows[k])) continue;
                const double off = std::abs(rows[k]->My() - rows[r]->My());
                // The middles must be closer than 0.6 of the lyric row's height: for a row 10 high
                // centred at 150, hyphens centred at 154 join and those at 157 do not.
                if (off < 0.6 * rows[k]->height && (!best || off < std::abs(rows[*best]->My() - rows[r]->My()))) best = k;
            }
            if (best) into[r] = *best;
        }
        joined.reserve(rows.size());
        for (std::size_t k = 0; k < rows.size(); ++k) {
            if (into[k] != rows.size()) continue;
            TextRow row = *rows[k];
            for (std::size_t r = 0; r < rows.size(); ++r)
                if (into[r] == k) row.runs.insert(row.runs.end(), rows[r]->runs.begin(), rows[r]->runs.end());
            // Verse reads the runs from left to right and needs each hyphen after its syllable.
            // The merged row keeps the lyric row's own box, so hyphens do not change its distance
            // or height.
            std::sort(row.runs.begin(), row.runs.end(), [](const TextRun& a, const TextRun& b) { return a.x < b.x; });
            joined.push_back(std::move(row));
        }
        // The pointers are taken once `joined` has its final size, since a later push could move
        // the rows.
        for (const TextRow& row : joined) kept.push_back(&row);
        return kept;
    }

    // The last note or dash starting no more than 0.3 of a digit height right of the chord's
    // start. Dashes count, as the chord can change while a note is held. With h_ at 10, a chord at
    // 98 goes to a column at 100. A chord before every column goes to column 0.
    std::size_t ChordColumn(double x) const {
        std::size_t best = 0;
        for (std::size_t c = 0; c < cols_.size(); ++c)
            if (cols_[c].kind != PageColumnKind::Bar && cols_[c].x <= x + 0.3 * h_) best = c;
        return best;
    }

    // Accepts one to three digits or opening brackets followed by a closing mark, such as "1." or
    // "(2)"; a bare "1" is too short and could be a syllable.
    static bool LooksLikeLabel(std::u16string_view text) {
        if (text.size() < 2 || text.size() > 4) return false;
        const char16_t last = text.back();
        if (last != u'.' && last != u'\u3001' && last != u')') return false;
        return std::all_of(text.begin(), text.end() - 1, [](char16_t c) { return (c >= u'0' && c <= u'9') || c == u'('; });
    }

    // A lyric row's runs, cut at hyphens, which stand between syllables with little room.
    std::vector<TextRun> Pieces(const TextRow& row) const {
        // Rebuilds the runs from their items, with a new piece wherever hyphens begin or end:
        // "la-la" becomes "la", "-" and "la". Each run also starts a new piece, so no piece is
        // empty, which Verse relies on when it looks at a first item.
        std::vector<TextRun> pieces;
        for (const TextRun& run : row.runs) {
            bool hyphen = false;
            for (std::size_t k = 0; k < run.items.size(); ++k) {
                const Item& c = items_[run.items[k]];
                const bool isHyphen = c.glyph == u'-';
                if (k == 0 || isHyphen != hyphen) {
                    pieces.push_back({});
                    pieces.back().x = c.x;
                    pieces.back().y = c.y;
                    pieces.back().height = c.cy;
                }
                hyphen = isHyphen;
                pieces.back().text += c.glyph;
                pieces.back().items.push_back(run.items[k]);
                pieces.back().right = c.Right();
            }
        }
        return pieces;
    }

    // Walks the pieces from left to right and gives each syllable to the note nearest its middle,
    // remembering the last one so that a hyphen can be tied to it.
    void Verse(const TextRow& lyricRow, LyricRow& out) {
        std::optional<std::size_t> lastColumn;
        const std::vector<TextRun> pieces = Pieces(lyricRow);
        const struct {
            const std::vector<TextRun>& runs;
        } row{pieces};
        for (std::size_t r = 0; r < row.runs.size(); ++r) {
            const TextRun& run = row.runs[r];
            if (Used(run.items.front())) continue;
            if (std::ranges::all_of(run.text, [](char16_t c) { return c == u'-'; })) {
                // The word goes on after the syllable before it (at a line's end, on the next line).
                const std::size_t c = lastColumn.value_or(NoteColumnNear(run.Mx()));
                // Several hyphens after one syllable are noted once. A hyphen before any syllable
                // is claimed for the nearest note but not listed, since there is no word for it to
                // carry on.
                if (lastColumn && (out.hyphens.empty() || out.hyphens.back() != c)) out.hyphens.push_back(c);
                for (std::size_t i : run.items) Take(i, part_.columns[c].textObjects);
                continue;
            }
            const std::size_t c = NoteColumnNear(run.x + (run.right - run.x) / 2);
            PageColumn& column = part_.columns[c];
            // A label stands close before the verse's first syllable ("2." as a person writes it).
            const bool label = r + 1 < row.runs.size() && !lastColumn && out.label.empty() &&
                               row.runs[r + 1].text != u"-" &&
                               (row.runs[r + 1].x - run.right < 0.2 * h_ || LooksLikeLabel(run.text));
            if (label) {
                out.label = run.text;
                out.labelColumn = c;
            } else if (!out.syllables.empty() && out.syllables.back().first == c) {
                // Two pieces that fall on the same note are joined without a space into one
                // syllable, so no note is listed twice in a row.
                out.syllables.back().second += run.text;
            } else {
                out.syllables.emplace_back(c, run.text);
                lastColumn = c;
            }
            for (std::size_t i : run.items) Take(i, column.textObjects);
        }
    }

    const std::vector<Item>& items_;
    const LineInput& in_;
    double h_ = 0.025, top_ = 0;
    // Indexed by position in items_, like lineRole_.
    std::vector<bool> used_;
    std::vector<std::uint8_t> lineRole_;   // 1 a note's underline, 2 a grace note's
    std::vector<std::size_t> dots_, lines_, signs_, digitOf_;
    std::vector<Col> cols_;
    std::vector<Grace> graces_;
    std::vector<const TextRun*> figureRuns_;
    LinePart part_;
};

}  // namespace

// Each line gets a fresh Reader, so no claims or columns carry over from one line to the next.
LinePart ReadLine(const std::vector<Item>& items, const LineInput& input) { return Reader(items, input).Read(); }

}  // namespace tonvela::readback
