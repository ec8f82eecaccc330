// The jianpu panel itself, a window on the offscreen platform, from one key to the preview
// drawn again: the key goes in through QTest, the event loop runs (every timer, posted
// call and worker result on the way included) until the preview has painted the song that
// the key made. A song of up to 1,000 bars must be drawn within one frame (16 ms). The
// key alternates between an octave mark after a note of the first bar and Backspace, so
// that every round sets the same two songs, one object apart.
//
// The same from a resize of the panel to the preview drawn at its new width.
//
// Besides the time, each reports the longest stretch the window thread spent on one event
// (`longest_event_ms`). After a key it is a frame at most at every length: a long song is
// set and laid out on the worker while the window stays free. A resize also has the text
// area lay its lines out again (Qt's QPlainTextEdit), which with the lyrics of 10,000 bars
// on two lines of 250 KB takes far longer than the preview's part.
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPlainTextEdit>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>

#include "BenchSongs.h"
#include "gfx/FontCache.h"
#include "shell/JianpuPanel.h"
#include "shell/JianpuPreview.h"

namespace {

using namespace tonvela;

// An application that times each event the window thread handles, outermost calls only.
class TimedApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override {
        if (QThread::currentThread() != thread() || depth_ > 0) return QApplication::notify(receiver, event);
        ++depth_;
        QElapsedTimer timer;
        timer.start();
        const bool handled = QApplication::notify(receiver, event);
        longestNs_ = std::max(longestNs_, timer.nsecsElapsed());
        --depth_;
        return handled;
    }
    // The longest event since the last call, in milliseconds.
    double TakeLongestMs() { return static_cast<double>(std::exchange(longestNs_, 0)) / 1e6; }

private:
    int depth_ = 0;
    qint64 longestNs_ = 0;
};

// What the preview shows: its song's object count and the width it is laid out at.
struct Shown {
    std::size_t objects = 0;
    int pageWidth = 0;
    bool operator==(const Shown&) const = default;
};
Shown ShownBy(const JianpuPreview& preview) { return {preview.Song().objects.size(), preview.PageWidth()}; }

// Runs the event loop until the preview paints a song other than `before`, laid out at the
// preview's width; false when that takes longer than any song may.
bool WaitForNewPreview(JianpuPreview& preview, Shown before) {
    QEventLoop loop;
    bool painted = false;
    // Ends the loop once the paint that shows the new song is done.
    struct PaintWatch : QObject {
        JianpuPreview& preview;
        Shown before;
        QEventLoop& loop;
        bool& painted;
        PaintWatch(JianpuPreview& p, Shown b, QEventLoop& l, bool& d) : preview(p), before(b), loop(l), painted(d) {}
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint && ShownBy(preview) != before && preview.PageWidth() == preview.width()) {
                painted = true;
                loop.quit();  // after this event, the paint, has been handled
            }
            return false;
        }
    } watch(preview, before, loop, painted);
    preview.installEventFilter(&watch);
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    loop.exec();
    preview.removeEventFilter(&watch);
    return painted;
}

// The panel on its own, showing a song of `bars` bars.
class ShownPanel {
public:
    explicit ShownPanel(int bars)
        : song_(QString::fromStdString(bench::MakeSong(bars, 2))), panel_(fonts_, [] { return nullptr; }, [] { return nullptr; }, nullptr) {
        panel_.resize(NARROW, 900);  // a panel docked beside the score
        panel_.show();
        if (QTest::qWaitForWindowExposed(&panel_)) {
            panel_.SetText(song_);
            ready_ = WaitForNewPreview(*panel_.Preview(), Shown{});
        }
    }
    // Whether the song was drawn.
    bool Ready() const { return ready_; }
    const QString& Song() const { return song_; }
    JianpuPanel& Panel() { return panel_; }

    static constexpr int NARROW = 460;

private:
    QString song_;
    FontCache fonts_;
    JianpuPanel panel_;
    bool ready_ = false;
};

void ReportCounters(benchmark::State& state, double longestEventMs, const QString& song) {
    state.counters["longest_event_ms"] = longestEventMs;
    state.counters["text_kb"] = static_cast<double>(song.toUtf8().size()) / 1024;
}

void BM_KeystrokeToDrawnPreview(benchmark::State& state) {
    auto& app = static_cast<TimedApplication&>(*QCoreApplication::instance());
    ShownPanel shown(static_cast<int>(state.range(0)));
    if (!shown.Ready()) {
        state.SkipWithError("the song was never drawn");
        return;
    }
    JianpuPanel& panel = shown.Panel();
    JianpuPreview& preview = *panel.Preview();
    const QString& song = shown.Song();
    QPlainTextEdit& editor = *panel.Editor();
    QTextCursor cursor = editor.textCursor();
    cursor.setPosition(static_cast<int>(song.indexOf(QStringLiteral("q5, q6, 1")) + 9));  // after the "1"
    editor.setTextCursor(cursor);
    editor.setFocus();

    bool mark = true;
    double longest = 0;
    for (auto _ : state) {
        const Shown before = ShownBy(preview);
        app.TakeLongestMs();
        QTest::keyClick(&editor, mark ? Qt::Key_Apostrophe : Qt::Key_Backspace);
        if (!WaitForNewPreview(preview, before)) {
            state.SkipWithError("the preview did not follow the key");
            return;
        }
        longest = std::max(longest, app.TakeLongestMs());
        mark = !mark;
    }
    if (!panel.ShowsText()) state.SkipWithError("the preview was not of the text as it stands");
    ReportCounters(state, longest, song);
}
BENCHMARK(BM_KeystrokeToDrawnPreview)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(3000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_ResizeToDrawnPreview(benchmark::State& state) {
    auto& app = static_cast<TimedApplication&>(*QCoreApplication::instance());
    ShownPanel shown(static_cast<int>(state.range(0)));
    if (!shown.Ready()) {
        state.SkipWithError("the song was never drawn");
        return;
    }
    JianpuPreview& preview = *shown.Panel().Preview();
    bool wide = true;
    double longest = 0;
    for (auto _ : state) {
        const Shown before = ShownBy(preview);
        app.TakeLongestMs();
        shown.Panel().resize(ShownPanel::NARROW + (wide ? 60 : 0), 900);
        if (!WaitForNewPreview(preview, before)) {
            state.SkipWithError("the preview did not follow the resize");
            return;
        }
        longest = std::max(longest, app.TakeLongestMs());
        wide = !wide;
    }
    ReportCounters(state, longest, shown.Song());
}
BENCHMARK(BM_ResizeToDrawnPreview)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    TimedApplication app(argc, argv);
    InstallFaceSubstitutions();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
