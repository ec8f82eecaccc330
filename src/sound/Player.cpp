#include "sound/Player.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string_view>

namespace tonvela::sound {

namespace {

// Tried in turn when no driver is named: the desktop's sound server (PipeWire answers as
// PulseAudio), then the sound card itself.
constexpr std::string_view DESKTOP_DRIVERS[] = {"pulseaudio", "alsa"};

struct EventDeleter {
    void operator()(fluid_event_t* event) const { delete_fluid_event(event); }
};

void SetSetting(fluid_settings_t* settings, const std::string& name, const std::string& value) {
    switch (fluid_settings_get_type(settings, name.c_str())) {
    case FLUID_NUM_TYPE: fluid_settings_setnum(settings, name.c_str(), std::strtod(value.c_str(), nullptr)); break;
    case FLUID_INT_TYPE:
        fluid_settings_setint(settings, name.c_str(), static_cast<int>(std::strtol(value.c_str(), nullptr, 10)));
        break;
    default: fluid_settings_setstr(settings, name.c_str(), value.c_str()); break;
    }
}

}  // namespace

Player::Player(PlayerOptions options) : options_(std::move(options)) {}

Player::~Player() { Stop(); }

fluid_audio_driver_t* Player::OpenDriver() {
    fluid_settings_t* settings = synth_->Settings();
    for (const auto& [name, value] : options_.driverSettings) SetSetting(settings, name, value);
    const auto open = [this, settings](const std::string& name) -> fluid_audio_driver_t* {
        if (fluid_settings_setstr(settings, "audio.driver", name.c_str()) != FLUID_OK) return nullptr;
        return new_fluid_audio_driver(settings, synth_->Get());
    };
    if (!options_.audioDriver.empty()) return open(options_.audioDriver);
    // FluidSynth's own default comes last: on Linux it is ALSA, which on a desktop may
    // reach the card past the sound server or not at all.
    char* fluidDefault = nullptr;
    fluid_settings_dupstr(settings, "audio.driver", &fluidDefault);
    const std::string fallback = fluidDefault != nullptr ? fluidDefault : "";
    fluid_free(fluidDefault);
    for (std::string_view name : DESKTOP_DRIVERS)
        if (fluid_audio_driver_t* driver = open(std::string(name))) return driver;
    const bool tried = std::find(std::begin(DESKTOP_DRIVERS), std::end(DESKTOP_DRIVERS), fallback) != std::end(DESKTOP_DRIVERS);
    return fallback.empty() || tried ? nullptr : open(fallback);
}

SoundResult Player::Load() {
    SoundResult result;
    if (!synth_) synth_ = Synth::Create(options_.synth, result);
    if (synth_) result.soundFont = synth_->SoundFont();
    return result;
}

SoundResult Player::Start(const performance::Performance& performance) {
    Stop();
    SoundResult result = Load();
    if (!result.Ok()) return result;
    schedule_ = ScheduleNotes(performance, SAMPLE_RATE);

    // Driven by the synthesiser's clock (no system timer): the sequencer hands its events
    // over as the audio thread renders, and its ticks count the frames rendered.
    sequencer_ = new_fluid_sequencer2(0);
    const fluid_seq_id_t destination = fluid_sequencer_register_fluidsynth(sequencer_, synth_->Get());
    fluid_sequencer_set_time_scale(sequencer_, SAMPLE_RATE);
    const std::unique_ptr<fluid_event_t, EventDeleter> event(new_fluid_event());
    fluid_event_set_source(event.get(), -1);
    fluid_event_set_dest(event.get(), destination);
    for (const SynthEvent& e : schedule_.events) {
        if (e.velocity > 0)
            fluid_event_noteon(event.get(), 0, static_cast<short>(e.key), static_cast<short>(e.velocity));
        else
            fluid_event_noteoff(event.get(), 0, static_cast<short>(e.key));
        fluid_sequencer_send_at(sequencer_, event.get(), static_cast<unsigned int>(e.frame), 1);
    }
    driver_ = OpenDriver();
    if (driver_ == nullptr) {
        delete_fluid_sequencer(std::exchange(sequencer_, nullptr));
        result.problem = SoundProblem::NoAudioDevice;
    }
    return result;
}

void Player::Stop() {
    if (driver_ == nullptr) return;
    // Deleting the driver ends its thread: nothing renders after this.
    delete_fluid_audio_driver(std::exchange(driver_, nullptr));
    delete_fluid_sequencer(std::exchange(sequencer_, nullptr));
    synth_->Silence();
}

std::int64_t Player::Position() const { return driver_ != nullptr ? fluid_sequencer_get_tick(sequencer_) : 0; }

bool Player::Playing() const { return driver_ != nullptr && Position() < schedule_.endFrame; }

std::ptrdiff_t Player::CurrentNote() const { return driver_ != nullptr ? NoteAt(schedule_, Position()) : -1; }

}  // namespace tonvela::sound
