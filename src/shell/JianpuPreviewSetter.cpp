#include "shell/JianpuPreviewSetter.h"

#include <string_view>
#include <utility>

#include "files/SongSetting.h"

namespace tonvela {

PreviewSetting SetPreview(const QByteArray& utf8, int pageWidth, std::uint64_t version) {
    SongSetting setting = SetSongText(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
    // The preview shows what reads, errors or not; only a song without errors is placed.
    const bool placeable = !setting.HasErrors() && !setting.song.objects.empty();
    PreviewSetting preview{.version = version,
                           .diagnostics = std::move(setting.diagnostics),
                           .placeable = placeable,
                           .chordDiagrams = setting.melody.header.chordDiagrams,
                           .score = ScoreOfSong(std::move(setting.song))};
    preview.score->LayoutAll(pageWidth);
    preview.score->LowestBottom();  // builds the page index here rather than at the first paint
    return preview;
}

namespace {

// A text to set goes before the scores waiting to be freed.
constexpr int SETTING_PRIORITY = 1;
constexpr int FREEING_PRIORITY = 0;

}  // namespace

JianpuPreviewSetter::JianpuPreviewSetter(Receiver ready, QObject* parent) : QObject(parent), ready_(std::move(ready)) {
    // One thread sets, one frees: the next text need not wait for the last score to go.
    worker_.setMaxThreadCount(2);
}

JianpuPreviewSetter::~JianpuPreviewSetter() { worker_.waitForDone(); }

void JianpuPreviewSetter::Request(QByteArray utf8, int pageWidth, std::uint64_t version) {
    wanted_ = ++requests_;
    Job job{std::move(utf8), pageWidth, version, requests_};
    if (job.utf8.size() <= PREVIEW_WINDOW_THREAD_BYTES) {
        waiting_.reset();  // overtaken by this one
        ready_(SetPreview(job.utf8, job.pageWidth, job.version));
    } else if (running_) {
        waiting_ = std::move(job);
    } else {
        Start(std::move(job));
    }
}

void JianpuPreviewSetter::Outdate() {
    wanted_.reset();
    waiting_.reset();
}

void JianpuPreviewSetter::Discard(std::unique_ptr<CVantoDoc> score) {
    if (score == nullptr) return;
    worker_.start([score = std::shared_ptr<CVantoDoc>(std::move(score))]() mutable { score.reset(); },
                  FREEING_PRIORITY);
}

void JianpuPreviewSetter::Start(Job job) {
    running_ = true;
    worker_.start([this, job = std::move(job)] {
        // Shared, because a queued call copies what it carries; the score moves on once.
        auto setting = std::make_shared<PreviewSetting>(SetPreview(job.utf8, job.pageWidth, job.version));
        QMetaObject::invokeMethod(
            this, [this, serial = job.serial, setting] { Finished(serial, std::move(*setting)); }, Qt::QueuedConnection);
    }, SETTING_PRIORITY);
}

void JianpuPreviewSetter::Finished(std::uint64_t serial, PreviewSetting setting) {
    running_ = false;
    if (waiting_) Start(*std::exchange(waiting_, std::nullopt));
    if (serial == wanted_)
        ready_(std::move(setting));
    else
        Discard(std::move(setting.score));
}

}  // namespace tonvela
