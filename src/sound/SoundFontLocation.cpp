#include "sound/SoundFontLocation.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace tonvela::sound {

namespace {

// default-GM is the alternative that fluid-soundfont-gm and timgm6mb-soundfont both
// provide; the packages' own files follow, the larger and better one first.
constexpr std::string_view CANDIDATES[] = {
    "/usr/share/sounds/sf2/default-GM.sf2",
    "/usr/share/sounds/sf3/default-GM.sf3",
    "/usr/share/sounds/sf2/FluidR3_GM.sf2",
    "/usr/share/sounds/sf3/FluidR3_GM.sf3",
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
};

}  // namespace

std::span<const std::string_view> SoundFontCandidates() { return CANDIDATES; }

std::string FindSoundFont(std::string_view chosen) {
    if (!chosen.empty()) return std::string(chosen);
    for (std::string_view candidate : CANDIDATES) {
        std::error_code error;
        // Through the links: default-GM.sf2 is one, and so may the file it names be.
        if (std::filesystem::is_regular_file(std::filesystem::path(candidate), error)) return std::string(candidate);
    }
    return {};
}

std::string FindSoundFont() {
    const char* chosen = std::getenv(SOUNDFONT_VARIABLE);
    return FindSoundFont(chosen != nullptr ? std::string_view(chosen) : std::string_view{});
}

}  // namespace tonvela::sound
