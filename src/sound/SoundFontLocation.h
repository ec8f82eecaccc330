#pragma once
// Where the General MIDI SoundFont is: the file TONVELA_SOUNDFONT names when it is set,
// otherwise the system's default GM SoundFont (the name Debian's alternatives point at the
// installed one), otherwise the files of the Debian SoundFont packages by name.

#include <span>
#include <string>
#include <string_view>

namespace tonvela::sound {

// The environment variable that names a SoundFont to use instead of the system's.
inline constexpr const char* SOUNDFONT_VARIABLE = "TONVELA_SOUNDFONT";

// The files tried after the variable, in order.
std::span<const std::string_view> SoundFontCandidates();

// The SoundFont to load: `chosen` when it is not empty (whether or not it exists, so that a
// wrong choice is reported rather than passed over), else the first candidate that is a
// regular file; empty when there is none.
std::string FindSoundFont(std::string_view chosen);
// The same with the variable's value as the choice.
std::string FindSoundFont();

}  // namespace tonvela::sound
