#pragma once
// A song as its page shows it: the columns of its digit rows (a note or rest with what
// hangs on it, a dash, a bar line) and the arcs and endings that join them. The reader
// finds one on the page; the printed form of a melody is the same thing built from the
// typesetter's timeline; both become a melody through MelodyOf, so that a song read back
// and the song that was set are compared in one form.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "melody/Melody.h"

namespace tonvela::readback {

using Objects = std::vector<std::size_t>;

struct PageNote {
    char16_t glyph = u'1';       // '0'..'7' or 'X'
    int octave = 0;
    melody::Accidental accidental = melody::Accidental::None;
    int levels = 0;              // underlines
    int dots = 0;
    Objects objects;             // the digit first
};

enum class PageColumnKind : std::uint8_t { Note, Dash, Bar };

struct PageColumn {
    PageColumnKind kind = PageColumnKind::Note;
    PageNote note;               // a note's; a dash's or bar's objects in note.objects
    bool fermata = false;
    bool breath = false;
    melody::BarKind bar = melody::BarKind::Single;
    int restBars = 0;            // a "0" with its count over it: that many whole bars of rest
    std::u16string above;        // changes and text above, as printed
    std::u16string below;
    std::vector<std::u16string> chords;   // chord names over it, left to right
    std::vector<PageNote> before, after;  // grace notes
    std::vector<std::u16string> syllables;   // per verse; empty for none
    std::vector<bool> hyphenAfter;           // per verse: a hyphen follows its syllable
    Objects textObjects;         // objects of its texts, chords and syllables
};

enum class PageSpanKind : std::uint8_t { Slur, Tuplet, Volta };

// Where an arc ends: a column's digit (grace -1), or a grace note: before the digit
// (0..) or after it (-2 - index).
struct ArcEnd {
    std::size_t column = 0;
    std::int64_t grace = -1;
};

struct PageSpan {
    PageSpanKind kind = PageSpanKind::Slur;
    ArcEnd first, last;          // a volta's and tuplet's by column
    int number = 0;              // a tuplet's figure
    std::u16string label;        // an ending's
    Objects objects;
};

struct PageSong {
    melody::Header header;
    std::vector<PageColumn> columns;
    std::vector<PageSpan> spans;
    std::vector<std::u16string> verseLabels;
    Objects headerObjects;
};

// The melody a page song holds, and for each event the objects it was read from.
struct BuiltMelody {
    melody::Melody melody;
    std::vector<Objects> eventObjects;
};
BuiltMelody MelodyOf(const PageSong& song);

// The tuplet a figure names: `number` notes in the time of the usual count (3 in 2, 5 in 4).
int UsualInSpaceOf(int number);

}  // namespace tonvela::readback
