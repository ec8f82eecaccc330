#include "musicxml/KeySpelling.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace tonvela::musicxml {

namespace {

constexpr std::string_view STEPS = "CDEFGAB";
// Sharps enter a signature in this order; flats in the reverse one.
constexpr std::string_view SHARP_ORDER = "FCGDAEB";
// The tonics of the signatures from seven flats to seven sharps.
constexpr std::array<melody::Key, 15> TONICS{{
    {'C', -1}, {'G', -1}, {'D', -1}, {'A', -1}, {'E', -1}, {'B', -1}, {'F', 0}, {'C', 0},
    {'G', 0}, {'D', 0}, {'A', 0}, {'E', 0}, {'B', 0}, {'F', 1}, {'C', 1},
}};

}  // namespace

int StepIndex(char step) {
    const auto at = STEPS.find(step);
    return at == std::string_view::npos ? -1 : int(at);
}

melody::Key MajorKeyOfFifths(int fifths) { return TONICS[std::size_t(std::clamp(fifths, -7, 7) + 7)]; }

int SignatureAlter(int fifths, char step) {
    const auto at = SHARP_ORDER.find(step);
    if (at == std::string_view::npos) return 0;
    if (fifths > 0) return int(at) < fifths ? 1 : 0;
    return int(SHARP_ORDER.size() - 1 - at) < -fifths ? -1 : 0;
}

int DegreeOf(char step, melody::Key tonic) {
    return (StepIndex(step) - StepIndex(tonic.letter) + 7) % 7 + 1;
}

}  // namespace tonvela::musicxml
