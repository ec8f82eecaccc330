#pragma once
// Performances made by hand for the sound room's tests, and the small SoundFont they sound
// with.

#include <initializer_list>
#include <string>

#include "performance/Performance.h"
#include "sound/Synth.h"

namespace tonvela::sound {

// timgm6mb-soundfont: small enough to load in a moment.
inline const std::string SMALL_SOUNDFONT = "/usr/share/sounds/sf2/TimGM6mb.sf2";

inline SynthOptions SmallFont() { return SynthOptions{SMALL_SOUNDFONT}; }

struct HandNote {
    int midi;
    std::int64_t start;
    std::int64_t length;
};

// `notes` at ♩=`tempo`.
inline performance::Performance Played(std::initializer_list<HandNote> notes, int tempo = 120) {
    performance::Performance p;
    p.tempos.push_back({0, tempo});
    p.meters.push_back({0, {4, 4}});
    std::size_t event = 0;
    for (const HandNote& n : notes) {
        p.notes.push_back({n.start, n.length, n.midi, 80, event++});
        p.end = std::max(p.end, n.start + n.length);
    }
    return p;
}

}  // namespace tonvela::sound
