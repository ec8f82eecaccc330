#pragma once
// Playing songs from the editor: their performances one after another through the sound
// room's player, which sounds them on FluidSynth's audio thread, and the note being played
// marked where the songs are shown (a score window, the jianpu panel's preview), followed
// as it moves. The window thread only starts, stops and looks, a few dozen times a second,
// which note sounds; the SoundFont loads on a worker thread before the first start, so
// that the window never waits for it. Playing reads the songs once as it starts and
// changes nothing.

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QThreadPool>
#include <QTimer>

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "shell/SongsOnPage.h"
#include "performance/Performance.h"
#include "sound/Player.h"

class QWidget;

namespace tonvela {

// Where the songs played are shown, and so marked.
class PlayingMarkHost {
public:
    virtual ~PlayingMarkHost() = default;
    // The widget the mark is drawn over; null once it is gone.
    virtual QWidget* Surface() const = 0;
    // Whether `object` is still shown there: an object deleted while its song plays, or a
    // preview set anew, is not marked.
    virtual bool Shows(const CMuObj* object) const = 0;
    // Where `object` stands on the surface now.
    virtual QRect Area(const CMuObj& object) const = 0;
    // Brings `object` into sight.
    virtual void Follow(const CMuObj& object) = 0;
};

class PlayingMark;

class Playback : public QObject {
    Q_OBJECT
public:
    explicit Playback(sound::PlayerOptions options = {}, QObject* parent = nullptr);
    ~Playback() override;

    // Stops what plays and plays `songs` one after another, marking on `host` (none: no
    // mark). When they cannot be played, Problem says why, now or once the SoundFont is
    // loaded.
    void Play(std::vector<SongOnPage> songs, std::unique_ptr<PlayingMarkHost> host);
    void Stop();
    // Whether songs play, or will as soon as the SoundFont is loaded.
    bool Playing() const { return state_ != State::Idle; }
    // The objects marked now; empty when no note is marked.
    const std::vector<const CMuObj*>& Marked() const { return marked_; }

signals:
    void PlayingChanged(bool playing);
    // The message for the status bar when songs cannot be played.
    void Problem(const QString& message);

private:
    enum class State { Idle, Loading, Playing };
    void Loaded(const sound::SoundResult& result);
    void Begin();
    void Fail(const QString& message);
    void Poll();
    void Mark(std::ptrdiff_t note);

    sound::Player player_;
    bool soundFontLoaded_ = false;
    performance::Performance performance_;  // the songs joined, to start once loaded
    std::vector<SongOnPage> songs_;
    // For each note of the joined performance: its song and that song's event.
    std::vector<std::pair<std::size_t, std::size_t>> noteEvents_;
    std::unique_ptr<PlayingMarkHost> host_;
    QPointer<PlayingMark> mark_;
    QTimer poll_;
    std::ptrdiff_t markedNote_ = -1;
    std::vector<const CMuObj*> marked_;
    State state_ = State::Idle;
    // Loads the SoundFont, one load at a time. Last, so that it goes first, waiting for its
    // load while the player is whole.
    QThreadPool loader_;
};

// The message for the status bar about `result`; empty when it is no problem.
QString PlayingProblemMessage(const sound::SoundResult& result);

}  // namespace tonvela
