// Chord diagrams read back from their objects, as a guitarist reads them: the fret held on
// each string (or open, muted), the first fret of the grid, the barre.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "model/LineObjects.h"
#include "typeset/ChordDiagrams.h"
#include "typeset/SetSupport.h"

namespace tonvela::typeset::testing {
namespace {

// What Read recovers from a drawing, in the form the expected values are written in. A `firstFret`
// of 0 means neither a nut nor a fret number was found, and `frets` stays empty when the grid
// itself could not be made out.
struct ReadDiagram {
    std::string name;
    std::string frets;      // "x32010", lowest string first; frets above 9 as letters a, b, ...
    int firstFret = 0;
    std::string barre;      // "fret 6-1", empty when none
};

// Keeps each string to one character, so that position in `frets` is the string: -1 gives x, 7
// gives 7, 12 gives c.
char FretChar(int fret) { return fret < 0 ? 'x' : fret < 10 ? char('0' + fret) : char('a' + fret - 10); }

// One diagram's objects, read as a chord chart: strings are the bar lines, frets the lines;
// the thick stroke at the top is the nut, a thick stroke below it a barre.
ReadDiagram Read(const ObjectView& objects) {
    // The grid is read first, because every mark gets its meaning from its place against the
    // sorted strings and fret lines.
    ReadDiagram read;
    std::vector<double> strings, frets;
    for (const CMuObj* o : objects) {
        if (ClassOf(*o) == "CMuBar") strings.push_back(CentreX(*o));
        if (ClassOf(*o) == "CMuLine") frets.push_back(CentreY(*o));
    }
    std::sort(strings.begin(), strings.end());
    std::sort(frets.begin(), frets.end());
    EXPECT_EQ(strings.size(), 6u);
    EXPECT_EQ(frets.size(), 6u);
    // EXPECT does not stop the function, so this return keeps the indexing below within six
    // strings and six lines.
    if (strings.size() != 6 || frets.size() != 6) return read;
    const double gap = frets[1] - frets[0];
    // Takes the nearest string, then insists the mark lies on it; a mark drawn between two strings
    // fails here instead of being quietly rounded to one.
    const auto stringAt = [&](double x) {
        std::size_t best = 0;
        for (std::size_t s = 1; s < strings.size(); ++s)
            if (std::abs(strings[s] - x) < std::abs(strings[best] - x)) best = s;
        EXPECT_LT(std::abs(strings[best] - x), 1e-6) << "a mark off its string";
        return best;
    };
    std::string name, number;
    // Index 0 is the leftmost, lowest string, so string s carries the guitarist's number 6 - s.
    std::vector<int> held(6, -2);   // -2 nothing read yet
    std::vector<std::pair<double, double>> strokes;   // y, left .. (right in second)
    std::vector<const CMuObj*> thick;
    for (const CMuObj* o : objects) {
        const CMuChar* c = AsPlainChar(*o);
        // Above the top line, o and x mark open and muted strings and any other character belongs
        // to the name; characters from that line down are digits of the fret number.
        if (c != nullptr && CentreY(*c) < frets[0]) {
            if (c->glyph == u'o' || c->glyph == u'x') held[stringAt(CentreX(*c))] = c->glyph == u'o' ? 0 : -1;
            else name += Utf8(std::u16string(1, c->glyph));
        } else if (c != nullptr) {
            number += char(c->glyph);
        }
        if (ClassOf(*o) == "CMuHoldline") thick.push_back(o);
    }
    read.name = name;
    read.firstFret = number.empty() ? 0 : std::stoi(number);
    // A thick stroke on the top line sets `firstFret` to 1, and a barre's fret counts from
    // `firstFret`, so the nut has to come before a barre in the objects.
    for (const CMuObj* o : thick) {
        if (std::abs(CentreY(*o) - frets[0]) < 1e-6) {
            EXPECT_TRUE(number.empty()) << "a nut and a fret number";
            read.firstFret = 1;
            continue;
        }
        // The stroke's visible bar is inset by a twelfth of its box at each end.
        const std::size_t from = stringAt(o->x + o->cx / 12), to = stringAt(o->x + o->cx * 11 / 12);
        // Whole gaps below the top line are added to the first fret: a stroke 1.5 gaps down in a
        // grid starting at 1 is fret 2. From index 1 to index 5 it then reads "2 5-1".
        const int fret = read.firstFret + int(std::floor((CentreY(*o) - frets[0]) / gap));
        read.barre = std::to_string(fret) + " " + std::to_string(6 - from) + "-" + std::to_string(6 - to);
    }
    // Only dots fill in fretted strings; a barre does not, so a string under it without its own
    // dot comes out as a question mark.
    for (const CMuObj* o : objects) {
        if (ClassOf(*o) != "CMuDot") continue;
        const std::size_t s = stringAt(CentreX(*o));
        // Still -2 means no o, x or earlier dot was read on this string.
        EXPECT_EQ(held[s], -2) << "two marks on string " << 6 - s;
        held[s] = read.firstFret + int(std::floor((CentreY(*o) - frets[0]) / gap));
    }
    for (const int fret : held) read.frets += fret == -2 ? '?' : FretChar(fret);
    return read;
}

// The view borrows its pointers, so `list` must outlive it.
ObjectView View(const CMuList& list) {
    ObjectView view;
    for (const auto& o : list) view.push_back(o.get());
    return view;
}

// The set lives until Read has returned, and the result holds its own strings, so nothing points
// into the freed objects.
ReadDiagram DiagramOf(const char* chord) {
    const SetDiagrams set = SetChordDiagrams({ParseChordSymbol(Utf8ToUtf16(chord))}, 0.08, 0.92);
    EXPECT_EQ(set.rows.size(), 1u);
    return set.rows.empty() ? ReadDiagram{} : Read(View(set.rows[0]));
}

struct DiagramCase {
    const char* chord;
    const char* name;
    const char* frets;
    int firstFret;
    const char* barre;
};

class Diagrams : public ::testing::TestWithParam<DiagramCase> {};

TEST_P(Diagrams, ReadBackAsTheirShapes) {
    const DiagramCase& c = GetParam();
    const ReadDiagram read = DiagramOf(c.chord);
    EXPECT_EQ(read.name, c.name);
    EXPECT_EQ(read.frets, c.frets);
    EXPECT_EQ(read.firstFret, c.firstFret);
    EXPECT_EQ(read.barre, c.barre);
}

// The cases cover open and muted strings, barres at the nut, and grids starting higher up, where a
// fret number replaces the nut. C/E keeps its bass in the name but expects the same frets as C.
INSTANTIATE_TEST_SUITE_P(Chords, Diagrams,
                         ::testing::Values(DiagramCase{"C", "C", "x32010", 1, ""},
                                           DiagramCase{"G7", "G7", "320001", 1, ""},
                                           DiagramCase{"F", "F", "133211", 1, "1 6-1"},
                                           DiagramCase{"Bm", "Bm", "x24432", 1, "2 5-1"},
                                           DiagramCase{"C#m", "C♯m", "x46654", 4, "4 5-1"},
                                           DiagramCase{"Bb9", "B♭9", "686768", 6, "6 6-1"},
                                           DiagramCase{"C/E", "C/E", "x32010", 1, ""}));

TEST(ChordDiagrams, AnUnknownChordIsItsNameAloneAndSaidInAWarning) {
    const SetDiagrams set = SetChordDiagrams({ParseChordSymbol(u"C13♯11")}, 0.08, 0.92);
    ASSERT_EQ(set.rows.size(), 1u);
    // Six characters, C 1 3 ♯ 1 1, and no strings, lines or dots.
    EXPECT_EQ(CountByClass(View(set.rows[0])), (std::map<std::string, int>{{"CMuChar", 6}}));
    EXPECT_EQ(set.unknown, std::vector<std::size_t>{0});
    // The warning names the chord and the event where it is first played.
    const SetSong song = SetText("diagrams=guitar\n\"C\" 1 \"C13#11\" 2 \"C13#11\" 3 |");
    // The chord is played at events 1 and 2 but warned of once, at 1.
    EXPECT_EQ(song.warnings, (std::vector<SetWarning>{{1, u"和弦图：没有「C13♯11」的指法，只写了和弦名"}}));
}

TEST(ChordDiagrams, EachChordOnceInOrderOfFirstUseWrappingToRows) {
    const Melody melody = ReadClean("\"G\" 1 \"Em\" 2 \"N.C.\" 3 \"G\" 4 | \"C\" 5 - \"D7\" - |");
    std::vector<std::string> names;
    std::vector<std::size_t> events;
    for (const SongChord& chord : SongChords(melody)) {
        names.push_back(Utf8(ChordText(chord.symbol)));
        events.push_back(chord.event);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"G", "Em", "C", "D7"}));
    EXPECT_EQ(events, (std::vector<std::size_t>{0, 1, 5, 7}));
    // Sixteen diagrams do not fit one row: they wrap, and no diagram crosses the margins.
    std::vector<ChordSymbol> many;
    for (const char* chord : {"C", "D", "E", "F", "G", "A", "B", "Cm", "Dm", "Em", "Fm", "Gm", "Am", "Bm", "C7", "D7"})
        many.push_back(ParseChordSymbol(Utf8ToUtf16(chord)));
    const SetDiagrams set = SetChordDiagrams(many, 0.08, 0.92);
    EXPECT_GT(set.rows.size(), 1u);
    std::size_t strings = 0;
    for (const CMuList& row : set.rows)
        for (const auto& o : row) {
            EXPECT_GE(o->x, 0.08 - 1e-9);
            EXPECT_LE(Right(*o), 0.92 + 1e-9);
            strings += ClassOf(*o) == "CMuBar";
        }
    // Six strings for each of 16 chords, 96 in all, so a diagram lost or doubled in the wrapping
    // shows.
    EXPECT_EQ(strings, 6 * many.size());
}

