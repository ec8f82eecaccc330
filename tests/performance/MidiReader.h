#pragma once
// A small Standard MIDI File reader for the tests: the header, and each track's events with
// their absolute ticks. It checks what it reads and says what is wrong instead of guessing.

#include <cstdint>
#include <string>
#include <vector>

namespace tonvela::performance::test {

struct MidiEvent {
    std::int64_t tick = 0;
    std::uint8_t status = 0;          // 0xFF for meta events
    std::uint8_t metaType = 0;
    std::vector<std::uint8_t> data;   // the data bytes (of a meta event: its payload)
};

struct MidiRead {
    std::string error;                // empty when the file read whole
    int format = -1;
    int division = 0;
    std::vector<std::vector<MidiEvent>> tracks;
};

MidiRead ReadMidi(const std::vector<std::uint8_t>& bytes);

}  // namespace tonvela::performance::test
