/*
 * Words a sound problem as an English phrase without a closing newline; success gives an empty
 * string.
 */
#include "sound/SoundProblem.h"

#include "sound/SoundFontLocation.h"

namespace tonvela::sound {

std::string DescribeInEnglish(const SoundResult& result) {
    switch (result.problem) {
    case SoundProblem::None: return {};
    case SoundProblem::NoSoundFont:
        return std::string("no General MIDI SoundFont was found: install fluid-soundfont-gm or timgm6mb-soundfont, "
                           "or name one in ") + SOUNDFONT_VARIABLE;
    // This wording reads soundFont, so whoever reports the problem must fill in the path.
    case SoundProblem::SoundFontUnreadable: return "the SoundFont " + result.soundFont + " could not be loaded";
    case SoundProblem::NoAudioDevice: return "no audio device could be opened";
    case SoundProblem::TooLong: return "the song is too long for a WAV file (4 GB at most)";
    case SoundProblem::SynthFailed: return "the synthesizer could not be started";
    }
    // Reached only by a value outside the enumerators; without a default case, compilers can warn
    // about an unhandled new one.
    return {};
}

}  // namespace tonvela::sound
