#pragma once
// A melody as it is played: timed notes with sounding pitches, repeats and jumps unrolled,
// ties merged, tempo and metre as they change, the lyrics and chord names at their times.
// Times are MIDI ticks at TICKS_PER_QUARTER; SecondsAt turns them into seconds through the
// tempo changes. Pure; standard library only.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "melody/Melody.h"

namespace tonvela::performance {

inline constexpr int TICKS_PER_QUARTER = 480;
inline constexpr int DEFAULT_TEMPO = 90;   // quarters per minute of a song that gives none

struct PlayedNote {
    std::int64_t start = 0;      // ticks from the performance's start
    std::int64_t length = 0;     // ticks, > 0
    int midi = 60;               // sounding pitch, 0..127
    int velocity = 80;           // 1..127
    std::size_t event = 0;       // the melody event (its first note, for ties) it sounds
};

struct TempoPoint {
    std::int64_t tick = 0;
    int quartersPerMinute = DEFAULT_TEMPO;
};

struct MeterPoint {
    std::int64_t tick = 0;
    melody::TimeSignature time;
};

struct TimedText {
    std::int64_t tick = 0;
    std::u16string text;
};

struct Performance {
    std::vector<PlayedNote> notes;      // in start order
    std::vector<TempoPoint> tempos;     // in tick order, the first at tick 0
    std::vector<MeterPoint> meters;     // in tick order, the first at tick 0
    std::vector<TimedText> lyrics;      // syllables at their notes' starts: verse 1 the first time, 2 the second, ...
    std::vector<TimedText> chords;      // chord names as printed, at their times
    std::int64_t end = 0;               // the tick after the last sound or rest
};

// Tempos beyond these are taken as the nearest: a MIDI tempo holds at most 2^24 - 1
// microseconds a quarter (under 4 a minute), and a damaged file may say anything.
inline constexpr int MIN_TEMPO = 4;
inline constexpr int MAX_TEMPO = 1000;

// The longest performance, in ticks: a MIDI time holds 28 bits (over 100 hours at the
// default tempo). Whatever a melody says (huge lengths, repeats in repeats, jumps in loops),
// its performance stops here.
inline constexpr std::int64_t MAX_TICKS = 0x0FFFFFFF;

// The melody as it is played (performance/Perform.cpp says how).
Performance Perform(const melody::Melody& melody);

// Songs played one after another, each from where the one before ends, at its own tempo
// and metre. A note's `event` counts in its own song.
Performance Perform(std::span<const melody::Melody> songs);

// The time of `tick` in seconds from the start, through the tempo changes before it.
double SecondsAt(const Performance& performance, std::int64_t tick);

}  // namespace tonvela::performance
