// The jianpu panel's preview after one keystroke: the whole text of a 100-bar song read
// again, set, laid out at the preview's width and its first page drawn by the page drawing.
// It must fit in one frame (16 ms).
#include <QGuiApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include "BenchSongs.h"
#include "gfx/FontCache.h"
#include "shorthand/Shorthand.h"
#include "typeset/Typesetter.h"
#include "view/PageRenderer.h"

namespace {

using namespace tonvela;

constexpr int PREVIEW_WIDTH = 420;  // a panel docked beside the score

void BM_PreviewAfterKeystroke(benchmark::State& state) {
    std::string text = bench::MakeSong(static_cast<int>(state.range(0)), 2);
    const std::size_t typed = text.find("| ") + 2;  // where the keystrokes go: the second bar
    FontCache fonts;
    const PageGeometry geometry = PageGeometry::Compute(PREVIEW_WIDTH, 1.0, 1);
    QImage page(geometry.pageWidth, geometry.pageHeight, QImage::Format_RGB32);
    bool insert = true;
    for (auto _ : state) {
        // One key: a note typed, or taken away again, so that every round sees the same song.
        if (insert)
            text.insert(typed, "5 ");
        else
            text.erase(typed, 2);
        insert = !insert;
        const shorthand::ShorthandResult read = shorthand::ReadShorthand(text);
        typeset::SetSong song = typeset::SetMelody(read.melody, {});
        CVantoDoc preview;
        for (auto& object : song.objects.ReleaseAll()) preview.Adopt(std::move(object));
        LayoutAll(preview, geometry.pageWidth);
        RenderPage(page, preview, geometry, 0, false, fonts);
        benchmark::DoNotOptimize(page.constBits());
    }
}
BENCHMARK(BM_PreviewAfterKeystroke)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    InstallFaceSubstitutions();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
