/*
 * Reads the chord table into maps on first use and answers lookups from them. ReadLine files each
 * entry as quality names, an open shape or a movable shape, or keeps it as a problem. Quality
 * names are resolved while reading, so a quality line must stand above the shapes that use it. A
 * lookup prefers an open shape; failing that, it places the movable shapes of the quality on the
 * neck and takes the lowest.
 */
#include "melody/GuitarChords.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <sstream>
#include <string_view>

#include "melody/UnicodeText.h"

namespace tonvela::melody {

// `extern` gives the constant external linkage, which a const at namespace scope lacks by default;
// inside the unnamed namespace it would lose it again.
extern const std::string_view GUITAR_CHORD_TABLE;

namespace {

constexpr int MUTED = -1;
// Looked up when a symbol has no quality text, so the table needs a quality line that lists it.
constexpr std::string_view MAJOR = "-";

// A string as the table writes it: the fret (or the offset from the root's fret), none when muted.
using TableFrets = std::array<std::optional<int>, GUITAR_STRINGS>;

struct Movable {
    int rootString = 6;     // 6 or 5
    TableFrets offsets{};   // from the root's fret
    bool barre = false;
};

// The table as read once: qualities by every name they go by, open shapes by root pitch
// class and quality, movable shapes by quality.
struct Table {
    std::map<std::string, std::string> qualityNames;
    std::map<std::pair<int, std::string>, GuitarShape> open;
    // A multimap keeps equal keys in insertion order, so table order settles ties in ShapeOf.
    std::multimap<std::string, Movable> movable;
    std::vector<std::string> problems;
};

// -1 for a letter without a semitone. In C++ % keeps the sign, hence the added 12: a sum of -1
// gives 11.
int PitchClass(char letter, int alter) {
    const int semitone = LetterSemitone(letter);
    return semitone < 0 ? -1 : ((semitone + alter) % 12 + 12) % 12;
}

// The whole word must be a number: "3x", "+3", an empty word and an overflowing one give nullopt.
std::optional<int> Number(std::string_view word) {
    int value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc{} || end != word.data() + word.size()) return std::nullopt;
    return value;
}

// Six fret words ("x", "0", "3", "-1"): false when one is not a fret.
bool ReadFrets(const std::vector<std::string>& words, std::size_t from, TableFrets& frets) {
    if (words.size() < from + GUITAR_STRINGS) return false;
    for (int s = 0; s < GUITAR_STRINGS; ++s) {
        const std::string& word = words[from + std::size_t(s)];
        if (word == "x") {
            frets[std::size_t(s)].reset();
            continue;
        }
        const std::optional<int> fret = Number(word);
        if (!fret || *fret < -4 || *fret > 24) return false;
        frets[std::size_t(s)] = *fret;
    }
    return true;
}

// "6-1": the strings a barre lies across.
bool ReadSpan(std::string_view word, int& from, int& to) {
    const std::size_t dash = word.find('-');
    if (dash == std::string_view::npos) return false;
    const std::optional<int> a = Number(word.substr(0, dash)), b = Number(word.substr(dash + 1));
    if (!a || !b || *a < *b || *b < 1 || *a > GUITAR_STRINGS) return false;
    from = *a;
    to = *b;
    return true;
}

std::string Quality(const Table& table, std::string_view name) {
    const auto found = table.qualityNames.find(std::string(name));
    return found == table.qualityNames.end() ? std::string() : found->second;
}

// The fret at the top of the grid: the nut when the shape fits under it, else its lowest fret.
int FirstFret(const std::array<int, GUITAR_STRINGS>& frets) {
    int lowest = 0, highest = 0;
    for (const int fret : frets)
        if (fret > 0) {
            lowest = lowest == 0 ? fret : std::min(lowest, fret);
            highest = std::max(highest, fret);
        }
    return highest <= DIAGRAM_FRETS ? 1 : lowest;
}

void ReadLine(Table& table, const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    if (words.empty() || words[0].starts_with('#')) return;
    const auto problem = [&] { table.problems.push_back(line); };
    if (words[0] == "quality") {
        if (words.size() < 2) return problem();
        // Starts at 1 so that the main name also maps to itself; a name listed again later takes
        // the newer meaning.
        for (std::size_t i = 1; i < words.size(); ++i) table.qualityNames[words[i]] = words[1];
        return;
    }
    if (words[0] == "open") {
        GuitarShape shape;
        TableFrets frets;
        if (words.size() < 3 || words[1].size() > 2 || !ReadFrets(words, 3, frets)) return problem();
        for (std::size_t s = 0; s < frets.size(); ++s) {
            if (frets[s] && *frets[s] < 0) return problem();
            shape.frets[s] = frets[s].value_or(MUTED);
        }
        // 9 marks a second character that is neither # nor b; the check below refuses it.
        const int alter = words[1].size() == 2 ? (words[1][1] == '#' ? 1 : words[1][1] == 'b' ? -1 : 9) : 0;
        const int root = PitchClass(words[1][0], alter);
        const std::string quality = Quality(table, words[2]);
        if (root < 0 || alter == 9 || quality.empty()) return problem();
        // Words 3 to 8 are the frets; a barre adds exactly three more: the word itself, its fret
        // and its span.
        if (words.size() == 3 + GUITAR_STRINGS + 3 && words[9] == "barre") {
            GuitarBarre barre;
            const std::optional<int> fret = Number(words[10]);
            if (!fret || *fret < 1 || !ReadSpan(words[11], barre.fromString, barre.toString)) return problem();
            barre.fret = *fret;
            shape.barre = barre;
        } else if (words.size() != 3 + GUITAR_STRINGS) {
            return problem();
        }
        shape.firstFret = FirstFret(shape.frets);
        table.open[{root, quality}] = shape;
        return;
    }
    if (words[0] == "movable") {
        Movable shape;
        const std::optional<int> string = words.size() > 1 ? Number(words[1]) : std::nullopt;
        if (!string || (*string != 5 && *string != 6) || words.size() < 3 || !ReadFrets(words, 3, shape.offsets))
            return problem();
        shape.rootString = *string;
        const std::string quality = Quality(table, words[2]);
        if (quality.empty()) return problem();
        if (words.size() == 3 + GUITAR_STRINGS + 2 && words[9] == "barre") {
            int from = 0, to = 0;
            // The barre must start at the root's string, because Placed rebuilds it from there.
            if (!ReadSpan(words[10], from, to) || from != shape.rootString) return problem();
            shape.barre = true;
        } else if (words.size() != 3 + GUITAR_STRINGS) {
            return problem();
        }
        table.movable.emplace(quality, shape);
        return;
    }
    problem();
}

const Table& TheTable() {
    // A function-local static is initialized once, even when several threads make the first call,
    // and the reference stays valid until the program ends.
    static const Table table = [] {
        Table read;
        std::istringstream in{std::string(GUITAR_CHORD_TABLE)};
        for (std::string line; std::getline(in, line);) ReadLine(read, line);
        return read;
    }();
    return table;
}

// A movable shape with its root at the lowest fret that keeps every fret above the nut.
GuitarShape Placed(const Movable& movable, int root) {
    const int openRoot = OPEN_STRINGS[std::size_t(GUITAR_STRINGS - movable.rootString)] % 12;
    int lowestOffset = 0;
    for (const std::optional<int>& offset : movable.offsets)
        if (offset) lowestOffset = std::min(lowestOffset, *offset);
    // C (0) on string 5, open at 9, gives fret 3. E on string 6 gives 0 and goes up to 12; a root
    // at fret 1 with an offset of -1 would touch fret 0, so it goes to 13.
    int rootFret = ((root - openRoot) % 12 + 12) % 12;
    while (rootFret + lowestOffset < 1) rootFret += 12;
    GuitarShape shape;
    for (std::size_t s = 0; s < shape.frets.size(); ++s)
        shape.frets[s] = movable.offsets[s] ? rootFret + *movable.offsets[s] : MUTED;
    if (movable.barre) shape.barre = GuitarBarre{rootFret, movable.rootString, 1};
    shape.firstFret = FirstFret(shape.frets);
    return shape;
}

// The lowest held fret on any string, not just the root's; 99 when none is held, which ranks such
// a shape last.
int LowestRootFret(const GuitarShape& shape) {
    int lowest = 99;
    for (const int fret : shape.frets)
        if (fret > 0) lowest = std::min(lowest, fret);
    return lowest;
}

}  // namespace

std::optional<GuitarShape> ShapeOf(const ChordSymbol& chord) {
    if (chord.root == 0) return std::nullopt;
    const Table& table = TheTable();
    const int root = PitchClass(chord.root, chord.rootAlter);
    const std::string typed = chord.quality.empty() ? std::string(MAJOR) : Utf16ToUtf8(chord.quality);
    const std::string quality = Quality(table, typed);
    if (root < 0 || quality.empty()) return std::nullopt;
    if (const auto open = table.open.find({root, quality}); open != table.open.end()) return open->second;
    std::optional<GuitarShape> best;
    const auto [from, to] = table.movable.equal_range(quality);
    // Only a strictly lower shape replaces the best, so at equal frets the one earlier in the
    // table stays.
    for (auto it = from; it != to; ++it) {
        const GuitarShape placed = Placed(it->second, root);
        if (!best || LowestRootFret(placed) < LowestRootFret(*best)) best = placed;
    }
    return best;
}

std::vector<std::string> GuitarTableProblems() { return TheTable().problems; }

}  // namespace tonvela::melody
