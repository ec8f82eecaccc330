#pragma once
// Plays a performance to the desktop through FluidSynth's audio driver (PipeWire through
// PulseAudio, PulseAudio or ALSA, whichever FluidSynth opens). Every note goes to a
// FluidSynth sequencer that the synthesiser's own clock drives, so the notes start and end
// on FluidSynth's audio thread as it renders; the owner's thread only starts, stops and
// asks which note sounds. The SoundFont is loaded once and kept for every later start; a
// large one takes a moment, so its owner may load it on another thread first.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "performance/Performance.h"
#include "sound/NoteSchedule.h"
#include "sound/SoundProblem.h"
#include "sound/Synth.h"

struct _fluid_audio_driver_t;
struct _fluid_sequencer_t;

namespace tonvela::sound {

struct PlayerOptions {
    SynthOptions synth;
    // The FluidSynth audio driver to open; empty: FluidSynth's default, then the others
    // of the desktop in turn.
    std::string audioDriver;
    // FluidSynth settings given before the driver opens, by FluidSynth's names (such as
    // "audio.period-size"); numbers are written as text.
    std::vector<std::pair<std::string, std::string>> driverSettings;
};

class Player {
public:
    explicit Player(PlayerOptions options = {});
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // Loads the SoundFont unless it is loaded. Any thread may call it, while no other call
    // of the player runs.
    SoundResult Load();
    bool Loaded() const { return synth_ != nullptr; }
    // Stops what plays and starts `performance` (loading the SoundFont first when it is not
    // loaded); on a problem nothing plays.
    SoundResult Start(const performance::Performance& performance);
    // Silences at once; nothing when nothing plays.
    void Stop();
    // Whether a performance was started and has not yet sounded to its end.
    bool Playing() const;
    // The note of the performance sounding now, or -1 in a rest or when nothing plays.
    std::ptrdiff_t CurrentNote() const;

private:
    _fluid_audio_driver_t* OpenDriver();
    std::int64_t Position() const;

    PlayerOptions options_;
    std::unique_ptr<Synth> synth_;
    NoteSchedule schedule_;
    _fluid_sequencer_t* sequencer_ = nullptr;
    _fluid_audio_driver_t* driver_ = nullptr;
};

}  // namespace tonvela::sound
