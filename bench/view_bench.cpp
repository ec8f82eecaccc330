// The page view on long scores: a full redraw, the repaint after a one-object change on a
// short and a long score with the same visible content, and the memory of page images.
#include <QApplication>
#include <QFrame>
#include <QMouseEvent>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include "BenchScores.h"
#include "view/PageRenderer.h"
#include "view/VantoView.h"

namespace {

using namespace tonvela;

std::shared_ptr<CVantoDoc> MakeScore(int pages, int perPage) { return bench::MakeScore(pages, perPage, 0.04); }

struct View {
    FontCache fonts;
    std::unique_ptr<CVantoView> view;
    View(std::shared_ptr<CVantoDoc> document, int width, int height) {
        view = std::make_unique<CVantoView>(std::move(document), fonts);
        view->setFrameShape(QFrame::NoFrame);
        view->resize(width, height);
        view->show();
        QApplication::processEvents();
    }
};

void BM_FullRedraw20Pages20000Objects(benchmark::State& state) {
    const auto document = MakeScore(20, 1000);
    FontCache fonts;
    const PageGeometry g = PageGeometry::Compute(1280, ZOOM_DEFAULT, document->pageCount);
    QImage page(g.pageWidth, g.pageHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        LayoutAll(*document, g.pageWidth);
        for (int k = 0; k < g.pageCount; ++k) RenderPage(page, *document, g, k, true, fonts);
    }
    state.SetItemsProcessed(state.iterations() * 20000);
}
BENCHMARK(BM_FullRedraw20Pages20000Objects)->Unit(benchmark::kMillisecond);

// One mouse event on the view's window, and the repaint it asks for.
void SendMouse(CVantoView& view, QEvent::Type type, Point p, Qt::MouseButtons buttons) {
    const QPointF local(p.x, p.y);
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, local, view.viewport()->mapToGlobal(local), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &event);
    QApplication::processEvents();
}

// 65,000 objects on 200 pages, or the first page's 325 alone: the same visible content.
constexpr int PER_PAGE = 325;

// Three selected glyphs on the first page, pressed on the middle one's body.
Point PressOnSelection(CVantoView& view) {
    const auto& objects = view.GetDocument().objects;
    view.SetSelection({objects[0], objects[1], objects[2]});
    const Rect& r = objects[1]->rect;
    const Point at = view.Placement().PageToClient({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    SendMouse(view, QEvent::MouseButtonPress, at, Qt::LeftButton);
    return at;
}

// One mouse move during a body drag of three selected objects: their frames move, nothing
// of the score is drawn.
void BM_DragMove(benchmark::State& state) {
    const int pages = static_cast<int>(state.range(0));
    View shown(MakeScore(pages, PER_PAGE), 1200, 900);
    CVantoView& view = *shown.view;
    const Point at = PressOnSelection(view);
    int step = 0;
    for (auto _ : state) {
        step = (step + 1) % 40;
        SendMouse(view, QEvent::MouseMove, {at.x + step, at.y + step / 2}, Qt::LeftButton);
    }
    SendMouse(view, QEvent::MouseButtonRelease, at, Qt::NoButton);
    state.counters["objects"] = static_cast<double>(view.GetDocument().objects.size());
}
BENCHMARK(BM_DragMove)->Arg(1)->Arg(200)->Unit(benchmark::kMicrosecond);

// The release that ends a body drag of three objects: one move recorded, applied and shown.
void BM_DragRelease(benchmark::State& state) {
    const int pages = static_cast<int>(state.range(0));
    View shown(MakeScore(pages, PER_PAGE), 1200, 900);
    CVantoView& view = *shown.view;
    int direction = 1;
    for (auto _ : state) {
        state.PauseTiming();
        const Point at = PressOnSelection(view);
        const Point to{at.x + 10 * direction, at.y};
        SendMouse(view, QEvent::MouseMove, to, Qt::LeftButton);
        direction = -direction;  // back and forth, so the objects stay where they started
        state.ResumeTiming();
        SendMouse(view, QEvent::MouseButtonRelease, to, Qt::NoButton);
    }
    state.counters["records"] = static_cast<double>(view.History().size());
}
BENCHMARK(BM_DragRelease)->Arg(1)->Arg(200)->Unit(benchmark::kMillisecond);

// One move of the pointer over empty page area with the button up: a hit test that finds
// nothing (so tries the selection and every object reaching the rows around it) and the cursor.
void BM_HoverMove(benchmark::State& state) {
    const int pages = static_cast<int>(state.range(0));
    View shown(MakeScore(pages, PER_PAGE), 1200, 900);
    CVantoView& view = *shown.view;
    const Point empty = view.Placement().PageToClient({500, 800});
    int step = 0;
    for (auto _ : state) {
        step = (step + 1) % 40;
        SendMouse(view, QEvent::MouseMove, {empty.x + step, empty.y}, Qt::NoButton);
    }
    state.counters["objects"] = static_cast<double>(view.GetDocument().objects.size());
}
BENCHMARK(BM_HoverMove)->Arg(1)->Arg(200)->Unit(benchmark::kMicrosecond);

// A one-object change on the first page, made as every edit is (a recorded move applied
// through the history), up to the repainted window.
void BM_ChangeToRepaint(benchmark::State& state) {
    const int pages = static_cast<int>(state.range(0));
    View shown(MakeScore(pages, 1000), 1200, 900);
    CMuObj* changed = shown.view->GetDocument().objects[5];
    double dx = 0.1;
    for (auto _ : state) {
        shown.view->Record(std::make_unique<CDoMove>(ObjectRefs{changed}, dx, 0.0));
        dx = -dx;
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_ChangeToRepaint)->Arg(1)->Arg(200)->Unit(benchmark::kMillisecond);

// Scrolls through a 200-page score at zoom 2.0 and reports the most page-image memory held.
void BM_PageImageMemoryZoom2(benchmark::State& state) {
    View shown(MakeScore(200, 50), 1200, 900);
    CVantoView& view = *shown.view;
    for (int i = 0; i < 6; ++i) view.Zoom(ZoomStep::In);
    std::size_t peak = 0;
    for (auto _ : state) {
        QScrollBar* bar = view.verticalScrollBar();
        for (int y = 0; y <= bar->maximum(); y += view.Geometry().pageHeight / 2) {
            bar->setValue(y);
            QApplication::processEvents();
            peak = std::max(peak, view.PageImages().Bytes());
        }
    }
    state.counters["peak_MB"] = static_cast<double>(peak) / (1 << 20);
    state.counters["zoom"] = view.Geometry().zoom;
}
BENCHMARK(BM_PageImageMemoryZoom2)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("TONVELA_SCREEN_WIDTH", "1280");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InstallFaceSubstitutions();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
