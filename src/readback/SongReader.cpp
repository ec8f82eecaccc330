/*
 * Reads songs back from a flat list of page objects. Characters are grouped into text rows; note
 * rows, header rows and lines of bars alone become anchors, sorted down the page, and the
 * remaining rows and marks are shared out among them. Walking the anchors in order then starts a
 * song at a header and appends a line at a note row, with slurs and endings carried from line to
 * line in openStarts_ and openVolta_. Finish builds the melodies and reports objects that found no
 * place and bars of the wrong length.
 */
#include "readback/SongReader.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "melody/MelodyRules.h"
#include "melody/Diagnostic.h"
#include "melody/Fraction.h"
#include "melody/GuitarChords.h"
#include "melody/Transposition.h"
#include "readback/LineReader.h"
#include "readback/PageItems.h"
#include "readback/PageSong.h"
#include "readback/PageTexts.h"
#include "readback/TextRows.h"

namespace tonvela::readback {

using namespace melody;

namespace {

constexpr std::u16string_view LYRICIST = u"作词：";
constexpr std::u16string_view COMPOSER = u"作曲：";

bool AllNotes(const TextRun& run) {
    return std::ranges::all_of(run.text, [](char16_t c) { return IsNoteGlyph(c); });
}
bool AllSigns(const TextRun& run) {
    return std::ranges::all_of(run.text, [](char16_t c) { return IsSignGlyph(c); });
}

// A note row: its digits, runs of note glyphs only, hold at least half its characters.
bool IsNoteRow(const TextRow& row) {
    std::size_t digits = 0, all = 0;
    for (const TextRun& run : row.runs) {
        all += run.text.size();
        if (AllNotes(run)) digits += run.text.size();
    }
    // Four digits beside four other characters still pass (8 >= 8), four beside five do not. A run
    // that mixes digits with other text adds nothing to digits, and a row without digits fails
    // even when it is empty.
    return digits > 0 && 2 * digits >= all;
}

// The words are views into text, so its owner must outlive them. Repeated, leading and trailing
// spaces produce no empty words.
std::vector<std::u16string_view> Words(std::u16string_view text) {
    std::vector<std::u16string_view> words;
    while (!text.empty()) {
        const std::size_t space = std::min(text.find(u' '), text.size());
        if (space > 0) words.push_back(text.substr(0, space));
        text.remove_prefix(std::min(space + 1, text.size()));
    }
    return words;
}

// The whole text must be one item. "1=C 4/4" set as a single run fails here, though ReadHeader can
// split it, so such a row must qualify as a header in another way.
bool IsInfoText(std::u16string_view text) {
    return ParseKeyText(text) || ParseTimeText(text) || ParseTempoText(text) || ParseCapoText(text) ||
           IsCapoKeyText(text) || text.starts_with(LYRICIST) || text.starts_with(COMPOSER);
}

// Key, time, tempo and names side by side, one key among them; changes above the notes
// stand over their notes, further apart.
bool IsInfoRow(const TextRow& row) {
    std::size_t keys = 0;
    for (std::size_t k = 0; k < row.runs.size(); ++k) {
        const TextRun& run = row.runs[k];
        if (!IsInfoText(run.text)) return false;
        if (ParseKeyText(run.text)) ++keys;
        // At a row height of 10, a gap over 20 before a key, time, tempo or capo disqualifies the
        // row. Names are exempt, as they may stand far off at the other side.
        if (k > 0 && run.x - row.runs[k - 1].right > 2 * row.height && !run.text.starts_with(LYRICIST) &&
            !run.text.starts_with(COMPOSER))
            return false;
    }
    return keys == 1;
}

// What a song's objects become: its header's, its lines'.
struct Anchor {
    bool header = false;
    // An index into rows_, not a pointer, because BarOnlyLines appends rows after the first
    // anchors are made.
    std::size_t row = 0;
    std::vector<std::size_t> rows;    // the text rows and marks that go with it
    std::vector<std::size_t> marks;
    bool diagrams = false;            // a row of chord diagrams under a header
    double Top(const std::vector<TextRow>& rows_) const { return rows_[row].y; }
};

// Two numberings run through this class. Runs, anchors and signRows_ hold positions in items_;
// strays_, headerObjects and the results hold Item::index, the object's place in the caller's
// list. Translate through items_[i].index when passing from the first to the second.
class SongsReader {
    struct Song {
        PageSong page;
        std::vector<LyricRow> lyricRows;
        std::optional<double> pitch;       // between verses, the least seen in a line
    };

public:
    explicit SongsReader(std::span<const CMuObj* const> objects) : count_(objects.size()), items_(ClassifyObjects(objects)) {}

