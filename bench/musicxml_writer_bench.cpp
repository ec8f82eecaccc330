// Writing a 1,000-bar song as MusicXML (the rhythms, chord names and two verses of lyrics
// of bench/BenchSongs.h), as `--convert SONG OUT.musicxml` does after reading it.
// Target: at most 20 ms.
#include <benchmark/benchmark.h>

#include "BenchSongs.h"
#include "musicxml/MusicXmlWriter.h"
#include "shorthand/Shorthand.h"

namespace {

void BM_WriteThousandBarSong(benchmark::State& state) {
    const tonvela::melody::Melody melody = tonvela::shorthand::ReadShorthand(tonvela::bench::MakeSong(1000, 2)).melody;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const QByteArray xml = tonvela::musicxml::WriteMusicXml(melody);
        bytes = std::size_t(xml.size());
        benchmark::DoNotOptimize(xml);
    }
    state.counters["events"] = double(melody.events.size());
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_WriteThousandBarSong)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
