// The guitar chord table checked against music theory written here on its own: every shape
// of every root and quality sounds the chord's tones and nothing else, with its root lowest,
// fits the grid it is drawn in, and a few shapes string by string.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "melody/ChordSymbol.h"
#include "melody/GuitarChords.h"
#include "melody/UnicodeText.h"

namespace tonvela::melody {
namespace {

struct QualityTones {
    const char* quality;
    std::set<int> tones;      // semitones above the root
    std::set<int> omittable;  // tones a shape may leave out
};

const QualityTones QUALITIES[] = {
    {"", {0, 4, 7}, {}},          {"m", {0, 3, 7}, {}},          {"7", {0, 4, 7, 10}, {7}},
    {"maj7", {0, 4, 7, 11}, {7}}, {"m7", {0, 3, 7, 10}, {7}},    {"sus2", {0, 2, 7}, {}},
    {"sus4", {0, 5, 7}, {}},      {"dim", {0, 3, 6}, {}},        {"aug", {0, 4, 8}, {}},
    {"6", {0, 4, 7, 9}, {7}},     {"m6", {0, 3, 7, 9}, {7}},     {"9", {0, 4, 7, 10, 2}, {7}},
    {"add9", {0, 4, 7, 2}, {7}},  {"m7b5", {0, 3, 6, 10}, {}},   {"dim7", {0, 3, 6, 9}, {}},
    {"7sus4", {0, 5, 7, 10}, {7}},
};

const char* const ROOTS[] = {"C", "C#", "Db", "D", "Eb", "E", "F", "F#", "Gb", "G", "Ab", "A", "Bb", "B"};

int RootClass(const ChordSymbol& chord) { return ((LetterSemitone(chord.root) + chord.rootAlter) % 12 + 12) % 12; }

TEST(GuitarChords, TheTableReadsWhole) { EXPECT_EQ(GuitarTableProblems(), std::vector<std::string>{}); }

TEST(GuitarChords, EveryShapeSoundsItsChordWithTheRootLowest) {
    for (const char* root : ROOTS) {
        for (const QualityTones& quality : QUALITIES) {
            const std::string name = std::string(root) + quality.quality;
            const ChordSymbol chord = ParseChordSymbol(Utf8ToUtf16(name));
            const std::optional<GuitarShape> shape = ShapeOf(chord);
            ASSERT_TRUE(shape.has_value()) << name;
            std::set<int> sounding;
            int lowest = -1;
            for (std::size_t s = 0; s < shape->frets.size(); ++s) {
                const int fret = shape->frets[s];
                if (fret < 0) continue;
                const int interval = ((OPEN_STRINGS[s] + fret) % 12 - RootClass(chord) + 12) % 12;
                sounding.insert(interval);
                if (lowest < 0) lowest = interval;
                // Every held fret is on the grid the diagram draws.
                if (fret > 0) {
                    EXPECT_GE(fret, shape->firstFret) << name;
                    EXPECT_LT(fret, shape->firstFret + DIAGRAM_FRETS) << name;
                }
            }
            EXPECT_EQ(lowest, 0) << name << ": the lowest string sounds no root";
            for (const int tone : sounding) EXPECT_TRUE(quality.tones.count(tone)) << name << " sounds " << tone;
            for (const int tone : quality.tones) {
                if (quality.omittable.count(tone)) continue;
                EXPECT_TRUE(sounding.count(tone)) << name << " lacks " << tone;
            }
            if (shape->barre) {
                // A barre lies at the lowest held fret, across strings that it may hold.
                const GuitarBarre& barre = *shape->barre;
                for (int string = barre.fromString; string >= barre.toString; --string) {
                    const int fret = shape->frets[std::size_t(6 - string)];
                    EXPECT_TRUE(fret < 0 || fret >= barre.fret) << name << " string " << string;
                }
                EXPECT_EQ(shape->frets[std::size_t(6 - barre.fromString)], barre.fret) << name;
            }
        }
    }
}

struct ExactShape {
    const char* chord;
    std::array<int, 6> frets;
    int firstFret;
    std::optional<GuitarBarre> barre;
};

class ExactShapes : public ::testing::TestWithParam<ExactShape> {};

TEST_P(ExactShapes, StringByString) {
    const ExactShape& expected = GetParam();
    const std::optional<GuitarShape> shape = ShapeOf(ParseChordSymbol(Utf8ToUtf16(expected.chord)));
    ASSERT_TRUE(shape.has_value()) << expected.chord;
    EXPECT_EQ(shape->frets, expected.frets) << expected.chord;
    EXPECT_EQ(shape->firstFret, expected.firstFret) << expected.chord;
    EXPECT_EQ(shape->barre, expected.barre) << expected.chord;
}

constexpr int X = -1;
INSTANTIATE_TEST_SUITE_P(
    Shapes, ExactShapes,
    ::testing::Values(ExactShape{"C", {X, 3, 2, 0, 1, 0}, 1, std::nullopt},
                      ExactShape{"G7", {3, 2, 0, 0, 0, 1}, 1, std::nullopt},
                      ExactShape{"F", {1, 3, 3, 2, 1, 1}, 1, GuitarBarre{1, 6, 1}},
                      // Movable shapes take the root's lowest fret: Bm on string 5 at the 2nd.
                      ExactShape{"Bm", {X, 2, 4, 4, 3, 2}, 1, GuitarBarre{2, 5, 1}},
                      ExactShape{"F#m", {2, 4, 4, 2, 2, 2}, 1, GuitarBarre{2, 6, 1}},
                      ExactShape{"Bb", {X, 1, 3, 3, 3, 1}, 1, GuitarBarre{1, 5, 1}},
                      // Above the fifth fret the grid starts at the shape's lowest fret.
                      ExactShape{"C#m", {X, 4, 6, 6, 5, 4}, 4, GuitarBarre{4, 5, 1}},
                      // Spelled either way, with any sign, or with a bass: the same shape.
                      ExactShape{"D♭m", {X, 4, 6, 6, 5, 4}, 4, GuitarBarre{4, 5, 1}},
                      ExactShape{"C/E", {X, 3, 2, 0, 1, 0}, 1, std::nullopt},
                      ExactShape{"Bm7b5", {X, 2, 3, 2, 3, X}, 1, std::nullopt}));

TEST(GuitarChords, UnknownQualitiesAndRootlessSymbolsHaveNoShape) {
    for (const char* name : {"C13♯11", "N.C.", "IV", "Cxyz"})
        EXPECT_FALSE(ShapeOf(ParseChordSymbol(Utf8ToUtf16(name))).has_value()) << name;
}

}  // namespace
}  // namespace tonvela::melody