    // The steps depend on their order. Signs go first so that they don't count as text in a note
    // row; bar-only lines need the note rows found; the diagram test and Distribute need the
    // anchors complete and sorted. The result is moved out at the end, so a reader serves for one
    // call.
    ReadResult Read() {
        std::vector<std::size_t> chars;
        for (std::size_t i = 0; i < items_.size(); ++i)
            if (items_[i].kind == ItemKind::Char) chars.push_back(i);
        rows_ = GroupTextRows(items_, chars);
        LiftSigns();
        FindAnchors();
        BarOnlyLines();
        DiagramRows();
        Distribute();
        ReadAnchors();
        Finish();
        return std::move(result_);
    }

private:
    // A sign standing alone is an accidental, a mark of the note row; in a chord name it is text.
    void LiftSigns() {
        for (TextRow& row : rows_)
            std::erase_if(row.runs, [this](const TextRun& run) {
                if (!AllSigns(run)) return false;
                // The lifted characters are remembered, since they no longer belong to a row and
                // Distribute must hand them out as marks.
                signRows_.insert(signRows_.end(), run.items.begin(), run.items.end());
                return true;
            });
        // Rows left empty are removed now, before anchors hold indices into rows_. From here on a
        // row without runs is one that BarOnlyLines made.
        std::erase_if(rows_, [](const TextRow& row) { return row.runs.empty(); });
    }

    // Small digits beside larger ones are grace notes and tuplet figures, not a note row.
    std::vector<bool> NoteRows() const {
        std::vector<bool> candidate(rows_.size(), false);
        for (std::size_t r = 0; r < rows_.size(); ++r) candidate[r] = IsNoteRow(rows_[r]);
        // Demotions go into a copy while the tests read candidate, so the outcome doesn't depend
        // on the order in which rows are visited.
        std::vector<bool> noteRow = candidate;
        // At most 64 rows on either side are compared, which keeps the work in proportion to the
        // number of rows.
        constexpr std::size_t LOOK = 64;
        for (std::size_t r = 0; r < rows_.size(); ++r) {
            if (!candidate[r]) continue;
            const TextRow& row = rows_[r];
            const auto larger = [&](std::size_t o) {
                const TextRow& other = rows_[o];
                // A row of height 6 whose middle lies 20 from that of a row of height 10 is
                // demoted: 6 < 8 and 20 < 25. At a distance of 25 or more it would stand as a note
                // row of its own.
                return candidate[o] && row.height < 0.8 * other.height && std::abs(other.My() - row.My()) < 2.5 * other.height;
            };
            for (std::size_t o = r + 1, n = 0; o < rows_.size() && n < LOOK; ++o, ++n)
                if (larger(o)) noteRow[r] = false;
            for (std::size_t o = r, n = 0; o-- > 0 && n < LOOK; ++n)
                if (larger(o)) noteRow[r] = false;
        }
        return noteRow;
    }

    void FindAnchors() {
        const std::vector<bool> noteRows = NoteRows();
        for (std::size_t r = 0; r < rows_.size(); ++r) {
            const TextRow& row = rows_[r];
            if (noteRows[r]) {
                anchors_.push_back({false, r, {}, {}, false});
                continue;
            }
            // The first word of the row's first run must be a key; this also lets in a header
            // typed as one text.
            if (row.runs.empty() || Words(row.runs.front().text).empty() || !ParseKeyText(Words(row.runs.front().text).front()))
                continue;
            // A key change above a note is one text; a header's key stands with its time,
            // tempo or names, or under the title, or before anything else.
            const bool withInfo = row.runs.size() >= 2 && IsInfoRow(row);
            // For a key row of height 10, the row above must be taller than 16, be no note row,
            // and end less than 30 above it.
            const bool underTitle = r > 0 && !IsNoteRow(rows_[r - 1]) && rows_[r - 1].height > 1.6 * row.height &&
                                    row.y - rows_[r - 1].bottom < 3 * row.height;
            // With no anchor yet, a key opens the first song whatever stands around it. Later on,
            // a key without its company is left for Distribute as a change over a note.
            if (withInfo || underTitle || anchors_.empty()) anchors_.push_back({true, r, {}, {}, false});
        }
    }

