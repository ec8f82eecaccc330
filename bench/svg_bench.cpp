// SVG export of a short and a long score with the same content per page, each page drawn and
// written safely to its own file, all as one write, in a folder that holds the pages of the
// run before: the cost per page must not grow with the page count. Reports the time and the
// bytes per page, the time as the clock on the wall sees it (the disk included).
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "export/ScoreSvg.h"
#include "files/FileAccess.h"
#include "BenchScores.h"

namespace {

using namespace tonvela;

constexpr int OBJECTS_PER_PAGE = 60;

void BM_SvgExport(benchmark::State& state) {
    const int pages = static_cast<int>(state.range(0));
    const std::shared_ptr<CVantoDoc> document = bench::MakeScore(pages, OBJECTS_PER_PAGE, 0.1);
    document->LayoutAll(1024);  // as a view leaves it
    const QTemporaryDir folder;
    double bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        SeveralFilesWrite write;
        const QString error = RenderScoreSvg(*document, [&](int page, int, const QByteArray& svg) {
            bytes += static_cast<double>(svg.size());
            return write
                .Add(folder.filePath(QStringLiteral("out-%1.svg").arg(page)),
                     {reinterpret_cast<const std::uint8_t*>(svg.constData()), static_cast<std::size_t>(svg.size())})
                .error;
        });
        if (!error.isEmpty() || !write.Finish().error.isEmpty()) state.SkipWithError("export failed");
    }
    const double written = static_cast<double>(pages) * static_cast<double>(state.iterations());
    state.counters["s_per_page"] = benchmark::Counter(written, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["bytes_per_page"] = bytes / pages;
}
BENCHMARK(BM_SvgExport)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace
