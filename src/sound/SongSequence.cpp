/*
 * Joins performances into one timeline by shifting each song's tempos, metres and notes by the
 * total length of the songs before it, and records which song every note came from.
 */
#include "sound/SongSequence.h"

#include <limits>

namespace tonvela::sound {

namespace {

// Saturates at the largest tick instead of wrapping. The offset must not be negative, or the
// subtraction would itself overflow.
std::int64_t Later(std::int64_t tick, std::int64_t offset) {
    return tick > std::numeric_limits<std::int64_t>::max() - offset ? std::numeric_limits<std::int64_t>::max()
                                                                     : tick + offset;
}

}  // namespace

SongSequence OneAfterAnother(const std::vector<performance::Performance>& songs) {
    SongSequence sequence;
    performance::Performance& joined = sequence.performance;
    std::int64_t offset = 0;
    for (std::size_t song = 0; song < songs.size(); ++song) {
        const performance::Performance& p = songs[song];
        // Each song starts at the default tempo unless it names its own.
        if (p.tempos.empty() || p.tempos.front().tick > 0) joined.tempos.push_back({offset, performance::DEFAULT_TEMPO});
        for (performance::TempoPoint tempo : p.tempos) {
            tempo.tick = Later(tempo.tick, offset);
            joined.tempos.push_back(tempo);
        }
        for (performance::MeterPoint meter : p.meters) {
            meter.tick = Later(meter.tick, offset);
            joined.meters.push_back(meter);
        }
        for (performance::PlayedNote note : p.notes) {
            note.start = Later(note.start, offset);
            joined.notes.push_back(note);
            // Pushed in step with joined.notes, so one index serves both lists.
            sequence.songOfNote.push_back(song);
        }
        // Advances by the song's end, not its last note, so closing rests survive: ends of 960 and
        // 480 start the third song at 1440.
        offset = Later(p.end, offset);
        joined.end = offset;
    }
    return sequence;
}

}  // namespace tonvela::sound
