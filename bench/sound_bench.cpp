// WAV rendering through FluidSynth with the small General MIDI SoundFont, against real time:
// the counter "x_real_time" is seconds of audio rendered per second taken (target: 50 or more).

#include <benchmark/benchmark.h>

#include <chrono>

#include "performance/Performance.h"
#include "sound/WavRender.h"

namespace {

using namespace tonvela;

// Two minutes of eighths at ♩=120 over two octaves, with chords of three every bar.
performance::Performance TwoMinutes() {
    performance::Performance p;
    p.tempos.push_back({0, 120});
    p.meters.push_back({0, {4, 4}});
    constexpr int EIGHTH = performance::TICKS_PER_QUARTER / 2;
    for (int i = 0; i < 480; ++i) {
        const std::int64_t start = std::int64_t{i} * EIGHTH;
        p.notes.push_back({start, EIGHTH, 60 + (i * 5) % 24, 80, static_cast<std::size_t>(i)});
        if (i % 8 == 0)
            for (int k : {48, 52, 55}) p.notes.push_back({start, 4 * EIGHTH, k, 60, static_cast<std::size_t>(i)});
    }
    p.end = std::int64_t{480} * EIGHTH;
    return p;
}

void BM_RenderWav(benchmark::State& state) {
    const performance::Performance p = TwoMinutes();
    const sound::SynthOptions options{"/usr/share/sounds/sf2/TimGM6mb.sf2"};
    double audioSeconds = 0;
    double wallSeconds = 0;
    for (auto _ : state) {
        std::vector<std::uint8_t> wav;
        const auto start = std::chrono::steady_clock::now();
        if (!sound::RenderWav(p, options, wav).Ok()) state.SkipWithError("rendering failed");
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        audioSeconds += static_cast<double>(wav.size() - 44) / 4 / sound::SAMPLE_RATE;
        benchmark::DoNotOptimize(wav.data());
    }
    state.counters["x_real_time"] = wallSeconds > 0 ? audioSeconds / wallSeconds : 0;
}
BENCHMARK(BM_RenderWav)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
