/*
 * Builds a FluidSynth synthesiser in dependent steps, from settings to synth to SoundFont, and
 * reports the step that failed. Once built, it takes note events on channel 0 and can be silenced
 * for reuse without loading the SoundFont again.
 */
#include "sound/Synth.h"

#include <fluidsynth.h>

#include "sound/SoundFontLocation.h"

namespace tonvela::sound {

namespace {

// Loud enough for one line of melody with reverb, with room left for chords of a few notes.
constexpr double GAIN = 0.6;

}  // namespace

std::unique_ptr<Synth> Synth::Create(const SynthOptions& options, SoundResult& result) {
    result = {};
    // Owned from the start, so each early return runs the destructor, which frees whatever was
    // already made.
    std::unique_ptr<Synth> synth(new Synth);
    synth->soundFont_ = options.soundFont.empty() ? FindSoundFont() : options.soundFont;
    result.soundFont = synth->soundFont_;
    if (synth->soundFont_.empty()) {
        result.problem = SoundProblem::NoSoundFont;
        return nullptr;
    }
    synth->settings_ = new_fluid_settings();
    if (synth->settings_ == nullptr) {
        result.problem = SoundProblem::SynthFailed;
        return nullptr;
    }
    // The sample rate must be set before the synth is created, since it is read then.
    fluid_settings_setnum(synth->settings_, "synth.sample-rate", SAMPLE_RATE);
    fluid_settings_setnum(synth->settings_, "synth.gain", GAIN);
    synth->synth_ = new_fluid_synth(synth->settings_);
    if (synth->synth_ == nullptr) {
        result.problem = SoundProblem::SynthFailed;
        return nullptr;
    }
    // The final 1 resets the channels' presets, so they pick their programs from the font just
    // loaded.
    if (fluid_synth_sfload(synth->synth_, synth->soundFont_.c_str(), 1) == FLUID_FAILED) {
        result.problem = SoundProblem::SoundFontUnreadable;
        return nullptr;
    }
    return synth;
}

Synth::~Synth() {
    // The synth goes before the settings it was built from, as it still refers to them.
    if (synth_ != nullptr) delete_fluid_synth(synth_);
    if (settings_ != nullptr) delete_fluid_settings(settings_);
}

void Synth::Send(const SynthEvent& event) {
    if (event.velocity > 0)
        fluid_synth_noteon(synth_, 0, event.key, event.velocity);
    else
        fluid_synth_noteoff(synth_, 0, event.key);
}

void Synth::Silence() {
    // Channel -1 means all channels.
    fluid_synth_all_sounds_off(synth_, -1);
    fluid_synth_system_reset(synth_);
}

}  // namespace tonvela::sound