    // Bar lines and dashes that cross no note row make a line of their own (a bar held
    // with dashes only, a final bar carried to the next line), standing in for its row.
    void BarOnlyLines() {
        std::vector<double> middles;
        for (const Anchor& a : anchors_)
            if (!a.header) middles.push_back(rows_[a.row].My());
        std::sort(middles.begin(), middles.end());
        std::vector<std::size_t> orphans;
        for (std::size_t i = 0; i < items_.size(); ++i) {
            const Item& it = items_[i];
            if (!IsBarKind(it.kind) && it.kind != ItemKind::Dash) continue;
            // The nearest note row lies either at this position or just before it in the sorted
            // middles, so two comparisons are enough.
            const auto near = std::lower_bound(middles.begin(), middles.end(), it.My());
            // A sign is covered when a note row's middle is closer than the sign's own height. The
            // minimum of 0.02 keeps a very flat dash from needing an exact match.
            const double reach = std::max(it.cy, 0.02);
            const bool covered = (near != middles.end() && *near - it.My() < reach) ||
                                 (near != middles.begin() && it.My() - *(near - 1) < reach);
            if (!covered) orphans.push_back(i);
        }
        std::sort(orphans.begin(), orphans.end(), [this](std::size_t a, std::size_t b) { return items_[a].My() < items_[b].My(); });
        for (std::size_t k = 0; k < orphans.size();) {
            const Item& first = items_[orphans[k]];
            // The digit height the sign stands for: a bar line is a fifth taller, a dash half as tall.
            const double h = std::max(first.kind == ItemKind::Dash ? first.cy * 2 : first.cy / 1.2, 1e-6);
            // Signs are measured against the first of the group rather than the one before, so a
            // slow drift down the page can't chain separate lines together.
            std::size_t end = k + 1;
            while (end < orphans.size() && items_[orphans[end]].My() - first.My() < 0.5 * h) ++end;
            TextRow row;
            row.height = h;
            row.y = first.My() - h / 2;
            row.bottom = row.y + h;
            // The new row has a height and edges but no runs. It goes at the end of rows_, which
            // leaves earlier indices valid but breaks the top-to-bottom order; the anchors are
            // sorted instead.
            rows_.push_back(std::move(row));
            anchors_.push_back({false, rows_.size() - 1, {}, {}, false});
            k = end;
        }
        // Distribute's binary search, DiagramRows and the walk in ReadAnchors rely on this order.
        std::stable_sort(anchors_.begin(), anchors_.end(),
                         [this](const Anchor& a, const Anchor& b) { return rows_[a.row].My() < rows_[b.row].My(); });
    }

    // A chord diagram's grid: six strings (bar lines of one height, evenly apart) side by
    // side. The rows between a header and its music that stand on such grids (the grids
    // themselves, the fret numbers beside them) are the header's diagrams, not music.
    std::vector<std::pair<double, double>> DiagramGrids(std::vector<std::pair<double, double>>& spans) const {
        // The left and right edges are returned, while the top and bottom go to spans; entry g of
        // both describes the same grid.
        std::vector<std::size_t> strings;
        for (std::size_t i = 0; i < items_.size(); ++i)
            if (items_[i].kind == ItemKind::Bar) strings.push_back(i);
        std::sort(strings.begin(), strings.end(), [this](std::size_t a, std::size_t b) {
            const Item &p = items_[a], &q = items_[b];
            // The comparison is exact because std::sort needs a consistent ordering, which a
            // tolerance would not give. The tolerance is applied afterwards, in same.
            return p.y != q.y ? p.y < q.y : p.x < q.x;
        });
        constexpr auto STRINGS = static_cast<std::size_t>(GUITAR_STRINGS);
        std::vector<std::pair<double, double>> grids;   // left and right of each grid
        const auto same = [this](std::size_t a, std::size_t b) {
            const Item &p = items_[a], &q = items_[b];
            return std::abs(p.y - q.y) < 1e-6 && std::abs(p.cy - q.cy) < 1e-6;
        };
        for (std::size_t k = 0; k + STRINGS <= strings.size();) {
            bool grid = true;
            // The first two strings set the spacing the others must keep within 5%: with a gap of
            // 10, steps between 9.5 and 10.5 pass. Strings at one x give a gap of 0 and are
            // refused.
            const double gap = items_[strings[k + 1]].x - items_[strings[k]].x;
            for (std::size_t s = 1; s < STRINGS && grid; ++s) {
                const double step = items_[strings[k + s]].x - items_[strings[k + s - 1]].x;
                grid = same(strings[k], strings[k + s]) && gap > 0 && std::abs(step - gap) < 0.05 * gap;
            }
            if (!grid) {
                // After a miss the window moves by a single bar, so a grid that begins at the next
                // one is still found.
                ++k;
                continue;
            }
            const Item &first = items_[strings[k]], &last = items_[strings[k + STRINGS - 1]];
            // The box is wider than the strings to take in what stands beside and above them. With
            // strings from x 100 and a gap of 5 it begins at 90, two gaps to the left.
            grids.emplace_back(first.x - 2 * gap, last.Right() + gap);
            spans.emplace_back(first.y - 2 * gap, first.Bottom());
            // A bar used in one grid can't start or join another.
            k += STRINGS;
        }
        return grids;
    }

