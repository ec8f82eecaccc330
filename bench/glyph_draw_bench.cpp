// Drawing glyph objects into a page image: the score objects through the drawing context
// and its font cache, against a plain QPainter loop drawing the same characters at the same
// places with one prepared font. The first should stay within 1.5x of the second.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "gfx/FontCache.h"
#include "gfx/QtDrawContext.h"
#include "model/MuChar.h"

namespace {

using namespace tonvela;

constexpr int PAGE_WIDTH = 1024;
constexpr int PAGE_HEIGHT = 1465;
constexpr int GLYPH_COUNT = 20000;
constexpr int COLUMNS = 40;
constexpr int ROWS = 57;  // rows of 25-pixel characters on one page

// Lyrics and numbered notes, as a score holds them.
constexpr char16_t TEXT[] = u"1234567 0.-|abcABC春眠不觉晓处处闻啼鸟夜来风雨声花落知多少";

std::vector<std::unique_ptr<CMuChar>> MakeGlyphs() {
    std::vector<std::unique_ptr<CMuChar>> glyphs;
    constexpr std::size_t textLength = std::size(TEXT) - 1;
    for (int i = 0; i < GLYPH_COUNT; ++i) {
        auto glyph = std::make_unique<CMuChar>();
        glyph->glyph = TEXT[static_cast<std::size_t>(i) % textLength];
        glyph->cy = 0.025;
        glyph->cx = glyph->glyph < 256 ? 0.0125 : 0.025;  // as the text-entry bar sizes them
        glyph->x = (i % COLUMNS) * 0.025;
        glyph->y = (i / COLUMNS % ROWS) * 0.025;
        glyph->Layout(PAGE_WIDTH);
        glyphs.push_back(std::move(glyph));
    }
    return glyphs;
}

QImage BlankPage() {
    QImage page(PAGE_WIDTH, PAGE_HEIGHT, QImage::Format_RGB32);
    page.fill(Qt::white);
    return page;
}

void BM_GlyphObjectsThroughFontCache(benchmark::State& state) {
    const auto glyphs = MakeGlyphs();
    const bool paper = state.range(0) != 0;
    QImage page = BlankPage();
    FontCache fonts;
    for (auto _ : state) {
        QPainter painter(&page);
        QtDrawContext dc(painter, fonts);
        dc.SetTextBackground(paper ? TextBackground::Opaque : TextBackground::Transparent);
        for (const auto& glyph : glyphs) glyph->Draw(dc, paper);
    }
    state.SetItemsProcessed(state.iterations() * GLYPH_COUNT);
}
BENCHMARK(BM_GlyphObjectsThroughFontCache)->Arg(0)->Arg(1)->ArgName("paper")->Unit(benchmark::kMillisecond);

// With `opaque`, Qt's own opaque text background fills each character's cell, as paper needs.
void BM_PlainPainterLoop(benchmark::State& state) {
    const auto glyphs = MakeGlyphs();
    const bool opaque = state.range(0) != 0;
    QImage page = BlankPage();
    FontCache fonts;
    const FontCache::Entry& prepared = fonts.Get(DEFAULT_FACE, 25);
    for (auto _ : state) {
        QPainter painter(&page);
        painter.setFont(prepared.font);
        painter.setPen(Qt::black);
        if (opaque) {
            painter.setBackgroundMode(Qt::OpaqueMode);
            painter.setBackground(Qt::white);
        }
        for (const auto& glyph : glyphs)
            painter.drawText(QPoint(glyph->rect.left, glyph->rect.top + prepared.ascent), QString(QChar(glyph->glyph)));
    }
    state.SetItemsProcessed(state.iterations() * GLYPH_COUNT);
}
BENCHMARK(BM_PlainPainterLoop)->Arg(0)->Arg(1)->ArgName("opaque")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    InstallFaceSubstitutions();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
