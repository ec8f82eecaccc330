/*
 * Turns a parsed harmony into a chord symbol by building its printed name and parsing that text
 * back. NameOf joins a root, numeral or function with the kind's suffix, the degrees and the bass,
 * and ChordSymbolOf passes the result through QuotableText before the shorthand parser. The KINDS
 * table also serves the reverse lookup, from a printed suffix to a kind.
 */
#include "musicxml/ChordSymbols.h"

#include <QStringList>

#include <algorithm>
#include <array>

#include "melody/MusicText.h"
#include "musicxml/ShorthandText.h"

namespace tonvela::musicxml {

namespace {

// How a kind is printed after a root letter and after a Roman numeral, whose case says
// minor (and diminished) already: "Am7" but "vi7", "Bdim" but "vii°".
struct KindName {
    const char16_t* kind;
    const char16_t* suffix;
    const char16_t* numeralSuffix;
    // Read only for numerals, where true selects lower case: numeral 2 with "minor-seventh" gives
    // "ii7".
    bool minor;
};

// Order matters to KindOfQuality, which takes the first match: "major" must stay ahead of "pedal"
// and "none", whose suffixes are empty too.
constexpr std::array<KindName, 27> KINDS{{
    {u"major", u"", u"", false},
    {u"minor", u"m", u"", true},
    {u"augmented", u"aug", u"+", false},
    {u"diminished", u"dim", u"°", true},
    {u"dominant", u"7", u"7", false},
    {u"major-seventh", u"maj7", u"maj7", false},
    {u"minor-seventh", u"m7", u"7", true},
    {u"diminished-seventh", u"dim7", u"°7", true},
    {u"augmented-seventh", u"aug7", u"+7", false},
    {u"half-diminished", u"m7♭5", u"ø7", true},
    {u"major-minor", u"m(maj7)", u"(maj7)", true},
    {u"major-sixth", u"6", u"6", false},
    {u"minor-sixth", u"m6", u"6", true},
    {u"dominant-ninth", u"9", u"9", false},
    {u"major-ninth", u"maj9", u"maj9", false},
    {u"minor-ninth", u"m9", u"9", true},
    {u"dominant-11th", u"11", u"11", false},
    {u"major-11th", u"maj11", u"maj11", false},
    {u"minor-11th", u"m11", u"11", true},
    {u"dominant-13th", u"13", u"13", false},
    {u"major-13th", u"maj13", u"maj13", false},
    {u"minor-13th", u"m13", u"13", true},
    {u"suspended-second", u"sus2", u"sus2", false},
    {u"suspended-fourth", u"sus4", u"sus4", false},
    {u"power", u"5", u"5", false},
    {u"pedal", u"", u"", false},
    {u"none", u"", u"", false},
}};

constexpr std::array<const char16_t*, 7> NUMERALS{{u"I", u"II", u"III", u"IV", u"V", u"VI", u"VII"}};

const KindName* KindOf(const QString& kind) {
    for (const KindName& name : KINDS)
        if (kind == QStringView(name.kind)) return &name;
    return nullptr;
}

QString Sign(int alter) { return QString::fromStdU16String(melody::AlterText(alter)); }

// A subtracted degree drops its alteration, and a type other than "subtract" or "alter" is printed
// as an added one.
QString Degree(const HarmonyDegree& degree) {
    const QString value = QString::number(degree.value);
    if (degree.type == u"subtract") return QStringLiteral("no") + value;
    if (degree.type == u"alter") return Sign(degree.alter) + value;
    return QStringLiteral("add") + Sign(degree.alter) + value;
}

// The printed name of the harmony; empty when it names nothing.
QString NameOf(const Harmony& harmony) {
    const KindName* kind = KindOf(harmony.kind);
    QString name;
    if (harmony.rootStep != 0) {
        name = QLatin1Char(harmony.rootStep) + Sign(harmony.rootAlter);
    } else if (harmony.numeral >= 1 && harmony.numeral <= int(NUMERALS.size())) {
        const QString numeral = QString::fromUtf16(NUMERALS[std::size_t(harmony.numeral - 1)]);
        name = Sign(harmony.numeralAlter) + (kind != nullptr && kind->minor ? numeral.toLower() : numeral);
    } else if (!harmony.function.isEmpty()) {
        name = harmony.function;
    } else {
        return {};
    }
    // True for a function as well, so function "V" with kind "dominant" becomes "V7"; its own
    // letter case is kept.
    const bool numeral = harmony.rootStep == 0;
    // A kind missing from KINDS falls back to the file's text, and a numeral before it stays upper
    // case.
    name += kind == nullptr ? harmony.kindText : QString::fromUtf16(numeral ? kind->numeralSuffix : kind->suffix);
    if (!harmony.degrees.empty()) {
        QStringList degrees;
        for (const HarmonyDegree& degree : harmony.degrees) degrees << Degree(degree);
        name += u'(' + degrees.join(u',') + u')';
    }
    // A bass is printed only after a root letter; with a numeral or function it is dropped.
    if (harmony.rootStep != 0 && harmony.bassStep != 0)
        name += QStringLiteral("/") + QLatin1Char(harmony.bassStep) + Sign(harmony.bassAlter);
    return name;
}

}  // namespace

// The returned view points into the table's literals, so it stays valid after the call. An empty
// quality gives "major".
std::u16string_view KindOfQuality(std::u16string_view quality) {
    for (const KindName& name : KINDS)
        if (quality == std::u16string_view(name.suffix)) return name.kind;
    return {};
}

std::optional<melody::ChordSymbol> ChordSymbolOf(const Harmony& harmony) {
    const std::u16string name = QuotableText(NameOf(harmony), melody::MAX_CHORD_TEXT);
    if (name.empty()) return std::nullopt;
    // Read as the shorthand reads it, so that the melody's text says this very symbol.
    return melody::ParseChordSymbol(name);
}

}  // namespace tonvela::musicxml
