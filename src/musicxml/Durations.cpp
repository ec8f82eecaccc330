#include "musicxml/Durations.h"

#include <array>
#include <cmath>
#include <utility>

#include "melody/Fraction.h"
#include "melody/MelodyRules.h"

namespace tonvela::musicxml {

namespace {

using melody::Compare;

constexpr std::array<std::pair<const char16_t*, Fraction>, 14> TYPES{{
    {u"maxima", {8, 1}}, {u"long", {4, 1}}, {u"breve", {2, 1}}, {u"whole", {1, 1}},
    {u"half", {1, 2}}, {u"quarter", {1, 4}}, {u"eighth", {1, 8}}, {u"16th", {1, 16}},
    {u"32nd", {1, 32}}, {u"64th", {1, 64}}, {u"128th", {1, 128}}, {u"256th", {1, 256}},
    {u"512th", {1, 512}}, {u"1024th", {1, 1024}},
}};

constexpr Fraction QUARTER{1, 4};
constexpr Fraction SHORTEST{1, 1024};
constexpr std::int64_t MOST_WHOLES = 64;

}  // namespace

Fraction TypeValue(QStringView name) {
    for (const auto& [typeName, value] : TYPES)
        if (name == QStringView(typeName)) return value;
    return {0, 1};
}

Fraction LengthOf(Written written) {
    return melody::DottedLength(written.type, written.dots).value_or(Fraction{0, 1});
}

bool WrittenOf(Fraction length, Written& written) {
    for (const auto& [name, value] : TYPES) {
        (void)name;
        if (Compare(length, value) < 0) continue;
        written = {value, 0};
        for (int dots = 1; dots <= MAX_DOTS; ++dots) {
            const Written dotted{value, dots};
            if (Compare(length, LengthOf(dotted)) < 0) break;
            written = dotted;
        }
        return true;
    }
    return false;
}

Fraction FromQuarters(double quarters) {
    if (!std::isfinite(quarters) || quarters <= 0) return {0, 1};
    const double wholes = std::min(quarters / 4.0, double(MOST_WHOLES));
    // Exact when the length is a whole number of the shortest value (a 128th, a dotted
    // 256th); else, as divisions that do not divide evenly give it, the nearest 1/64.
    const double shortest = wholes * double(SHORTEST.den);
    const bool exact = shortest >= 1 && std::abs(shortest - std::round(shortest)) < 1e-6;
    const std::optional<Fraction> length =
        exact ? melody::MakeFraction(std::llround(shortest), SHORTEST.den) : melody::MakeFraction(std::llround(wholes * 64), 64);
    return length.value_or(Fraction{0, 1});
}

Written BeatOf(melody::TimeSignature time) {
    if (time.beatType == 8 && time.beats > 3 && time.beats % 3 == 0) return {QUARTER, 1};
    if (time.beatType == 4 || time.beatType == 8 || time.beatType == 16) return {{1, time.beatType}, 0};
    return {QUARTER, 0};
}

std::vector<Written> RestPieces(Fraction length, const Written* written, melody::TimeSignature time) {
    std::vector<Written> pieces;
    const Written beat = BeatOf(time);
    const Fraction beatLength = LengthOf(beat);
    if (Compare(length, beatLength) <= 0 && written != nullptr) {
        pieces.push_back(*written);
        return pieces;
    }
    // Each piece is subtracted from what is left; a length that cannot be taken apart
    // exactly ends the rest there.
    const auto take = [&length](Fraction piece) {
        const std::optional<Fraction> left = melody::Subtract(length, piece);
        length = left.value_or(Fraction{0, 1});
        return left.has_value();
    };
    while (Compare(length, beatLength) >= 0 && beatLength.num > 0) {
        pieces.push_back(beat);
        if (!take(beatLength)) return pieces;
    }
    // What is left is shorter than a beat: the fewest values, longest first.
    Written piece;
    while (Compare(length, SHORTEST) >= 0 && WrittenOf(length, piece)) {
        piece.dots = std::min(piece.dots, 1);
        pieces.push_back(piece);
        if (!take(LengthOf(piece))) break;
    }
    return pieces;
}

LongNote LongNoteOf(Written written) {
    LongNote note;
    Fraction term = written.type;
    Fraction whole{0, 1};
    int dotsLeft = written.dots;
    // The type and each dot's value in turn: those of a quarter or more become beats.
    while (Compare(term, QUARTER) >= 0) {
        whole = melody::Add(whole, term).value_or(whole);
        if (dotsLeft == 0) {
            term = {0, 1};
            break;
        }
        --dotsLeft;
        term = melody::Multiply(term, Fraction{1, 2}).value_or(Fraction{0, 1});
    }
    note.quarters = int(melody::FloorDivide(whole, QUARTER).value_or(1));
    if (term.num > 0) {
        note.hasRemainder = true;
        note.remainder = {term, dotsLeft};
    }
    return note;
}

}  // namespace tonvela::musicxml
