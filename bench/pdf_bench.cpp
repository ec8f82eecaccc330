// PDF export, per page, and a song book's PDF whole: a score with a symbol of every kind on every page, long and short,
// whose cost per page must not grow with the length of the score; and a typeset song, the
// pages of digits, underlines, dots and lyrics that most scores are. The long scores must
// stay under 3.5 ms a page; on the short one the cost of every export besides its pages
// (the fonts embedded, the text maps put right) weighs as much as the pages. Reports pages
// per second, milliseconds per page and the PDF's size per page.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

#include "BenchScores.h"
#include "BenchSongs.h"
#include "export/PdfOutline.h"
#include "export/ScorePdf.h"
#include "shorthand/Shorthand.h"
#include "typeset/SongBook.h"
#include "typeset/Typesetter.h"

namespace {

using namespace tonvela;

constexpr int OBJECTS_PER_PAGE = 325;  // 200 pages: 65,000 objects

void MeasureExport(benchmark::State& state, CVantoDoc& document) {
    document.LayoutAll(1024);  // as a view leaves it
    const int pages = std::max(1, document.pageCount);
    qsizetype bytes = 0;
    std::chrono::duration<double, std::milli> spent{};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        QByteArray pdf;
        if (!RenderScorePdf(document, pdf).isEmpty()) state.SkipWithError("export failed");
        spent += std::chrono::steady_clock::now() - start;
        bytes = pdf.size();
    }
    const double exported = static_cast<double>(pages) * static_cast<double>(state.iterations());
    state.counters["pages"] = pages;
    state.counters["pages_per_s"] = benchmark::Counter(exported, benchmark::Counter::kIsRate);
    state.counters["ms_per_page"] = spent.count() / exported;
    state.counters["bytes_per_page"] = static_cast<double>(bytes) / pages;
    state.counters["objects"] = static_cast<double>(document.objects.size());
}

void BM_PdfExport(benchmark::State& state) {
    const std::shared_ptr<CVantoDoc> document = bench::MakeScore(static_cast<int>(state.range(0)), OBJECTS_PER_PAGE, 0.1);
    MeasureExport(state, *document);
}
BENCHMARK(BM_PdfExport)->Arg(2)->Arg(200)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A song of `bars` bars with two verses, set as a new score is.
void BM_PdfExportSong(benchmark::State& state) {
    const shorthand::ShorthandResult read = shorthand::ReadShorthand(bench::MakeSong(static_cast<int>(state.range(0)), 2));
    typeset::SetSong song = typeset::SetMelody(read.melody, {});
    CVantoDoc document;
    for (auto& object : song.objects.ReleaseAll()) document.Adopt(std::move(object));
    document.pageCount = std::max(1, static_cast<int>(std::ceil(song.bottom / PAGE_ASPECT)));
    MeasureExport(state, document);
}
BENCHMARK(BM_PdfExportSong)->Arg(2000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

// A song book of 100 songs of 32 bars, from the melodies to the PDF with its bookmarks, as
// --book makes it: at most 5 seconds.
void BM_SongBookPdf(benchmark::State& state) {
    std::vector<melody::Melody> melodies;
    for (int i = 0; i < 100; ++i) melodies.push_back(shorthand::ReadShorthand(bench::MakeSong(32, 2)).melody);
    int pages = 0;
    for (auto _ : state) {
        std::vector<typeset::BookSong> songs;
        for (const melody::Melody& melody : melodies) songs.push_back({&melody, u"Song"});
        typeset::SetBook book = typeset::SetSongBook(songs, {});
        CVantoDoc document;
        for (auto& object : book.objects.ReleaseAll()) document.Adopt(std::move(object));
        document.pageCount = std::max(1, static_cast<int>(std::ceil(book.bottom / PAGE_ASPECT)));
        QByteArray pdf;
        if (!RenderScorePdf(document, pdf).isEmpty()) state.SkipWithError("export failed");
        std::vector<OutlineEntry> outline;
        for (const int page : book.firstPages) outline.push_back({QStringLiteral("Song"), page});
        if (!AddPdfOutline(pdf, outline).isEmpty()) state.SkipWithError("bookmarks failed");
        pages = document.pageCount;
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_SongBookPdf)->Unit(benchmark::kMillisecond)->Iterations(1);
