// PDF export of a long and a short score with the same content per page: the cost per
// page must not grow with the length of the score. Reports pages per second and the PDF's
// size per page.
#include <benchmark/benchmark.h>

#include "export/ScorePdf.h"
#include "BenchScores.h"

namespace {

using namespace tonvela;

constexpr int OBJECTS_PER_PAGE = 325;  // 200 pages: 65,000 objects

std::shared_ptr<CVantoDoc> MakeScore(int pages) { return bench::MakeScore(pages, OBJECTS_PER_PAGE, 0.1); }

void BM_PdfExport(benchmark::State& state) {
    const int pages = static_cast<int>(state.range(0));
    const std::shared_ptr<CVantoDoc> document = MakeScore(pages);
    document->LayoutAll(1024);  // as a view leaves it
    qsizetype bytes = 0;
    for (auto _ : state) {
        QByteArray pdf;
        if (!RenderScorePdf(*document, pdf).isEmpty()) state.SkipWithError("export failed");
        bytes = pdf.size();
    }
    state.counters["pages_per_s"] =
        benchmark::Counter(static_cast<double>(pages) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["bytes_per_page"] = static_cast<double>(bytes) / pages;
    state.counters["objects"] = static_cast<double>(document->objects.size());
}
BENCHMARK(BM_PdfExport)->Arg(2)->Arg(200)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
