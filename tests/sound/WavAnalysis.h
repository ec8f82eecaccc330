#pragma once
// Reading a rendered WAV file back in the tests: its fields, its samples, and the loudest
// frequency of a stretch of it (Goertzel's filter over candidate frequencies).

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "sound/Synth.h"

namespace tonvela::sound {

inline std::uint32_t LittleEndian(const std::vector<std::uint8_t>& bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) value = value << 8 | bytes[at + static_cast<std::size_t>(i)];
    return value;
}

// The left channel's samples of `wav` from `first` frame, `count` of them.
inline std::vector<double> LeftSamples(const std::vector<std::uint8_t>& wav, std::int64_t first, std::int64_t count) {
    std::vector<double> samples;
    for (std::int64_t f = first; f < first + count; ++f) {
        const std::size_t at = 44 + static_cast<std::size_t>(f) * 4;
        samples.push_back(static_cast<std::int16_t>(LittleEndian(wav, at, 2)));
    }
    return samples;
}

// The power of `frequency` in `samples` (Goertzel, under a Hann window).
inline double Power(const std::vector<double>& samples, double frequency) {
    const double w = 2 * std::numbers::pi * frequency / SAMPLE_RATE;
    const double k = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    const double n = static_cast<double>(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double hann = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(i) / n);
        const double s = samples[i] * hann + k * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    return s1 * s1 + s2 * s2 - k * s1 * s2;
}

// The loudest frequency in `samples` between 50 Hz and 5 kHz, to a quarter of a semitone.
inline double LoudestFrequency(const std::vector<double>& samples) {
    double best = 0, bestPower = -1;
    for (double f = 50; f < 5000; f *= std::pow(2.0, 1.0 / 48)) {
        const double power = Power(samples, f);
        if (power > bestPower) {
            bestPower = power;
            best = f;
        }
    }
    return best;
}

// How far `frequency` is from the pitch of MIDI key `midi`, in semitones.
inline double SemitonesBetween(double frequency, int midi) {
    return 12 * std::log2(frequency / 440.0) - (midi - 69);
}

}  // namespace tonvela::sound
