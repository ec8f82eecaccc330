#pragma once
// Sets the jianpu panel's text for its preview: a short text at once on the window thread,
// a longer one on a worker thread of its own, so that typing in a long song never waits
// for the song to be set. Only the last request comes back: a result overtaken by a later
// request or a change of the text is dropped, never shown.

#include <QByteArray>
#include <QObject>
#include <QThreadPool>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "document/VantoDoc.h"
#include "melody/Diagnostic.h"

namespace tonvela {

// Texts up to this size are set on the window thread: even the densest of them, a note
// every two bytes, sets in a few milliseconds, well inside a frame. Longer ones go to the
// worker.
inline constexpr qsizetype PREVIEW_WINDOW_THREAD_BYTES = 8 * 1024;

// A text set for the preview: its errors and warnings, and its score laid out at the
// preview's width with its page index built, ready to paint.
struct PreviewSetting {
    std::uint64_t version = 0;  // of the text, as its owner counts its changes
    std::vector<melody::Diagnostic> diagnostics;
    bool placeable = false;  // read without errors, and something to place
    bool chordDiagrams = false;  // the text asks for the song's chord diagrams
    std::unique_ptr<CVantoDoc> score;
};

// Reads and sets `utf8` and lays its score out at `pageWidth`. It touches nothing but its
// arguments (the reader and the typesetter keep no state between calls), so any thread may
// run it.
PreviewSetting SetPreview(const QByteArray& utf8, int pageWidth, std::uint64_t version);

class JianpuPreviewSetter : public QObject {
public:
    using Receiver = std::function<void(PreviewSetting)>;
    // `ready` gets each result on the window thread.
    explicit JianpuPreviewSetter(Receiver ready, QObject* parent = nullptr);
    // Waits for the worker to finish what it does: a result has nowhere to go any more, but
    // the worker must not outlive what it reports to.
    ~JianpuPreviewSetter() override;

    // Asks for `utf8` (text version `version`) set at `pageWidth`. A short text is set and
    // handed over before this returns; a longer one when the worker has set it, unless a
    // later request came first.
    void Request(QByteArray utf8, int pageWidth, std::uint64_t version);
    // The text changed: the text being set and the one waiting for the worker are not to be
    // handed over.
    void Outdate();
    // Whether the worker is setting a text.
    bool Busy() const { return running_; }
    // Frees `score` on the worker: a long song's many objects take longer than a frame.
    void Discard(std::unique_ptr<CVantoDoc> score);

private:
    struct Job {
        QByteArray utf8;
        int pageWidth = 1;
        std::uint64_t version = 0;
        std::uint64_t serial = 0;  // counts the requests
    };
    void Start(Job job);
    void Finished(std::uint64_t serial, PreviewSetting setting);

    Receiver ready_;
    std::uint64_t requests_ = 0;
    // The request whose result is wanted: the last, none once the text changed.
    std::optional<std::uint64_t> wanted_;
    std::optional<Job> waiting_;  // asked for while the worker was busy; only the newest waits
    bool running_ = false;
    // Last, so that it goes first and waits for its worker while everything else is whole.
    QThreadPool worker_;
};

}  // namespace tonvela
