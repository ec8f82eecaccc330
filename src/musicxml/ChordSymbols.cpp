#include "musicxml/ChordSymbols.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <utility>

namespace tonvela::musicxml {

namespace {

constexpr std::array<std::pair<const char16_t*, const char16_t*>, 27> KIND_SUFFIXES{{
    {u"major", u""}, {u"minor", u"m"}, {u"augmented", u"aug"}, {u"diminished", u"dim"},
    {u"dominant", u"7"}, {u"major-seventh", u"maj7"}, {u"minor-seventh", u"m7"},
    {u"diminished-seventh", u"dim7"}, {u"augmented-seventh", u"aug7"},
    {u"half-diminished", u"m7♭5"}, {u"major-minor", u"m(maj7)"}, {u"major-sixth", u"6"},
    {u"minor-sixth", u"m6"}, {u"dominant-ninth", u"9"}, {u"major-ninth", u"maj9"},
    {u"minor-ninth", u"m9"}, {u"dominant-11th", u"11"}, {u"major-11th", u"maj11"},
    {u"minor-11th", u"m11"}, {u"dominant-13th", u"13"}, {u"major-13th", u"maj13"},
    {u"minor-13th", u"m13"}, {u"suspended-second", u"sus2"}, {u"suspended-fourth", u"sus4"},
    {u"power", u"5"}, {u"pedal", u""}, {u"none", u""},
}};

QString Sign(int alter) {
    if (alter > 0) return QString(alter, QChar(u'♯'));
    if (alter < 0) return QString(-alter, QChar(u'♭'));
    return {};
}

QString Degree(const HarmonyDegree& degree) {
    const QString value = QString::number(degree.value);
    if (degree.type == u"subtract") return QStringLiteral("no") + value;
    if (degree.type == u"alter") return Sign(degree.alter) + value;
    return QStringLiteral("add") + Sign(degree.alter) + value;
}

}  // namespace

std::optional<melody::ChordSymbol> ChordSymbolOf(const Harmony& harmony) {
    if (harmony.rootStep == 0) return std::nullopt;
    QString name;
    bool known = false;
    for (const auto& [kind, suffix] : KIND_SUFFIXES) {
        if (harmony.kind != QStringView(kind)) continue;
        name += QString::fromUtf16(suffix);
        known = true;
        break;
    }
    if (!known) name += harmony.kindText;
    if (!harmony.degrees.empty()) {
        QStringList degrees;
        for (const HarmonyDegree& degree : harmony.degrees) degrees << Degree(degree);
        name += u'(' + degrees.join(u',') + u')';
    }
    melody::ChordSymbol chord;
    chord.root = harmony.rootStep;
    chord.rootAlter = std::clamp(harmony.rootAlter, -2, 2);
    chord.quality = melody::NormalizedQuality(name.left(int(melody::MAX_CHORD_TEXT)).toStdU16String());
    if (harmony.bassStep != 0) {
        chord.bass = harmony.bassStep;
        chord.bassAlter = std::clamp(harmony.bassAlter, -2, 2);
    }
    return chord;
}

}  // namespace tonvela::musicxml