    void DiagramRows() {
        std::vector<std::pair<double, double>> spans;
        const std::vector<std::pair<double, double>> grids = DiagramGrids(spans);
        if (grids.empty()) return;
        const auto onGrids = [&](const TextRow& row) {
            const auto inside = [&](double x, double right) {
                // A run must fit between the sides of one grid and have its row's middle within
                // that grid's height; lying across two grids does not count.
                for (std::size_t g = 0; g < grids.size(); ++g)
                    if (x >= grids[g].first && right <= grids[g].second && row.My() >= spans[g].first &&
                        row.My() <= spans[g].second)
                        return true;
                return false;
            };
            if (row.runs.empty()) {   // a row of bar lines alone: its middle on a grid
                for (std::size_t g = 0; g < grids.size(); ++g)
                    if (row.My() >= spans[g].first && row.My() <= spans[g].second) return true;
                return false;
            }
            return std::ranges::all_of(row.runs, [&](const TextRun& run) { return inside(run.x, run.right); });
        };
        // Only an unbroken series of rows directly after a header can be diagrams. The first
        // anchor off the grids ends it, so later bars that happen to look like a grid remain
        // music.
        bool underHeader = false;
        for (Anchor& anchor : anchors_) {
            if (anchor.header) {
                underHeader = true;
                continue;
            }
            if (underHeader && onGrids(rows_[anchor.row])) anchor.diagrams = true;
            else underHeader = false;
        }
    }

    // Every other row and mark goes to the anchor above or below it: between two anchors,
    // the widest empty band parts what hangs under the upper from what stands over the lower.
    void Distribute() {
        if (anchors_.empty()) return;
        struct Element {
            bool row;
            std::size_t index;
            double top, bottom;
            double Middle() const { return (top + bottom) / 2; }
        };
        std::vector<bool> anchorRow(rows_.size(), false);
        for (const Anchor& a : anchors_) anchorRow[a.row] = true;
        std::vector<bool> signChar(items_.size(), false);
        for (std::size_t i : signRows_) signChar[i] = true;
        // Gap g lies above anchor g, and the last gap below the final anchor, which makes one gap
        // more than there are anchors.
        std::vector<std::vector<Element>> gaps(anchors_.size() + 1);
        const auto gapOf = [this](double middle) {
            // The number of anchors whose middle is at or above the given one is the gap's index.
            const auto it = std::upper_bound(anchors_.begin(), anchors_.end(), middle,
                                             [this](double v, const Anchor& a) { return v < rows_[a.row].My(); });
            return static_cast<std::size_t>(it - anchors_.begin());
        };
        for (std::size_t r = 0; r < rows_.size(); ++r)
            if (!anchorRow[r])
                gaps[gapOf(rows_[r].My())].push_back({true, r, rows_[r].y, rows_[r].bottom});
        for (std::size_t i = 0; i < items_.size(); ++i)
            if (items_[i].kind != ItemKind::Char || signChar[i])
                gaps[gapOf(items_[i].My())].push_back({false, i, items_[i].y, items_[i].Bottom()});
        const auto give = [this](const Element& e, std::size_t anchor) {
            (e.row ? anchors_[anchor].rows : anchors_[anchor].marks).push_back(e.index);
        };
        // Above the first anchor and below the last there is just one neighbour, so no split is
        // needed.
        for (const Element& e : gaps.front()) give(e, 0);
        for (const Element& e : gaps.back()) give(e, anchors_.size() - 1);
        for (std::size_t g = 1; g + 1 < gaps.size(); ++g) {
            std::vector<Element>& elements = gaps[g];
            // The sweep below keeps the lowest bottom seen so far as its edge, which finds the
            // empty bands only if the elements come by their tops.
            std::sort(elements.begin(), elements.end(), [](const Element& a, const Element& b) { return a.top < b.top; });
            // The lowest of the widest bands: a verse left out of a line leaves a band under
            // it as wide as the one between the lines.
            double edge = rows_[anchors_[g - 1].row].bottom;
            std::vector<std::pair<double, double>> bands;   // width, middle
            for (const Element& e : elements) {
                if (e.top > edge) bands.emplace_back(e.top - edge, (e.top + edge) / 2);
                edge = std::max(edge, e.bottom);
            }
            const double next = rows_[anchors_[g].row].y;
            // The band down to the lower anchor is entered even when its width is negative, so
            // bands is not empty and its last entry can serve as the starting split.
            bands.emplace_back(next - edge, (next + edge) / 2);
            double widest = 0;
            for (const auto& band : bands) widest = std::max(widest, band.first);
            double split = bands.back().second;
            // With bands 10, 4 and 8 wide from top to bottom, the limit is 7 and the third wins;
            // the middle one is too narrow to part two lines.
            for (const auto& band : bands)
                if (band.first >= 0.7 * widest) split = band.second;
            // A header takes no marks, and nothing below its key and time.
            for (const Element& e : elements) {
                // After a header everything goes to the line below it. Between music and a
                // following header, marks go to the music even beneath the split, while rows still
                // obey the split.
                const bool upper = !anchors_[g - 1].header && (e.Middle() < split || (!e.row && anchors_[g].header));
                give(e, upper ? g - 1 : g);
            }
        }
    }

