#pragma once
// What the shorthand's reader and writer must agree on, written once: the bar-line tokens,
// the jump commands, the setting lines, the names of free time, and the ratio a tuplet takes when its text gives none.

#include <array>
#include <string_view>

#include "melody/Melody.h"

namespace tonvela::shorthand {

struct BarToken {
    std::u32string_view text;
    melody::BarKind kind;
    bool written;            // the form the writer writes for its kind
};

inline constexpr std::array<BarToken, 10> BAR_TOKENS{{
    {U"|", melody::BarKind::Single, true},
    {U"||", melody::BarKind::Double, true},
    {U"|.", melody::BarKind::Final, true},
    {U"|]", melody::BarKind::Final, false},
    {U"|:", melody::BarKind::RepeatStart, true},
    {U"||:", melody::BarKind::RepeatStart, false},
    {U":|", melody::BarKind::RepeatEnd, true},
    {U":||", melody::BarKind::RepeatEnd, false},
    {U":|:", melody::BarKind::RepeatBoth, true},
    {U":||:", melody::BarKind::RepeatBoth, false},
}};

// The performance's jumps and their marks, written as commands where they stand.
struct JumpToken {
    std::u32string_view text;
    melody::JumpKind kind;
};

inline constexpr std::array<JumpToken, 6> JUMP_TOKENS{{
    {U"\\segno", melody::JumpKind::Segno},
    {U"\\coda", melody::JumpKind::Coda},
    {U"\\dc", melody::JumpKind::DaCapo},
    {U"\\ds", melody::JumpKind::DalSegno},
    {U"\\tocoda", melody::JumpKind::ToCoda},
    {U"\\fine", melody::JumpKind::Fine},
}};

// The header lines of the settings: "diagrams=guitar" draws the song's chord shapes,
// "capo=2" prints its chords as the shapes played with the capo.
inline constexpr std::u32string_view SETTING_DIAGRAMS = U"diagrams";
inline constexpr std::u32string_view SETTING_CAPO = U"capo";

struct DiagramsWord {
    std::u32string_view text;
    bool diagrams;
};

// The first word of each kind is the one the writer writes.
inline constexpr std::array<DiagramsWord, 4> DIAGRAMS_WORDS{{
    {U"guitar", true}, {U"吉他", true}, {U"none", false}, {U"无", false},
}};

// Where a time signature stands: no time signature, bars as long as they are written.
inline constexpr std::array<std::u32string_view, 2> FREE_TIME_TOKENS{U"free", U"散板"};

// How many notes of the written type a tuplet of `n` takes the time of, when "n[" gives
// no ratio: a triplet is 3 in the time of 2, a duplet or quadruplet 2 or 4 in the time of
// 3, others in the time of the power of two below them.
constexpr int DefaultInSpaceOf(int n) {
    if (n == 2 || n == 4) return 3;
    int power = 1;
    while (power * 2 < n) power *= 2;
    return power;
}

}  // namespace tonvela::shorthand
