#pragma once
// A performance rendered by FluidSynth to a WAV file's bytes: 16-bit stereo PCM at 44.1 kHz,
// the last notes left to ring out.

#include <cstdint>
#include <vector>

#include "performance/Performance.h"
#include "sound/SoundProblem.h"
#include "sound/Synth.h"

namespace tonvela::sound {

// The whole file in `wav`; on a problem `wav` is left empty.
SoundResult RenderWav(const performance::Performance& performance, const SynthOptions& options,
                      std::vector<std::uint8_t>& wav);

}  // namespace tonvela::sound
