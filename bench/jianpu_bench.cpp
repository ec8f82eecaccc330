// Typed jianpu: reading the shorthand and setting the song. A 1,000-bar song with two verses
// must be read and set within 20 ms; the editor's preview re-reads and re-sets the whole
// text after each keystroke, which for a 100-bar song must fit in one frame (16 ms). One bar
// of 100,000 notes, far wider than a line, must set within 200 ms: its work grows with its
// notes, not with its notes times its lines. Breaking lines over the whole song grows with
// the song's length, not its square: songs of short bars, many to a line, and songs with
// runs of whole-bar rests and forced breaks, at ten times the length, take ten times as long.
#include <benchmark/benchmark.h>

#include "BenchSongs.h"
#include "melody/Diagnostic.h"
#include "shorthand/Shorthand.h"
#include "typeset/Typesetter.h"

namespace {

using namespace tonvela;

void BM_ReadAndSet(benchmark::State& state) {
    const std::string text = bench::MakeSong(static_cast<int>(state.range(0)), 2);
    std::size_t objects = 0;
    for (auto _ : state) {
        const shorthand::ShorthandResult read = shorthand::ReadShorthand(text);
        if (melody::HasErrors(read.diagnostics)) state.SkipWithError("the benchmark song has errors");
        const typeset::SetSong song = typeset::SetMelody(read.melody, {});
        objects = song.objects.size();
        benchmark::DoNotOptimize(objects);
    }
    state.counters["objects"] = static_cast<double>(objects);
}
BENCHMARK(BM_ReadAndSet)->Arg(1000)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_ReadOnly(benchmark::State& state) {
    const std::string text = bench::MakeSong(static_cast<int>(state.range(0)), 2);
    for (auto _ : state) benchmark::DoNotOptimize(shorthand::ReadShorthand(text).melody.events.size());
}
BENCHMARK(BM_ReadOnly)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_SetOneLongBar(benchmark::State& state) {
    std::string text = "2/4";
    for (int i = 0; i < state.range(0); ++i) {
        text += " s";
        text += char('1' + i % 7);
    }
    text += " |";
    const melody::Melody melody = shorthand::ReadShorthand(text).melody;
    for (auto _ : state) benchmark::DoNotOptimize(typeset::SetMelody(melody, {}).objects.size());
}
BENCHMARK(BM_SetOneLongBar)->Arg(100000)->Arg(10000)->Unit(benchmark::kMillisecond);

// `bars` bars of the kinds that make line breaking work: one-beat bars (the most to a line),
// runs of whole-bar rests and forced breaks.
std::string ShortBarsSong(int bars) {
    std::string text = "2/4";
    for (int i = 0; i < bars; ++i) {
        switch (i % 16) {
        case 5: text += " 0*8 |"; break;
        case 11: text += " 1 - | \\break"; break;
        default: text += i % 2 == 0 ? " q1 q2 3 |" : " 5 0 |"; break;
        }
        if (i % 8 == 7) text += '\n';
    }
    return text;
}

void BM_BreakShortBars(benchmark::State& state) {
    const shorthand::ShorthandResult read = shorthand::ReadShorthand(ShortBarsSong(static_cast<int>(state.range(0))));
    if (!read.diagnostics.empty()) state.SkipWithError("the benchmark song is not clean");
    const melody::Melody& melody = read.melody;
    for (auto _ : state) benchmark::DoNotOptimize(typeset::SetMelody(melody, {}).objects.size());
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_BreakShortBars)->Arg(1000)->Arg(10000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
