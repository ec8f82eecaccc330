#pragma once
// Several songs played one after another: their performances joined end to end, each
// starting where the one before it ends, at its own tempo.

#include <cstddef>
#include <vector>

#include "performance/Performance.h"

namespace tonvela::sound {

struct SongSequence {
    performance::Performance performance;
    std::vector<std::size_t> songOfNote;  // for each note of the joined performance, its song
};

SongSequence OneAfterAnother(const std::vector<performance::Performance>& songs);

}  // namespace tonvela::sound
