#include "musicxml/Durations.h"

#include <array>
#include <cmath>
#include <numeric>
#include <utility>

namespace tonvela::musicxml {

namespace {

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

Fraction Reduced(std::int64_t num, std::int64_t den) {
    if (den == 0) return {0, 1};
    if (den < 0) num = -num, den = -den;
    const std::int64_t g = std::gcd(num, den);
    return g > 1 ? Fraction{num / g, den / g} : Fraction{num, den};
}

Fraction Plus(Fraction a, Fraction b) { return Reduced(a.num * b.den + b.num * a.den, a.den * b.den); }
Fraction Minus(Fraction a, Fraction b) { return Reduced(a.num * b.den - b.num * a.den, a.den * b.den); }
bool Less(Fraction a, Fraction b) { return a.num * b.den < b.num * a.den; }

Fraction TypeValue(QStringView name) {
    for (const auto& [typeName, value] : TYPES)
        if (name == QStringView(typeName)) return value;
    return {0, 1};
}

Fraction LengthOf(Written written) {
    // Each dot adds half of what the last one added: t * (2 - 1/2^dots).
    const std::int64_t scale = std::int64_t{1} << written.dots;
    return Reduced(written.type.num * (2 * scale - 1), written.type.den * scale);
}

bool WrittenOf(Fraction length, Written& written) {
    for (const auto& [name, value] : TYPES) {
        (void)name;
        if (Less(length, value)) continue;
        written = {value, 0};
        for (int dots = 1; dots <= 3; ++dots) {
            const Written dotted{value, dots};
            if (Less(length, LengthOf(dotted))) break;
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
    if (shortest >= 1 && std::abs(shortest - std::round(shortest)) < 1e-6) return Reduced(std::llround(shortest), SHORTEST.den);
    return Reduced(std::llround(wholes * 64), 64);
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
    if (!Less(beatLength, length) && written != nullptr) {
        pieces.push_back(*written);
        return pieces;
    }
    while (!Less(length, beatLength) && length.num > 0) {
        pieces.push_back(beat);
        length = Minus(length, beatLength);
    }
    // What is left is shorter than a beat: the fewest values, longest first.
    Written piece;
    while (!Less(length, SHORTEST) && length.num > 0 && WrittenOf(length, piece)) {
        piece.dots = std::min(piece.dots, 1);
        pieces.push_back(piece);
        length = Minus(length, LengthOf(piece));
    }
    return pieces;
}

LongNote LongNoteOf(Written written) {
    LongNote note;
    Fraction term = written.type;
    Fraction whole{0, 1};
    int dotsLeft = written.dots;
    // The type and each dot's value in turn: those of a quarter or more become beats.
    while (!Less(term, QUARTER)) {
        whole = Plus(whole, term);
        if (dotsLeft == 0) {
            term = {0, 1};
            break;
        }
        --dotsLeft;
        term = Reduced(term.num, term.den * 2);
    }
    note.quarters = int(whole.num * 4 / whole.den);
    if (term.num > 0) {
        note.hasRemainder = true;
        note.remainder = {term, dotsLeft};
    }
    return note;
}

}  // namespace tonvela::musicxml