    void ReadAnchors() {
        for (const Anchor& anchor : anchors_) {
            if (anchor.header) {
                StartSong();
                ReadHeader(anchor);
                continue;
            }
            // Music that stands before any header gets a song with a default header.
            if (songs_.empty()) StartSong();
            if (anchor.diagrams) {
                ReadDiagrams(anchor);
                continue;
            }
            LineInput input;
            // Pointers into rows_ hold here because no rows are added once reading has begun.
            input.noteRow = &rows_[anchor.row];
            for (std::size_t r : anchor.rows) input.rows.push_back(&rows_[r]);
            input.marks = anchor.marks;
            JoinLine(ReadLine(items_, input));
        }
        CloseSong();
    }

    void StartSong() {
        // The previous song must be finished while it is still songs_.back(), before the new one
        // is appended.
        CloseSong();
        songs_.emplace_back();
        openStarts_.clear();
        openVolta_.reset();
    }

    void ReadHeader(const Anchor& anchor) {
        PageSong& song = songs_.back().page;
        Header& header = song.header;
        const auto take = [&song, this](const TextRun& run) {
            for (std::size_t i : run.items) song.headerObjects.push_back(items_[i].index);
        };
        const TextRow& info = rows_[anchor.row];
        // Key, time and tempo as set, or typed by hand as one text a space apart.
        bool first = true, anyTime = false;
        for (const TextRun& run : info.runs) {
            if (People(run, header)) {
                take(run);
                continue;
            }
            // A run is read into a copy and kept only if its words are all understood, so a run
            // ending in an unknown word can't leave half its values in the header.
            Header read = header;
            bool all = true;
            for (std::u16string_view word : Words(run.text)) {
                // A key counts only as the first word outside the names. A second key falls
                // through to the last test and makes its run a stray. "1=D 3/4 ♩=96" sets key,
                // time and tempo in one pass.
                if (const auto key = ParseKeyText(word); key && first) read.key = *key;
                else if (const auto time = ParseTimeText(word)) read.time = *time, anyTime = true;
                else if (const auto tempo = ParseTempoText(word)) read.tempo = *tempo;
                else if (const auto capo = ParseCapoText(word)) read.capo = *capo;
                else if (!IsCapoKeyText(word)) all = false;
                first = false;
            }
            if (!all) {
                Stray(run.items);
                continue;
            }
            header = read;
            take(run);
        }
        // A header that prints no time means free time, not the default of Header.
        if (!anyTime) header.time = FREE_TIME;
        std::vector<std::size_t> above;
        double tallest = 0;
        for (std::size_t r : anchor.rows) {
            bool people = false;
            for (const TextRun& run : rows_[r].runs)
                if (People(run, header)) take(run), people = true;
            if (people) continue;
            // Only rows above the key row can be title or subtitle; those below it without a name
            // are strays.
            if (rows_[r].y < info.y) {
                above.push_back(r);
                tallest = std::max(tallest, rows_[r].height);
            } else {
                for (const TextRun& run : rows_[r].runs) Stray(run.items);
            }
        }
        // Text is appended row by row, so a title or subtitle set on several rows must be read
        // from the top down.
        std::sort(above.begin(), above.end(), [this](std::size_t a, std::size_t b) { return rows_[a].y < rows_[b].y; });
        for (std::size_t r : above) {
            // A title is twice the key's height, a subtitle a quarter more than it.
            const bool title = rows_[r].height > 0.85 * tallest && rows_[r].height > 1.6 * info.height;
            std::u16string& text = title ? header.title : header.subtitle;
            for (const TextRun& run : rows_[r].runs) {
                text += run.text;
                take(run);
            }
        }
        for (std::size_t m : anchor.marks) Stray({m});
    }

    // A row of diagrams is the header's: drawn from the song's chords, it holds no music.
    void ReadDiagrams(const Anchor& anchor) {
        PageSong& song = songs_.back().page;
        song.header.chordDiagrams = true;
        const auto take = [&song, this](const TextRow& row) {
            for (const TextRun& run : row.runs)
                for (std::size_t i : run.items) song.headerObjects.push_back(items_[i].index);
        };
        take(rows_[anchor.row]);
        for (std::size_t r : anchor.rows) take(rows_[r]);
        // Rows and marks alike are recorded as header objects, so Finish counts them as read
        // although no event comes from them.
        for (std::size_t m : anchor.marks) song.headerObjects.push_back(items_[m].index);
    }

