#pragma once
// One FluidSynth synthesiser with its settings and a General MIDI SoundFont loaded: channel
// 0 plays the piano, the program a General MIDI synthesiser starts with.

#include <memory>
#include <string>

#include "sound/NoteSchedule.h"
#include "sound/SoundProblem.h"

struct _fluid_hashtable_t;
struct _fluid_synth_t;

namespace tonvela::sound {

inline constexpr int SAMPLE_RATE = 44100;

struct SynthOptions {
    std::string soundFont;  // the file to load; empty: FindSoundFont()
};

class Synth {
public:
    // A synthesiser with `options`' SoundFont loaded, or null with the problem in `result`.
    static std::unique_ptr<Synth> Create(const SynthOptions& options, SoundResult& result);
    ~Synth();
    Synth(const Synth&) = delete;
    Synth& operator=(const Synth&) = delete;

    _fluid_hashtable_t* Settings() const { return settings_; }
    _fluid_synth_t* Get() const { return synth_; }
    const std::string& SoundFont() const { return soundFont_; }
    // A note starts or ends on channel 0.
    void Send(const SynthEvent& event);
    // Every sound stops at once and the controllers go back to their defaults.
    void Silence();

private:
    Synth() = default;
    _fluid_hashtable_t* settings_ = nullptr;
    _fluid_synth_t* synth_ = nullptr;
    std::string soundFont_;
};

}  // namespace tonvela::sound
