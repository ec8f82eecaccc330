#pragma once
// Exact duration arithmetic on the melody's fractions. A melody read from a damaged file may
// hold any numbers, so every operation reports an overflow instead of wrapping around.

#include <optional>

#include "melody/Melody.h"

namespace tonvela::melody {

// num/den reduced, den made positive; nullopt for a zero denominator or numbers that do
// not fit.
std::optional<Fraction> MakeFraction(std::int64_t num, std::int64_t den);
std::optional<Fraction> Add(Fraction a, Fraction b);
std::optional<Fraction> Subtract(Fraction a, Fraction b);
std::optional<Fraction> Multiply(Fraction a, Fraction b);
// -1, 0 or +1. Exact whenever the cross products fit; beyond that, by the nearest doubles.
int Compare(Fraction a, Fraction b);
// The largest whole number not above a/b; nullopt for a zero or negative divisor.
std::optional<std::int64_t> FloorDivide(Fraction a, Fraction b);
double ToDouble(Fraction f);
// A fraction whose denominator is positive.
bool IsWellFormed(Fraction f);

}  // namespace tonvela::melody
