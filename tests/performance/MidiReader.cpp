/*
 * Turns the bytes of a MIDI file into tracks of events with absolute ticks, stopping at the first
 * fault with a message in the error field. ReadMidi checks the header and each chunk's length,
 * then gives ReadTrack a cursor confined to that chunk. ReadTrack adds up the delta times and
 * decodes one event at a time until the end-of-track event, which must be the chunk's last. Both
 * read through Cursor, whose failure flag stays set, so several reads can be made before one
 * check.
 */
#include "performance/MidiReader.h"

namespace tonvela::performance::test {

namespace {

// Keeps a reference to the bytes, so the vector must outlive the cursor. A read at the end returns
// 0 and sets the failure flag, and that 0 means nothing until Failed has been checked.
class Cursor {
public:
    Cursor(const std::vector<std::uint8_t>& bytes, std::size_t begin, std::size_t end)
        : bytes_(bytes), at_(begin), end_(end) {}

    bool AtEnd() const { return at_ >= end_; }
    bool Failed() const { return failed_; }

    // Highest byte first, as MIDI stores its numbers: 01 E0 gives 480. A count above 4 would push
    // the first bytes out of the 32-bit value.
    std::uint32_t Fixed(int count) {
        std::uint32_t value = 0;
        for (int i = 0; i < count; ++i) value = value << 8 | Byte();
        return value;
    }

    std::uint8_t Byte() {
        if (at_ >= end_) {
            failed_ = true;
            return 0;
        }
        return bytes_[at_++];
    }

    // At most four bytes, as the file format allows.
    std::uint32_t Variable() {
        // Seven bits come from each byte, and a set top bit says another follows: 83 60 gives 3 *
        // 128 + 96 = 480.
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            const std::uint8_t byte = Byte();
            value = value << 7 | (byte & 0x7F);
            if (!(byte & 0x80)) return value;
        }
        failed_ = true;
        return 0;
    }

    std::size_t Position() const { return at_; }

private:
    const std::vector<std::uint8_t>& bytes_;
    std::size_t at_;
    std::size_t end_;
    bool failed_ = false;
};

bool ReadTrack(Cursor& in, std::vector<MidiEvent>& events, std::string& error) {
    std::int64_t tick = 0;
    std::uint8_t running = 0;
    while (!in.AtEnd()) {
        MidiEvent event;
        tick += in.Variable();
        event.tick = tick;
        std::uint8_t status = in.Byte();
        std::uint8_t first = 0;
        bool haveFirst = false;
        // Running status: a byte below 0x80 here is already the first data byte of a message that
        // repeats the last channel status, so it is kept for the data loop.
        if (status < 0x80) {
            if (running == 0) return error = "data byte without a status", false;
            first = status;
            haveFirst = true;
            status = running;
        }
        event.status = status;
        if (status == 0xFF) {
            event.metaType = in.Byte();
            const std::uint32_t length = in.Variable();
            // The length comes from the file, so the loop also stops on failure; otherwise a huge
            // length would go on filling memory with zeros.
            for (std::uint32_t i = 0; i < length && !in.Failed(); ++i) event.data.push_back(in.Byte());
            running = 0;
        } else if (status == 0xF0 || status == 0xF7) {
            const std::uint32_t length = in.Variable();
            for (std::uint32_t i = 0; i < length && !in.Failed(); ++i) event.data.push_back(in.Byte());
            running = 0;
        } else {
            const int kind = status & 0xF0;
            const int count = kind == 0xC0 || kind == 0xD0 ? 1 : 2;
            for (int i = 0; i < count; ++i) {
                const std::uint8_t byte = i == 0 && haveFirst ? first : in.Byte();
                if (byte & 0x80) return error = "a data byte above 127", false;
                event.data.push_back(byte);
            }
            running = status;
        }
        // Checked before the event is stored, since its fields may hold the zeros of failed reads.
        if (in.Failed()) return error = "an event runs past its track", false;
        const bool endOfTrack = event.status == 0xFF && event.metaType == 0x2F;
        events.push_back(std::move(event));
        if (endOfTrack) {
            if (!in.AtEnd()) return error = "bytes after the end of the track", false;
            return true;
        }
    }
    return error = "a track without its end", false;
}

}  // namespace

MidiRead ReadMidi(const std::vector<std::uint8_t>& bytes) {
    MidiRead read;
    Cursor in(bytes, 0, bytes.size());
    if (in.Fixed(4) != 0x4D546864 || in.Fixed(4) != 6) return read.error = "no MThd header of 6 bytes", read;
    read.format = int(in.Fixed(2));
    const std::uint32_t trackCount = in.Fixed(2);
    read.division = int(in.Fixed(2));
    for (std::uint32_t t = 0; t < trackCount; ++t) {
        if (in.Fixed(4) != 0x4D54726B) return read.error = "no MTrk chunk", read;
        const std::uint32_t length = in.Fixed(4);
        const std::size_t begin = in.Position();
        // The position is at most the file's size, so the subtraction cannot wrap, and the length
        // is tested before it is added to begin.
        if (in.Failed() || length > bytes.size() - begin) return read.error = "a track longer than the file", read;
        Cursor track(bytes, begin, begin + length);
        read.tracks.emplace_back();
        if (!ReadTrack(track, read.tracks.back(), read.error)) return read;
        // ReadTrack moved its own cursor, so this one still stands at the chunk's start and has to
        // step over it to reach the next.
        for (std::uint32_t i = 0; i < length; ++i) in.Byte();
    }
    if (!in.AtEnd()) read.error = "bytes after the last track";
    return read;
}

}  // namespace tonvela::performance::test
