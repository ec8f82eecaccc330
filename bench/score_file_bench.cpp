// Reading and writing score files of 100,000 objects, every kind in turn (a third of them
// glyph objects with their face name), all in memory: open and save time minus the disk.
#include <benchmark/benchmark.h>

#include "document/ScoreFile.h"
#include "model/Cloning.h"
#include "model/KindTable.h"

namespace {

void MakeScore(tonvela::CVantoDoc& doc, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        auto obj = tonvela::CreateByKind(static_cast<int>(i % tonvela::KIND_COUNT));
        obj->x = 0.01 * static_cast<double>(i % 90);
        obj->y = 0.02 * static_cast<double>(i / 90);
        doc.objects.Append(std::move(obj));
    }
    doc.pageCount = static_cast<std::int32_t>(count / 2000 + 1);
}

void BM_WriteScore(benchmark::State& state) {
    tonvela::CVantoDoc doc;
    MakeScore(doc, static_cast<std::size_t>(state.range(0)));
    std::vector<std::uint8_t> bytes;
    for (auto _ : state) {
        if (tonvela::WriteScore(doc, bytes) != tonvela::ScoreError::None) state.SkipWithError("write failed");
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_WriteScore)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ReadScore(benchmark::State& state) {
    std::vector<std::uint8_t> bytes;
    {
        tonvela::CVantoDoc doc;
        MakeScore(doc, static_cast<std::size_t>(state.range(0)));
        tonvela::WriteScore(doc, bytes);
    }
    tonvela::CVantoDoc doc;
    for (auto _ : state) {
        if (tonvela::ReadScore(bytes, doc) != tonvela::ScoreError::None) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(doc.objects.size());
        // Closing the score is not part of reading it.
        state.PauseTiming();
        doc.objects.DeleteAll();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_ReadScore)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
