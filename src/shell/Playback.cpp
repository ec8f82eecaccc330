/*
 * Plays a list of songs and keeps a highlight on the score over the note that sounds. Play joins
 * the melodies into one performance and, until a SoundFont has loaded, first fetches it on a
 * worker thread; Begin then starts the player and a timer whose Poll hands the current note to
 * Mark. The state runs from Idle through Loading to Playing, and Stop leads back to Idle from
 * either, also after a failure. Apart from the loading itself, the work stays on this object's
 * thread.
 */
#include "shell/Playback.h"

#include <QPainter>
#include <QWidget>

#include "performance/Performance.h"
#include "resources/CommandTable.h"
#include "shell/ResourceText.h"

namespace tonvela {

namespace {

// How often the window thread looks which note sounds: smoother than the eye follows.
constexpr int POLL_MS = 25;
// The mark stands this far around the note's objects.
constexpr int MARK_MARGIN = 2;

}  // namespace

// A see-through highlight over the surface, so that marking paints nothing into the page
// images and changes nothing in the score.
class PlayingMark : public QWidget {
public:
    // Mouse events pass through to the surface below, and the mark takes no focus, so the score
    // can still be used while a song plays.
    explicit PlayingMark(QWidget* surface) : QWidget(surface) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QColor fill = palette().highlight().color();
        fill.setAlpha(80);
        painter.fillRect(rect(), fill);
        painter.setPen(palette().highlight().color());
        // A one-pixel outline reaches one pixel past the rectangle's width and height, so a 40 by
        // 20 mark draws 39 by 19 to keep its right and bottom edges visible.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

QString PlayingProblemMessage(const sound::SoundResult& result) {
    using sound::SoundProblem;
    switch (result.problem) {
    case SoundProblem::None: return {};
    case SoundProblem::NoAudioDevice: return ResText(res::PLAY_NO_AUDIO_DEVICE);
    case SoundProblem::NoSoundFont: return ResText(res::PLAY_NO_SOUNDFONT);
    case SoundProblem::SoundFontUnreadable:
        return ResText(res::PLAY_SOUNDFONT_UNREADABLE).arg(QString::fromStdString(result.soundFont));
    case SoundProblem::TooLong:
    case SoundProblem::SynthFailed: return ResText(res::PLAY_SYNTH_FAILED);
    }
    return {};
}

Playback::Playback(sound::PlayerOptions options, QObject* parent) : QObject(parent), player_(std::move(options)) {
    poll_.setInterval(POLL_MS);
    connect(&poll_, &QTimer::timeout, this, &Playback::Poll);
    // With a single worker, loads requested in quick succession run one after another, never two
    // at once on the same player.
    loader_.setMaxThreadCount(1);
}

Playback::~Playback() {
    // The worker uses the player and this object, so it has to finish before either goes away.
    loader_.waitForDone();
    player_.Stop();
    // The mark is a child of the score's surface, so destroying this object would not remove it.
    delete mark_.data();
}

void Playback::Play(std::vector<SongOnPage> songs, std::unique_ptr<PlayingMarkHost> host) {
    Stop();
    std::vector<melody::Melody> melodies;
    melodies.reserve(songs.size());
    for (const SongOnPage& song : songs) melodies.push_back(song.melody);
    performance::Performance joined = performance::Perform(melodies);
    if (joined.notes.empty()) {
        emit Problem(ResText(res::PLAY_NO_SONG));
        return;
    }
    // The songs' notes follow one another in the joined performance, each song's as many
    // as it has alone: so each note finds its song.
    noteEvents_.clear();
    noteEvents_.reserve(joined.notes.size());
    for (std::size_t song = 0; song < melodies.size(); ++song) {
        // Performing each song alone gives its note count. With songs of 3 and 2 notes, joined
        // notes 0 to 2 belong to song 0, and 3 and 4 to song 1.
        const std::size_t count = performance::Perform(melodies[song]).notes.size();
        for (std::size_t i = 0; i < count && noteEvents_.size() < joined.notes.size(); ++i)
            noteEvents_.emplace_back(song, joined.notes[noteEvents_.size()].event);
    }
    songs_ = std::move(songs);
    host_ = std::move(host);
    performance_ = std::move(joined);
    state_ = State::Loading;
    emit PlayingChanged(true);
    if (soundFontLoaded_) {
        Begin();
        return;
    }
    loader_.start([this] {
        const sound::SoundResult result = player_.Load();
        // The queued call brings the result back to this object's thread, where the state and the
        // timer are handled.
        QMetaObject::invokeMethod(this, [this, result] { Loaded(result); }, Qt::QueuedConnection);
    });
}

void Playback::Loaded(const sound::SoundResult& result) {
    // Recorded before the state check, so a load that succeeds after Stop still spares the next
    // Play from loading.
    soundFontLoaded_ = result.Ok();
    if (state_ != State::Loading) return;  // stopped, or started already, meanwhile
    if (!result.Ok()) {
        Fail(PlayingProblemMessage(result));
        return;
    }
    Begin();
}

void Playback::Begin() {
    if (const sound::SoundResult result = player_.Start(performance_); !result.Ok()) {
        Fail(PlayingProblemMessage(result));
        return;
    }
    state_ = State::Playing;
    poll_.start();
}

void Playback::Fail(const QString& message) {
    // Stopping first means PlayingChanged(false) goes out before the message does.
    Stop();
    emit Problem(message);
}

void Playback::Stop() {
    // Repeated calls do nothing and send no second PlayingChanged(false).
    if (state_ == State::Idle) return;
    player_.Stop();
    poll_.stop();
    state_ = State::Idle;
    // Forgets the marked objects and the last note, so that note 0 of the next performance counts
    // as a move.
    Mark(-1);
    delete mark_.data();
    host_.reset();
    songs_.clear();
    emit PlayingChanged(false);
}

void Playback::Poll() {
    // The score window closed, or the song rang out.
    if (!player_.Playing() || (host_ && host_->Surface() == nullptr)) {
        Stop();
        return;
    }
    // Passed on at every tick even if the note is unchanged, so the mark's place is measured
    // afresh.
    Mark(player_.CurrentNote());
}

void Playback::Mark(std::ptrdiff_t note) {
    const bool moved = note != markedNote_;
    markedNote_ = note;
    marked_.clear();
    QWidget* surface = host_ ? host_->Surface() : nullptr;
    if (note >= 0 && static_cast<std::size_t>(note) < noteEvents_.size() && surface != nullptr) {
        const auto [song, event] = noteEvents_[static_cast<std::size_t>(note)];
        const auto& eventObjects = songs_[song].eventObjects;
        if (event < eventObjects.size())
            for (const CMuObj* object : eventObjects[event])
                if (host_->Shows(object)) marked_.push_back(object);
    }
    if (marked_.empty()) {
        if (mark_) mark_->hide();
        return;
    }
    QRect area;
    for (const CMuObj* object : marked_) area |= host_->Area(*object);
    if (moved) {
        // Following happens only when the note changes; the areas are then read again, since
        // following may shift where the objects lie.
        host_->Follow(*marked_.front());
        area = {};
        for (const CMuObj* object : marked_) area |= host_->Area(*object);
    }
    // A mark belongs to one surface, so a different surface gets a new one.
    if (!mark_ || mark_->parentWidget() != surface) {
        delete mark_.data();
        mark_ = new PlayingMark(surface);
    }
    mark_->setGeometry(area.adjusted(-MARK_MARGIN, -MARK_MARGIN, MARK_MARGIN, MARK_MARGIN));
    mark_->show();
    mark_->raise();
}

}  // namespace tonvela