TEST(ChordDiagrams, StandBetweenTheHeaderAndTheMusicOnlyWhenAskedFor) {
    const SetSong plain = SetText("title=Song\n\"G\" 1 2 3 4 |");
    EXPECT_TRUE(OfClass<CMuDot>(All(plain), "CMuDot").empty());
    const SetSong sheet = SetText("title=Song\ndiagrams=guitar\n\"G\" 1 2 3 4 |");
    // Title, diagrams and music, with `top` and `bottom` growing down the page.
    ASSERT_EQ(sheet.blocks.size(), 3u);
    EXPECT_TRUE(sheet.blocks[1].header);
    EXPECT_GT(sheet.blocks[1].top, sheet.blocks[0].bottom);
    EXPECT_GT(sheet.blocks[2].top, sheet.blocks[1].bottom);
    EXPECT_EQ(Read(BlockObjects(sheet, sheet.blocks[1])).frets, "320003");
}

TEST(ChordDiagrams, WithACapoTheChordsAndDiagramsAreTheShapesPlayed) {
    const SetSong song = SetText("diagrams=guitar\ncapo=2\n1=D \"D\" 1 2 \"Bm\" 6, 7, |");
    std::vector<std::string> chordNames;
    for (const ChordRun& run : ChordRuns(Music(song))) chordNames.push_back(Utf8(run.text));
    // Capo 2 raises the sound two semitones, so D is played as a C shape and Bm as Am.
    EXPECT_EQ(chordNames, (std::vector<std::string>{"C", "Am"}));
    std::string header;
    for (const CMuObj* o : BlockObjects(song, song.blocks[0]))
        if (const CMuChar* c = AsPlainChar(*o)) header += Utf8(std::u16string(1, c->glyph));
    EXPECT_NE(header.find("1=D选C调 变调夹2品"), std::string::npos) << header;
    // The row holds the diagrams of C and Am, in that order.
    std::vector<const CMuChar*> names;
    for (const CMuObj* o : BlockObjects(song, song.blocks[1]))
        if (const CMuChar* c = AsPlainChar(*o); c != nullptr && IsChordChar(*c)) names.push_back(c);
    // Sorted by x so that the row reads left to right whatever order the objects are in.
    std::sort(names.begin(), names.end(), [](const CMuChar* a, const CMuChar* b) { return a->x < b->x; });
    std::string row;
    for (const CMuChar* c : names) row += Utf8(std::u16string(1, c->glyph));
    EXPECT_EQ(row, "CAm");
    // Two diagrams of six strings each.
    EXPECT_EQ(OfClass<CMuBar>(BlockObjects(song, song.blocks[1]), "CMuBar").size(), 12u);
}

}  // namespace
}  // namespace tonvela::typeset::testing