    bool People(const TextRun& run, Header& header) const {
        // The name is appended, so several runs with the same label add up. The label itself is
        // left out.
        if (run.text.starts_with(LYRICIST)) header.lyricist += run.text.substr(LYRICIST.size());
        else if (run.text.starts_with(COMPOSER)) header.composer += run.text.substr(COMPOSER.size());
        else return false;
        return true;
    }

    void Stray(const std::vector<std::size_t>& items) {
        for (std::size_t i : items) strays_.push_back(items_[i].index);
    }

    // A line's columns and arcs join the song's: split arcs meet their other halves, an
    // ending goes on, a start repeat that leads the line is the bar that ended the last.
    void JoinLine(LinePart line) {
        PageSong& song = songs_.back().page;
        strays_.insert(strays_.end(), line.stray.begin(), line.stray.end());
        // Taken before the columns are added: column c of the line becomes column offset + c of
        // the song.
        std::size_t offset = song.columns.size();
        std::size_t skip = 0;
        if (!line.columns.empty() && line.columns.front().kind == PageColumnKind::Bar &&
            line.columns.front().bar == BarKind::RepeatStart && !song.columns.empty() &&
            song.columns.back().kind == PageColumnKind::Bar &&
            (song.columns.back().bar == BarKind::Single || song.columns.back().bar == BarKind::RepeatEnd)) {
            PageColumn& bar = song.columns.back();
            // A plain bar turns into a start repeat, and an end repeat into one that works both
            // ways. The objects of both bars are kept on the surviving column.
            bar.bar = bar.bar == BarKind::Single ? BarKind::RepeatStart : BarKind::RepeatBoth;
            bar.note.objects.insert(bar.note.objects.end(), line.columns.front().note.objects.begin(),
                                    line.columns.front().note.objects.end());
            skip = 1;
            // The line's first column is now the song's last. With 10 columns so far the offset is
            // 9: column 0 maps to the merged bar at 9 and column 1 to the next new column, 10.
            offset -= 1;
        }
        const auto shift = [offset](ArcEnd end) {
            end.column += offset;
            return end;
        };
        for (std::size_t c = skip; c < line.columns.size(); ++c) song.columns.push_back(std::move(line.columns[c]));
        for (LyricRow& row : line.lyricRows) {
            for (auto& syllable : row.syllables) syllable.first += offset;
            for (std::size_t& column : row.hyphens) column += offset;
            songs_.back().lyricRows.push_back(std::move(row));
        }
        for (std::size_t k = 1; k < line.lyricRows.size(); ++k) {
            const double pitch = line.lyricRows[k].offset - line.lyricRows[k - 1].offset;
            // The least pitch is kept because a line that leaves out a verse shows twice the true
            // distance. Rows nearly level with each other, within 0.3 of the height, say nothing
            // about it.
            if (pitch > 0.3 * line.lyricRows[k].height && (!songs_.back().pitch || pitch < *songs_.back().pitch))
                songs_.back().pitch = pitch;
        }
        for (PageSpan span : line.spans) {
            span.first = shift(span.first);
            span.last = shift(span.last);
            song.spans.push_back(std::move(span));
        }
        // The innermost open arc closes first.
        std::sort(line.ends.begin(), line.ends.end(), [](const HalfArc& a, const HalfArc& b) {
            return a.end.column < b.end.column;
        });
        for (HalfArc& end : line.ends) {
            // An end with no start waiting is reported as a stray rather than guessed at.
            if (openStarts_.empty()) {
                strays_.insert(strays_.end(), end.objects.begin(), end.objects.end());
                continue;
            }
            HalfArc start = std::move(openStarts_.back());
            openStarts_.pop_back();
            Objects objects = std::move(start.objects);
            objects.insert(objects.end(), end.objects.begin(), end.objects.end());
            // Only the end is shifted here; the start got its song column when it was stored. The
            // start's number decides between tuplet and slur.
            song.spans.push_back({start.number > 0 ? PageSpanKind::Tuplet : PageSpanKind::Slur, start.end, shift(end.end),
                                  start.number, {}, std::move(objects)});
        }
        // Arcs still open may end lines further on: a slur's halves stand on its first and last lines.
        std::sort(line.starts.begin(), line.starts.end(), [](const HalfArc& a, const HalfArc& b) {
            return a.end.column < b.end.column;
        });
        // Pushed in column order, so the rightmost start is on top of the stack and is taken
        // first.
        for (HalfArc& start : line.starts) {
            start.end = shift(start.end);
            openStarts_.push_back(std::move(start));
        }
        // An ending goes on in a part without a start; one that does not ended with the line before.
        bool continued = false, openedHere = false;
        for (VoltaPart& part : line.voltas) {
            const std::size_t first = part.first + offset, last = part.last + offset;
            if (!part.starts) {
                // Just one part without a start may continue the open ending, and only before a
                // new ending begins on this line. Other such parts have nothing to join and become
                // strays.
                if (openVolta_ && !continued && !openedHere) {
                    openVolta_->last.column = last;
                    openVolta_->objects.insert(openVolta_->objects.end(), part.objects.begin(), part.objects.end());
                    continued = true;
                    if (part.ends) CloseVolta();
                } else {
                    strays_.insert(strays_.end(), part.objects.begin(), part.objects.end());
                }
                continue;
            }
            // A new ending closes the one before it, since at most one can be open.
            CloseVolta();
            openVolta_ = PageSpan{PageSpanKind::Volta, {first, -1}, {last, -1}, 0, part.label, std::move(part.objects)};
            openedHere = true;
            if (part.ends) CloseVolta();
        }
        // The ending keeps the last column it reached on an earlier line, as this line showed no
        // continuation.
        if (openVolta_ && !continued && !openedHere) CloseVolta();
    }

