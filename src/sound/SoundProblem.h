#pragma once
// What can keep the sound room from sounding, as a value: the shell and the command line
// word it for their readers.

#include <string>

namespace tonvela::sound {

enum class SoundProblem {
    None,
    NoSoundFont,          // no SoundFont was chosen and none of the system's is there
    SoundFontUnreadable,  // the SoundFont file could not be loaded
    NoAudioDevice,        // no audio output of the desktop could be opened
    TooLong,              // the audio would not fit the file format
    SynthFailed,          // the synthesiser could not be made
};

struct SoundResult {
    SoundProblem problem = SoundProblem::None;
    std::string soundFont;  // the SoundFont concerned, where there is one

    bool Ok() const { return problem == SoundProblem::None; }
};

// The problem in English, as the command line prints it.
std::string DescribeInEnglish(const SoundResult& result);

}  // namespace tonvela::sound
