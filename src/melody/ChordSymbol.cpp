#include "melody/ChordSymbol.h"

#include <array>

#include "melody/Melody.h"
#include "melody/MusicText.h"

namespace tonvela::melody {

namespace {

constexpr std::array<char, 7> LETTERS{'C', 'D', 'E', 'F', 'G', 'A', 'B'};
constexpr std::array<int, 7> SEMITONES{0, 2, 4, 5, 7, 9, 11};

int LetterIndex(char letter) {
    for (std::size_t i = 0; i < LETTERS.size(); ++i)
        if (LETTERS[i] == letter) return static_cast<int>(i);
    return -1;
}

int Modulo(int a, int m) { return ((a % m) + m) % m; }

std::optional<char> RootLetter(char16_t c) {
    if (c >= u'A' && c <= u'G') return static_cast<char>(c);
    return std::nullopt;
}

int SignOf(char16_t c) {
    if (c == u'#' || c == u'\u266F' || c == u'\uFF03') return 1;
    if (c == u'b' || c == u'\u266D') return -1;
    return 0;
}

// A letter and the signs after it, from `pos`; the signs stop at two.
bool ReadNote(std::u16string_view name, std::size_t& pos, char& letter, int& alter) {
    if (pos >= name.size()) return false;
    const std::optional<char> l = RootLetter(name[pos]);
    if (!l) return false;
    letter = *l;
    alter = 0;
    ++pos;
    while (pos < name.size() && SignOf(name[pos]) != 0 && alter > -2 && alter < 2) alter += SignOf(name[pos++]);
    return true;
}

// A letter moved by `interval` and spelled to sound `semitones` higher; a sign beyond two
// is spelled on the neighbouring letter instead.
void Move(char& letter, int& alter, Interval interval) {
    const int from = LetterIndex(letter);
    if (from < 0) return;
    const int to = Modulo(from + interval.steps, 7);
    const int pitch = Modulo(SEMITONES[std::size_t(from)] + alter + interval.semitones, 12);
    int newAlter = Modulo(pitch - SEMITONES[std::size_t(to)] + 6, 12) - 6;
    int index = to;
    if (newAlter > 2 || newAlter < -2) {
        index = Modulo(to + (newAlter > 0 ? 1 : -1), 7);
        newAlter = Modulo(pitch - SEMITONES[std::size_t(index)] + 6, 12) - 6;
    }
    letter = LETTERS[std::size_t(index)];
    alter = newAlter;
}

}  // namespace

int LetterSemitone(char letter) {
    const int index = LetterIndex(letter);
    return index < 0 ? -1 : SEMITONES[std::size_t(index)];
}

std::u16string NormalizedQuality(std::u16string_view quality) {
    std::u16string out;
    out.reserve(quality.size());
    for (std::size_t i = 0; i < quality.size(); ++i) {
        const char16_t c = quality[i];
        const bool beforeFigure = i + 1 < quality.size() && quality[i + 1] >= u'0' && quality[i + 1] <= u'9';
        if (c == u'#' || c == u'\uFF03') out += u'\u266F';
        else if (c == u'b' && beforeFigure) out += u'\u266D';
        else if (c == u'\u266D' && !beforeFigure) out += u'b';
        else out += c;
    }
    return out;
}

ChordSymbol ParseChordSymbol(std::u16string_view name) {
    ChordSymbol chord;
    std::size_t pos = 0;
    if (!ReadNote(name, pos, chord.root, chord.rootAlter)) {
        chord.root = 0;
        chord.text = std::u16string(name);
        return chord;
    }
    std::size_t qualityEnd = name.size();
    const std::size_t slash = name.rfind(u'/');
    if (slash != std::u16string_view::npos && slash >= pos) {
        std::size_t bassPos = slash + 1;
        char bass = 0;
        int bassAlter = 0;
        if (ReadNote(name, bassPos, bass, bassAlter) && bassPos == name.size()) {
            chord.bass = bass;
            chord.bassAlter = bassAlter;
            qualityEnd = slash;
        }
    }
    chord.quality = NormalizedQuality(name.substr(pos, qualityEnd - pos));
    return chord;
}

std::u16string ChordText(const ChordSymbol& chord) {
    if (chord.root == 0) return chord.text;
    std::u16string text(1, static_cast<char16_t>(chord.root));
    text += AlterText(chord.rootAlter) + chord.quality;
    if (chord.bass != 0) {
        text += u'/';
        text += static_cast<char16_t>(chord.bass);
        text += AlterText(chord.bassAlter);
    }
    return text;
}

Interval IntervalBetween(const Key& from, const Key& to) {
    const int a = LetterIndex(from.letter), b = LetterIndex(to.letter);
    if (a < 0 || b < 0) return {};
    const int steps = Modulo(b - a, 7);
    const int semitones = Modulo(SEMITONES[std::size_t(b)] + to.alter - SEMITONES[std::size_t(a)] - from.alter, 12);
    return {steps, semitones};
}

ChordSymbol Transposed(const ChordSymbol& chord, Interval interval) {
    ChordSymbol moved = chord;
    if (moved.root != 0) Move(moved.root, moved.rootAlter, interval);
    if (moved.bass != 0) Move(moved.bass, moved.bassAlter, interval);
    return moved;
}

}  // namespace tonvela::melody