    void CloseVolta() {
        if (!openVolta_) return;
        songs_.back().page.spans.push_back(std::move(*openVolta_));
        // Moving the value out leaves the optional engaged, so without this reset the ending would
        // still count as open.
        openVolta_.reset();
    }

    // Each lyric row is the verse its place under the line's ink gives: verse 1 stands
    // nearest, the others a row pitch apart, whichever of them a line prints.
    void NumberVerses(Song& song) {
        if (song.lyricRows.empty()) return;
        // The smallest offset in the whole song marks verse 1, so a line that prints only verse 2
        // is still numbered rightly if another line shows verse 1.
        double first = song.lyricRows.front().offset;
        for (const LyricRow& row : song.lyricRows) first = std::min(first, row.offset);
        // When no line held two rows far enough apart to measure, the pitch is estimated as 1.28
        // times the height of the first row.
        const double pitch = song.pitch.value_or(1.28 * song.lyricRows.front().height);
        std::vector<bool> begun;
        for (const LyricRow& row : song.lyricRows) {
            // With a first offset of 10 and a pitch of 5, a row at 20 gets slot 2, the third
            // verse. Rounding absorbs small differences between lines.
            const double slot = pitch > 0 ? std::round((row.offset - first) / pitch) : 0;
            // Clamping keeps a row far below the line within MAX_VERSES; it joins the last verse
            // instead of enlarging the lists without bound.
            const auto v = static_cast<std::size_t>(std::clamp(slot, 0.0, static_cast<double>(MAX_VERSES - 1)));
            PageSong& page = song.page;
            // Both lists start empty and grow together here, which keeps begun[v] in range.
            if (page.verseLabels.size() <= v) page.verseLabels.resize(v + 1), begun.resize(v + 1, false);
            // A label stands only before a verse's first syllable; past it, it is a syllable.
            if (!row.label.empty() && !begun[v] && page.verseLabels[v].empty()) page.verseLabels[v] = row.label;
            else if (!row.label.empty()) Syllable(page, row.labelColumn, v, row.label);
            begun[v] = begun[v] || !row.syllables.empty();
            for (const auto& [column, text] : row.syllables) Syllable(page, column, v, text);
            for (std::size_t column : row.hyphens) {
                auto& hyphens = page.columns[column].hyphenAfter;
                if (hyphens.size() <= v) hyphens.resize(v + 1, false);
                hyphens[v] = true;
            }
        }
    }

    static void Syllable(PageSong& page, std::size_t column, std::size_t v, const std::u16string& text) {
        auto& syllables = page.columns[column].syllables;
        // Verses skipped on this column are filled with empty syllables. Text is appended, so two
        // pieces that fall on one column are joined in the order they come.
        if (syllables.size() <= v) syllables.resize(v + 1);
        syllables[v] += text;
    }

    // Runs once for a song, from StartSong for the one before or at the end of ReadAnchors for the
    // last. A second run would append the syllables again.
    void CloseSong() {
        if (songs_.empty()) return;
        NumberVerses(songs_.back());
        CloseVolta();
        // Starts that found no end before the song finished become strays and can't reach into the
        // next song.
        for (const HalfArc& start : openStarts_) strays_.insert(strays_.end(), start.objects.begin(), start.objects.end());
        openStarts_.clear();
    }

