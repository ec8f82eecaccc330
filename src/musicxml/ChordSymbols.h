#pragma once
// Chord symbols for guitar song sheets from MusicXML <harmony>: root, kind, bass and added
// or altered degrees, as "C", "Cm7", "B♭maj7", "C/E", "G7(♭9)"; a Roman numeral or a
// function as its text, "IV", "♭VII", "ii7".

#include <QString>

#include <optional>
#include <string_view>
#include <vector>

#include "melody/ChordSymbol.h"

namespace tonvela::musicxml {

struct HarmonyDegree {
    int value = 0;       // 9 in "add9"
    int alter = 0;
    QString type;        // "add", "alter" or "subtract"
};

struct Harmony {
    char rootStep = 0;   // 0 when the harmony has no root (a Roman numeral or function)
    int rootAlter = 0;
    int numeral = 0;     // <numeral-root>, 1..7; 0 when none
    int numeralAlter = 0;
    QString function;    // <function>, the numeral as the file writes it ("V")
    QString kind;        // MusicXML kind value ("minor-seventh")
    QString kindText;    // the kind's text attribute, used for kinds without a name here
    char bassStep = 0;
    int bassAlter = 0;
    std::vector<HarmonyDegree> degrees;
};

// The chord symbol, as the shorthand reads its printed name back (at most MAX_CHORD_TEXT
// characters, no quote or control character); none when the harmony names nothing.
std::optional<melody::ChordSymbol> ChordSymbolOf(const Harmony& harmony);

// The MusicXML kind printed after a root as `quality` ("m7" is "minor-seventh"); empty
// when no kind is printed so.
std::u16string_view KindOfQuality(std::u16string_view quality);

}  // namespace tonvela::musicxml
