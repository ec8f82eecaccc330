/*
 * Turns a Performance into the bytes of a two-track MIDI file, built in memory and returned whole.
 * WriteMidiFile puts down the header, then the tempo track and the melody track, each appended to
 * the same vector. Both track writers gather their events with absolute ticks, sort them by time
 * and feed them to a Track, which turns ticks into the deltas the format stores. Track keeps the
 * tick of the last event, so events must reach it in time order, and AppendTo comes last because
 * it closes the track and writes its length.
 */
#include "performance/MidiFile.h"

#include <algorithm>
#include <bit>
#include <string_view>

#include "melody/MelodyRules.h"
#include "melody/UnicodeText.h"

namespace tonvela::performance {

namespace {

constexpr std::uint8_t META = 0xFF;
constexpr std::uint8_t META_TRACK_NAME = 0x03;
constexpr std::uint8_t META_LYRIC = 0x05;
constexpr std::uint8_t META_MARKER = 0x06;
constexpr std::uint8_t META_END_OF_TRACK = 0x2F;
constexpr std::uint8_t META_TEMPO = 0x51;
constexpr std::uint8_t META_TIME_SIGNATURE = 0x58;
constexpr std::uint8_t NOTE_OFF = 0x80;
constexpr std::uint8_t NOTE_ON = 0x90;
constexpr std::uint8_t PROGRAM_CHANGE = 0xC0;
constexpr std::uint8_t RELEASE_VELOCITY = 64;
constexpr std::int64_t MICROSECONDS_PER_MINUTE = 60'000'000;

// Writes the low `bytes` bytes of `value`, highest first; anything above them is dropped. 480 in
// two bytes gives 01 E0.
void PutBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8) out.push_back(std::uint8_t(value >> shift));
}

// A variable-length quantity: seven bits a byte, the high bit set on all but the last.
void PutVariable(std::vector<std::uint8_t>& out, std::uint32_t value) {
    // Five groups of seven bits cover all 32 bits. The groups are found lowest first and written
    // in reverse: 480 splits into 60 and 03 (hex) and goes out as 83 60. Zero still gives one
    // byte.
    std::uint8_t bytes[5];
    int count = 0;
    do {
        bytes[count++] = std::uint8_t(value & 0x7F);
        value >>= 7;
    } while (value != 0 && count < 5);
    while (count > 1) out.push_back(std::uint8_t(bytes[--count] | 0x80));
    out.push_back(bytes[0]);
}

// One track's events as they are added, each at its absolute tick, in time order.
class Track {
public:
    void Meta(std::int64_t tick, std::uint8_t type, std::string_view data) {
        Delta(tick);
        bytes_.push_back(META);
        bytes_.push_back(type);
        PutVariable(bytes_, std::uint32_t(data.size()));
        bytes_.insert(bytes_.end(), data.begin(), data.end());
    }

    // A negative `second` means the message has one data byte. Data bytes are held to 0..127
    // because a set high bit would be read as a status byte.
    void Channel(std::int64_t tick, std::uint8_t status, int first, int second) {
        Delta(tick);
        bytes_.push_back(status);
        bytes_.push_back(std::uint8_t(std::clamp(first, 0, 127)));
        if (second >= 0) bytes_.push_back(std::uint8_t(std::clamp(second, 0, 127)));
    }

    // The end event goes into bytes_ first, so that the length written before the data counts it.
    // Call it once, after every other event.
    void AppendTo(std::vector<std::uint8_t>& file, std::int64_t end) {
        Meta(end, META_END_OF_TRACK, {});
        file.insert(file.end(), {'M', 'T', 'r', 'k'});
        PutBigEndian(file, std::uint32_t(bytes_.size()), 4);
        file.insert(file.end(), bytes_.begin(), bytes_.end());
    }

private:
    // Times outside the performance's range are taken as its nearest end; a time before
    // the last one as the last.
    void Delta(std::int64_t tick) {
        // last_ starts at 0 and never passes MAX_TICKS, so the bounds stay in order and a delta
        // fits in four variable-length bytes.
        tick = std::clamp<std::int64_t>(tick, last_, MAX_TICKS);
        PutVariable(bytes_, std::uint32_t(tick - last_));
        last_ = tick;
    }

    std::vector<std::uint8_t> bytes_;
    std::int64_t last_ = 0;
};

std::string Utf8(std::u16string_view text) { return melody::Utf16ToUtf8(text); }

std::string TempoBytes(int quartersPerMinute) {
    // The clamp rules out division by zero and keeps the result within three bytes: the slowest
    // tempo, 4, gives 15,000,000, below 2^24. A tempo of 90 gives 666,666, written 0A 2C 2A.
    const auto micros = std::uint32_t(MICROSECONDS_PER_MINUTE / std::clamp(quartersPerMinute, MIN_TEMPO, MAX_TEMPO));
    return {char(micros >> 16), char(micros >> 8), char(micros)};
}

// Free time and malformed metres have no time signature: the metre before goes on.
bool TimeSignatureBytes(const melody::TimeSignature& time, std::string& bytes) {
    if (melody::IsFreeTime(time) || !melody::IsValidTime(time)) return false;
    // The format stores the beat type as a power of two: 6/8 is written as 6 and 3.
    const int power = std::countr_zero(unsigned(time.beatType));
    // 24 MIDI clocks a metronome click, 8 32nds a quarter.
    bytes = {char(time.beats), char(power), char(24), char(8)};
    return true;
}

void WriteTempoTrack(const Performance& performance, const MidiOptions& options, std::vector<std::uint8_t>& file) {
    struct Change {
        std::int64_t tick;
        std::uint8_t type;
        std::string data;
    };
    std::vector<Change> changes;
    for (const MeterPoint& meter : performance.meters) {
        std::string bytes;
        if (TimeSignatureBytes(meter.time, bytes)) changes.push_back({meter.tick, META_TIME_SIGNATURE, bytes});
    }
    for (const TempoPoint& tempo : performance.tempos)
        changes.push_back({tempo.tick, META_TEMPO, TempoBytes(tempo.quartersPerMinute)});
    // Metres and tempos were added as two separate runs; sorting merges them. Being stable, it
    // leaves a metre before a tempo at the same tick.
    std::stable_sort(changes.begin(), changes.end(), [](const Change& a, const Change& b) { return a.tick < b.tick; });
    Track track;
    if (!options.title.empty()) track.Meta(0, META_TRACK_NAME, Utf8(options.title));
    for (const Change& change : changes) track.Meta(change.tick, change.type, change.data);
    track.AppendTo(file, performance.end);
}

void WriteMelodyTrack(const Performance& performance, const MidiOptions& options, std::vector<std::uint8_t>& file) {
    // At one tick, a note ends before the next starts (the same key struck again), and the
    // marker and the syllable come before the note they go with.
    enum Order : std::uint8_t { Off, Marker, Lyric, On };
    // `index` points into notes, lyrics or chords, as `order` tells.
    struct Item {
        std::int64_t tick;
        Order order;
        std::size_t index;
    };
    std::vector<Item> items;
    items.reserve(2 * performance.notes.size() + performance.lyrics.size() + performance.chords.size());
    for (std::size_t i = 0; i < performance.notes.size(); ++i) {
        const PlayedNote& note = performance.notes[i];
        // A note starts no earlier than the performance and lasts at least a tick.
        const std::int64_t on = std::clamp<std::int64_t>(note.start, 0, MAX_TICKS - 1);
        items.push_back({on, On, i});
        // `on` is at most MAX_TICKS - 1, so there is room for at least one tick and the end never
        // passes MAX_TICKS.
        items.push_back({on + std::clamp<std::int64_t>(note.length, 1, MAX_TICKS - on), Off, i});
    }
    for (std::size_t i = 0; i < performance.lyrics.size(); ++i) items.push_back({performance.lyrics[i].tick, Lyric, i});
    for (std::size_t i = 0; i < performance.chords.size(); ++i) items.push_back({performance.chords[i].tick, Marker, i});
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });
    Track track;
    track.Meta(0, META_TRACK_NAME, "Melody");
    track.Channel(0, PROGRAM_CHANGE, options.program, -1);
    for (const Item& item : items) {
        switch (item.order) {
        case On: {
            const PlayedNote& note = performance.notes[item.index];
            // Velocity is at least 1, since a note-on with velocity 0 means note-off in MIDI.
            track.Channel(item.tick, NOTE_ON, note.midi, std::clamp(note.velocity, 1, 127));
            break;
        }
        case Off: track.Channel(item.tick, NOTE_OFF, performance.notes[item.index].midi, RELEASE_VELOCITY); break;
        case Lyric: track.Meta(item.tick, META_LYRIC, Utf8(performance.lyrics[item.index].text)); break;
        case Marker: track.Meta(item.tick, META_MARKER, Utf8(performance.chords[item.index].text)); break;
        }
    }
    // A note stretched to one tick can end after performance.end; the last sorted item has the
    // latest tick, so the track closes no earlier than that.
    track.AppendTo(file, std::max(performance.end, items.empty() ? std::int64_t{0} : items.back().tick));
}

}  // namespace

std::vector<std::uint8_t> WriteMidiFile(const Performance& performance, const MidiOptions& options) {
    std::vector<std::uint8_t> file{'M', 'T', 'h', 'd'};
    // The header's length: three fields of two bytes each follow.
    PutBigEndian(file, 6, 4);
    PutBigEndian(file, 1, 2);   // format 1: tracks that play together
    // The number of tracks, which must match the track writers called below.
    PutBigEndian(file, 2, 2);
    PutBigEndian(file, TICKS_PER_QUARTER, 2);
    WriteTempoTrack(performance, options, file);
    WriteMelodyTrack(performance, options, file);
    return file;
}

}  // namespace tonvela::performance