    void Finish() {
        std::vector<bool> taken(count_, false);
        for (Song& song : songs_) {
            BuiltMelody built = MelodyOf(song.page);
            ReadSong read;
            // With a capo the page shows the shapes played; the song holds the chords as they sound.
            read.melody = FromCapoShapes(built.melody);
            // The lists are matched to events by index, so FromCapoShapes must keep the number and
            // order of the events.
            read.eventObjects = std::move(built.eventObjects);
            for (const Objects& objects : read.eventObjects) read.objects.insert(read.objects.end(), objects.begin(), objects.end());
            read.objects.insert(read.objects.end(), song.page.headerObjects.begin(), song.page.headerObjects.end());
            for (const PageSpan& span : song.page.spans) read.objects.insert(read.objects.end(), span.objects.begin(), span.objects.end());
            std::sort(read.objects.begin(), read.objects.end());
            // An object may serve several events, so duplicates are dropped; std::unique needs the
            // sort before it.
            read.objects.erase(std::unique(read.objects.begin(), read.objects.end()), read.objects.end());
            for (std::size_t i : read.objects) taken[i] = true;
            CheckBars(read);
            result_.songs.push_back(std::move(read));
        }
        std::sort(strays_.begin(), strays_.end());
        strays_.erase(std::unique(strays_.begin(), strays_.end()), strays_.end());
        // An object refused in one place but read in another gets no warning.
        std::erase_if(strays_, [&taken](std::size_t i) { return taken[i]; });
        if (!strays_.empty()) result_.warnings.push_back({u"这些对象不能放入乐曲，没有读入", strays_});
        // Objects reported as strays are listed here too, since they were not taken.
        for (std::size_t i = 0; i < count_; ++i)
            if (!taken[i]) result_.unread.push_back(i);
    }

    // A bar whose notes do not fill its time signature (the first and the last may be short).
    void CheckBars(const ReadSong& song) {
        TimeSignature time = song.melody.header.time;
        // Becomes empty when a length can't be computed; the bar then goes unchecked, and the next
        // one starts again from zero.
        std::optional<Fraction> length = Fraction{0, 1};
        Objects objects;
        std::vector<Fraction> ratios;
        std::size_t bar = 0;
        const auto check = [&](bool last) {
            const auto full = BarLength(time);
            // The time is looked up when the bar ends, so a change inside a bar governs that whole
            // bar. A bar without notes or dashes has no objects to point at and is passed over.
            if (bar > 0 && !last && !IsFreeTime(time) && full && length && Compare(*length, *full) != 0 && !objects.empty())
                result_.warnings.push_back({u"第 " + NumberText(static_cast<int>(bar + 1)) + u" 小节的长度与拍号不符", objects});
            length = Fraction{0, 1};
            objects.clear();
            ++bar;
        };
        for (std::size_t e = 0; e < song.melody.events.size(); ++e) {
            const Event& event = song.melody.events[e];
            const Objects& mine = song.eventObjects[e];
            // Grace notes take no time of their own and are left out of the sum.
            if (const Note* note = std::get_if<Note>(&event); note && !note->grace) {
                std::optional<Fraction> d = DottedLength(*note);
                // Nested tuplets multiply. In a tuplet of 3 in the time of 2 the ratio is 2/3, so
                // three equal notes add up to two.
                for (const Fraction& r : ratios)
                    if (d) d = Multiply(*d, r);
                length = length && d ? Add(*length, *d) : std::nullopt;
                objects.insert(objects.end(), mine.begin(), mine.end());
            } else if (std::holds_alternative<Dash>(event)) {
                length = length ? Add(*length, DASH_LENGTH) : std::nullopt;
                objects.insert(objects.end(), mine.begin(), mine.end());
            } else if (const auto* t = std::get_if<TupletStart>(&event)) {
                ratios.push_back(MakeFraction(t->inSpaceOf, t->number).value_or(Fraction{1, 1}));
            } else if (std::holds_alternative<TupletEnd>(event)) {
                if (!ratios.empty()) ratios.pop_back();
            } else if (std::holds_alternative<Bar>(event)) {
                // Only a bar line that is the very last event marks the last bar; notes after the
                // final bar line are not checked.
                check(e + 1 == song.melody.events.size());
            } else if (const auto* change = std::get_if<TimeChange>(&event)) {
                time = change->time;
            }
        }
    }

    std::size_t count_;
    std::vector<Item> items_;
    std::vector<TextRow> rows_;
    std::vector<Anchor> anchors_;
    // Positions in items_ of the lifted sign characters, not of rows.
    std::vector<std::size_t> signRows_;
    std::vector<Song> songs_;
    // Used as a stack, with columns already counted in the song. It is emptied when a song closes.
    std::vector<HalfArc> openStarts_;
    std::optional<PageSpan> openVolta_;
    std::vector<std::size_t> strays_;
    ReadResult result_;
};

}  // namespace

ReadResult ReadSongs(std::span<const CMuObj* const> objects) { return SongsReader(objects).Read(); }

}  // namespace tonvela::readback
