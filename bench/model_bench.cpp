// Layout and cloning of a long score: every zoom change lays out every object, and every
// edit snapshots the selection.
#include <benchmark/benchmark.h>

#include "model/Cloning.h"
#include "model/KindTable.h"

namespace {

// Kinds take turns, so each gets an equal share of the list, give or take one object. Ninety
// objects make a row: number 185 gets x 0.05 and y 0.04.
tonvela::CMuList MakeScore(std::size_t count) {
    tonvela::CMuList list;
    for (std::size_t i = 0; i < count; ++i) {
        auto obj = tonvela::CreateByKind(static_cast<int>(i % tonvela::KIND_COUNT));
        obj->x = 0.01 * static_cast<double>(i % 90);
        // The division is done on integers, before the cast, so a whole row shares one y.
        obj->y = 0.02 * static_cast<double>(i / 90);
        list.Append(std::move(obj));
    }
    return list;
}

void BM_LayoutAll(benchmark::State& state) {
    const tonvela::CMuList score = MakeScore(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
        for (const auto& obj : score) obj->Layout(1024);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LayoutAll)->Arg(100000);

void BM_CloneObjects(benchmark::State& state) {
    const tonvela::CMuList score = MakeScore(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        // A new list each round keeps clones from piling up; it is destroyed at the end of the
        // round, so that cost is timed with the cloning.
        tonvela::CMuList clones;
        tonvela::CloneObjects(clones, score);
        benchmark::DoNotOptimize(clones.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CloneObjects)->Arg(100000);

}  // namespace

BENCHMARK_MAIN();
