// A 1,000-bar song (lyrics, chord names, ties, a triplet in every eight bars) played: its
// performance, and the MIDI file of that performance. Target: at most 20 ms each.
#include <benchmark/benchmark.h>

#include "BenchSongs.h"
#include "performance/MidiFile.h"
#include "performance/Performance.h"
#include "shorthand/Shorthand.h"

namespace {

using namespace tonvela;

const melody::Melody& Song() {
    static const melody::Melody melody = shorthand::ReadShorthand(bench::MakeSong(1000, 1)).melody;
    return melody;
}

void BM_Perform1000Bars(benchmark::State& state) {
    for (auto _ : state) {
        performance::Performance played = performance::Perform(Song());
        benchmark::DoNotOptimize(played.notes.data());
    }
    state.counters["notes"] = double(performance::Perform(Song()).notes.size());
}
BENCHMARK(BM_Perform1000Bars)->Unit(benchmark::kMillisecond);

void BM_Midi1000Bars(benchmark::State& state) {
    const performance::Performance played = performance::Perform(Song());
    for (auto _ : state) {
        std::vector<std::uint8_t> bytes = performance::WriteMidiFile(played);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["bytes"] = double(performance::WriteMidiFile(played).size());
}
BENCHMARK(BM_Midi1000Bars)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
