#include "melody/Fraction.h"

#include <cmath>
#include <limits>
#include <numeric>

namespace tonvela::melody {

namespace {

constexpr std::int64_t MIN64 = std::numeric_limits<std::int64_t>::min();

bool Mul(std::int64_t a, std::int64_t b, std::int64_t& out) { return !__builtin_mul_overflow(a, b, &out); }

}  // namespace

std::optional<Fraction> MakeFraction(std::int64_t num, std::int64_t den) {
    // The most negative value has no positive twin; refusing it keeps negation safe.
    if (den == 0 || num == MIN64 || den == MIN64) return std::nullopt;
    if (den < 0) {
        num = -num;
        den = -den;
    }
    const std::int64_t g = std::gcd(num, den);
    return Fraction{num / g, den / g};
}

std::optional<Fraction> Add(Fraction a, Fraction b) {
    if (!IsWellFormed(a) || !IsWellFormed(b)) return std::nullopt;
    const std::int64_t g = std::gcd(a.den, b.den);
    std::int64_t left = 0, right = 0, den = 0, num = 0;
    if (!Mul(a.num, b.den / g, left) || !Mul(b.num, a.den / g, right) || !Mul(a.den / g, b.den, den) ||
        __builtin_add_overflow(left, right, &num))
        return std::nullopt;
    return MakeFraction(num, den);
}

std::optional<Fraction> Subtract(Fraction a, Fraction b) {
    if (b.num == MIN64) return std::nullopt;
    return Add(a, Fraction{-b.num, b.den});
}

std::optional<Fraction> Multiply(Fraction a, Fraction b) {
    if (!IsWellFormed(a) || !IsWellFormed(b)) return std::nullopt;
    // Cross-reduce first so that products of reduced fractions stay as small as they can.
    const std::int64_t g1 = std::gcd(a.num, b.den) == 0 ? 1 : std::gcd(a.num, b.den);
    const std::int64_t g2 = std::gcd(b.num, a.den) == 0 ? 1 : std::gcd(b.num, a.den);
    std::int64_t num = 0, den = 0;
    if (!Mul(a.num / g1, b.num / g2, num) || !Mul(a.den / g2, b.den / g1, den)) return std::nullopt;
    return MakeFraction(num, den);
}

int Compare(Fraction a, Fraction b) {
    std::int64_t left = 0, right = 0;
    if (IsWellFormed(a) && IsWellFormed(b) && Mul(a.num, b.den, left) && Mul(b.num, a.den, right))
        return left < right ? -1 : (left > right ? 1 : 0);
    const double x = ToDouble(a), y = ToDouble(b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

std::optional<std::int64_t> FloorDivide(Fraction a, Fraction b) {
    if (!IsWellFormed(b) || b.num <= 0) return std::nullopt;
    const std::optional<Fraction> q = Multiply(a, Fraction{b.den, b.num});
    if (!q) return std::nullopt;
    const std::int64_t whole = q->num / q->den;
    return (q->num % q->den != 0 && q->num < 0) ? whole - 1 : whole;
}

double ToDouble(Fraction f) {
    if (f.den == 0) return 0.0;
    return static_cast<double>(f.num) / static_cast<double>(f.den);
}

bool IsWellFormed(Fraction f) { return f.den > 0 && f.num != MIN64; }

}  // namespace tonvela::melody
