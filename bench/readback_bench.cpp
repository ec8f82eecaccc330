// Reading songs back from the page: a 1,000-bar song with two verses, set by the
// typesetter, must read back within 20 ms; a score of 100,000 objects well within a second,
// whether it holds songs or objects placed anyhow.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "BenchSongs.h"
#include "model/ClassRecord.h"
#include "model/MuChar.h"
#include "readback/SongReader.h"
#include "shorthand/Shorthand.h"
#include "typeset/Typesetter.h"

namespace {

using namespace tonvela;

std::vector<const CMuObj*> View(const CMuList& objects) {
    std::vector<const CMuObj*> view;
    for (const auto& object : objects) view.push_back(object.get());
    return view;
}

void BM_ReadBackSong(benchmark::State& state) {
    const melody::Melody melody = shorthand::ReadShorthand(bench::MakeSong(static_cast<int>(state.range(0)), 2)).melody;
    const typeset::SetSong song = typeset::SetMelody(melody, {});
    const std::vector<const CMuObj*> view = View(song.objects);
    std::size_t events = 0;
    for (auto _ : state) {
        const readback::ReadResult read = readback::ReadSongs(view);
        events = read.songs.empty() ? 0 : read.songs[0].melody.events.size();
        benchmark::DoNotOptimize(events);
    }
    state.counters["objects"] = static_cast<double>(view.size());
    state.counters["events"] = static_cast<double>(events);
}
BENCHMARK(BM_ReadBackSong)->Arg(1000)->Arg(100)->Unit(benchmark::kMillisecond);

// Objects of every class with random boxes and glyphs, all over a few pages.
void BM_ReadBackScattered(benchmark::State& state) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> where(0, 3), size(0.001, 0.05);
    CMuList objects;
    const auto classes = AllClassRecords();
    for (int i = 0; i < state.range(0); ++i) {
        auto object = classes[1 + rng() % (classes.size() - 1)].create();
        object->x = where(rng) / 3;
        object->y = where(rng);
        object->cx = size(rng);
        object->cy = size(rng);
        if (auto* c = dynamic_cast<CMuChar*>(object.get())) c->glyph = static_cast<char16_t>(u"0123456789-.♯♭Ab"[rng() % 16]);
        objects.Append(std::move(object));
    }
    const std::vector<const CMuObj*> view = View(objects);
    for (auto _ : state) benchmark::DoNotOptimize(readback::ReadSongs(view).unread.size());
}
BENCHMARK(BM_ReadBackScattered)->Arg(100000)->Unit(benchmark::kMillisecond);

// Many songs, one after another, to 100,000 objects.
void BM_ReadBackSongBook(benchmark::State& state) {
    const melody::Melody melody = shorthand::ReadShorthand(bench::MakeSong(40, 2)).melody;
    CMuList objects;
    typeset::LayoutSettings settings;
    while (objects.size() < static_cast<std::size_t>(state.range(0))) {
        typeset::SetSong song = typeset::SetMelody(melody, settings);
        settings.top = song.bottom + 0.05;
        for (auto& object : song.objects.ReleaseAll()) objects.Append(std::move(object));
    }
    const std::vector<const CMuObj*> view = View(objects);
    std::size_t songs = 0;
    for (auto _ : state) {
        songs = readback::ReadSongs(view).songs.size();
        benchmark::DoNotOptimize(songs);
    }
    state.counters["songs"] = static_cast<double>(songs);
}
BENCHMARK(BM_ReadBackSongBook)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
