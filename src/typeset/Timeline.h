#pragma once
// The melody as the typesetter lays it out: a row of columns (a note or rest with what
// hangs on it, a dash, a bar line), plus the spans that join columns (ties, slurs, tuplets,
// endings); a slur may end on a grace note. Long notes become a note and dashes, long
// rests one "0" per beat, and a chord within a note's length stands over the column of
// its time or between it and the next; each verse's syllables are dealt to the notes that
// take them, with the extenders of held syllables; notes are put in underline groups by
// beat, an upbeat's counted back from its bar's end; runs of whole-bar rests become one
// multi-bar rest (RestBars.h).

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "melody/Melody.h"
#include "melody/MusicText.h"

namespace tonvela::typeset {

using namespace melody;

enum class ColumnKind : std::uint8_t { Note, Dash, Bar };

// A chord name on the chord row: over its column (share 0), or, for a chord that comes
// within the column's time, at `share` of the way from its anchor to the next column's.
struct ChordMark {
    std::u16string text;
    double share = 0;
};

struct GraceMark {
    char16_t glyph = u'1';
    int octave = 0;
    Accidental accidental = Accidental::None;
    int levels = 0;              // underlines, 1..5
};

struct Column {
    ColumnKind kind = ColumnKind::Note;
    // Note or rest.
    char16_t glyph = u'0';       // '0'..'7' or 'X'
    int octave = 0;              // -3..3
    Accidental accidental = Accidental::None;
    int dots = 0;                // printed augmentation dots, 0..3
    int levels = 0;              // underlines, 0..5
    double slotQuarters = 1;     // the written length the slot is spaced by, in quarters
    double beats = 0;            // the time the column takes, in quarters (a bar line none; a
                                 // multi-bar rest one bar's, as it is spaced)
    int restBars = 0;            // a multi-bar rest: the bars of rest this "0" stands for (2 or more)
    int group = -1;              // underline group; -1 without underlines
    bool fermata = false;
    bool breath = false;         // after the note's last column and its after-graces
    std::uint32_t chordFirst = 0;   // Timeline::chords entries, by share
    std::uint32_t chordCount = 0;
    const std::u16string* textAbove = nullptr;
    const std::u16string* textBelow = nullptr;
    std::u16string label;        // key, time and tempo changes and jump marks printed above the column
    // Grace notes before the digit and after it (after its dots): Timeline::graces entries.
    std::uint32_t graceFirst = 0;
    std::uint32_t graceCount = 0;
    std::uint32_t afterFirst = 0;
    std::uint32_t afterCount = 0;
    std::int64_t lyricFirst = -1;   // index into Timeline::lyrics, verseCount entries; -1 none
    // Bar line.
    BarKind bar = BarKind::Single;
    bool breakAfter = false;     // a new line starts after this bar
};

enum class SpanKind : std::uint8_t { Tie, Slur, Tuplet, Volta };

struct Span {
    SpanKind kind = SpanKind::Slur;
    std::size_t first = 0;       // columns, first <= last
    std::size_t last = 0;
    int number = 0;              // a tuplet's figure
    const std::u16string* label = nullptr;   // an ending's label
    // A slur's ends on grace notes of those columns: Timeline::graces indices; -1 the digit.
    std::int64_t firstGrace = -1;
    std::int64_t lastGrace = -1;
};

// A syllable held over the notes after it (a melisma): an extender line from the syllable
// under column `first` to the end of the held notes, the last of them at column `last`.
struct Extender {
    std::size_t first = 0;
    std::size_t last = 0;
};

struct Timeline {
    std::vector<Column> columns;
    std::vector<GraceMark> graces;
    std::vector<ChordMark> chords;
    std::vector<const Syllable*> lyrics;     // verseCount per column that has any syllable
    // For each entry of lyrics: the word goes on past it, by its own hyphen or by that of a
    // note skipped inside the word after it ("gent _-ly").
    std::vector<bool> wordGoesOn;
    std::vector<Span> spans;
    std::size_t verseCount = 0;
    // The column of each verse's first syllable, or -1; the verse label stands before it.
    std::vector<std::int64_t> verseFirstColumn;
    std::vector<std::u16string> verseLabels;
    // The column of each verse's last syllable, or -1: a word going on past a line's end
    // goes on only before it.
    std::vector<std::int64_t> verseLastColumn;
    std::vector<std::vector<Extender>> extenders;   // per verse, in the order of the song

    std::span<const ChordMark> ChordsAt(const Column& column) const {
        return {chords.data() + column.chordFirst, column.chordCount};
    }
    // The label of a verse that stands before its syllable under column `index`: the
    // verse's own before its first syllable, else none.
    std::u16string_view LabelBefore(std::size_t index, std::size_t verse) const {
        if (verseFirstColumn[verse] != static_cast<std::int64_t>(index)) return {};
        return verseLabels[verse];
    }
    const Syllable* SyllableAt(const Column& column, std::size_t verse) const {
        if (column.lyricFirst < 0) return nullptr;
        return lyrics[static_cast<std::size_t>(column.lyricFirst) + verse];
    }
    bool WordGoesOn(const Column& column, std::size_t verse) const {
        return column.lyricFirst >= 0 && wordGoesOn[static_cast<std::size_t>(column.lyricFirst) + verse];
    }
};

Timeline BuildTimeline(const Melody& melody);

}  // namespace tonvela::typeset
