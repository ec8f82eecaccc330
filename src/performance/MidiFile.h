#pragma once
// A performance as a Standard MIDI File, format 1: a track of tempo and metre (and the
// song's title as its name) and one track of the melody on channel 1, with its syllables
// as lyric events and its chord names as markers, both in UTF-8. Pure; standard library only.

#include <cstdint>
#include <string>
#include <vector>

#include "performance/Performance.h"

namespace tonvela::performance {

struct MidiOptions {
    std::u16string title;   // the name of the first track; none when empty
    int program = 0;        // the General MIDI instrument, 0..127: 0 is the acoustic grand piano
};

std::vector<std::uint8_t> WriteMidiFile(const Performance& performance, const MidiOptions& options = {});

}  // namespace tonvela::performance
