#pragma once
// Whole-bar rests as the shorthand holds them, written once for its reader and writer: a
// bar of rest is a "0" per quarter of the bar and, for what is left, the fewest shorter
// rests, longest first (3/8: 0 q0), just as one would type it; "0*N" stands for N such bars.

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "melody/Melody.h"

namespace tonvela::shorthand {

// The "0*" that a count of whole-bar rests follows, and the largest count.
inline constexpr std::u32string_view REST_BARS_MARK = U"0*";
inline constexpr int MAX_REST_BARS = 999;

// The rests of one whole bar of `time`; none in free time or a time with no bar length.
std::vector<melody::Note> WholeBarRests(const melody::TimeSignature& time);

// Whether `events` start with one whole bar of rest of `time` as WholeBarRests gives it:
// how many events that is, or 0.
std::size_t WholeBarRestAt(std::span<const melody::Event> events, const melody::TimeSignature& time);

}  // namespace tonvela::shorthand
