#pragma once
// Tuplet brackets as the shorthand writes them: figures 2 to melody::MAX_TUPLET, nested at most
// melody::MAX_TUPLET_DEPTH deep, each around a main note or rest at least.

#include <cstddef>
#include <vector>

#include "melody/Melody.h"

#include "melody/MelodyRules.h"

namespace tonvela::musicxml {


// Puts a ratio with a figure beyond melody::MAX_TUPLET in its lowest terms and takes out the
// brackets (start and end) that still cannot be written, that nest too deep, or that hold
// no main note or rest; their notes stay. Answers how many were taken out for their
// figures or depth (an empty bracket holds nothing to say).
int KeepWritableTuplets(std::vector<melody::Event>& events);

}  // namespace tonvela::musicxml
