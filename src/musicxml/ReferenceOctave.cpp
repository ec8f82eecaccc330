/*
 * Both functions turn a diatonic step into an octave with the same floored division by 7, so the
 * octave picked from the counts and the dots measured from it agree.
 */
#include "musicxml/ReferenceOctave.h"

#include <cstdlib>
#include <map>

namespace tonvela::musicxml {

namespace {

constexpr int MIDDLE_C = 4 * 7;

// Plain division rounds towards zero, this rounds down: for step -1, -1 / 7 is 0, less 1 gives
// octave -1.
int FloorDiv(int a, int b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

}  // namespace

int ReferenceOctave(const std::vector<int>& steps, int tonicStep) {
    std::map<int, int> counts;
    for (const int step : steps) ++counts[FloorDiv(step, 7)];
    // Also the answer when there are no notes.
    int best = 4;
    int bestCount = -1;
    int bestDistance = 0;
    for (const auto& [octave, count] : counts) {
        const int distance = std::abs(octave * 7 + tonicStep - MIDDLE_C);
        // The map runs upward, so on equal counts and distances the lower octave stays.
        if (count > bestCount || (count == bestCount && distance < bestDistance)) {
            best = octave;
            bestCount = count;
            bestDistance = distance;
        }
    }
    return best;
}

int OctaveDots(int step, int reference) { return FloorDiv(step, 7) - reference; }

}  // namespace tonvela::musicxml
