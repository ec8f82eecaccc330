/*
 * Renders a performance offline into the bytes of a WAV file held in memory. The schedule gives
 * the exact length first, so the buffer is sized and its header written before a sample exists. A
 * cursor then alternates between sending due events and rendering up to the next one, straight
 * into the buffer.
 */
#include "sound/WavRender.h"

#include <fluidsynth.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

#include "sound/NoteSchedule.h"

namespace tonvela::sound {

namespace {

constexpr int CHANNELS = 2;
constexpr int BYTES_PER_SAMPLE = 2;
constexpr int FRAME_BYTES = CHANNELS * BYTES_PER_SAMPLE;
constexpr std::size_t HEADER_BYTES = 44;
// Frames rendered in one call of the synthesiser.
constexpr std::int64_t BLOCK_FRAMES = 4096;

// Lowest byte first whatever the machine's order: 44100, or 0xAC44, in four bytes becomes 44 AC 00
// 00.
void PutLittleEndian(std::uint8_t* at, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void WriteHeader(std::uint8_t* at, std::uint32_t dataBytes) {
    std::memcpy(at, "RIFF", 4);
    // The RIFF size leaves out the 8 bytes of its own tag and size field: 400 data bytes give 436.
    PutLittleEndian(at + 4, dataBytes + static_cast<std::uint32_t>(HEADER_BYTES) - 8, 4);
    std::memcpy(at + 8, "WAVEfmt ", 8);
    PutLittleEndian(at + 16, 16, 4);  // the size of the format chunk
    PutLittleEndian(at + 20, 1, 2);   // PCM
    PutLittleEndian(at + 22, CHANNELS, 2);
    PutLittleEndian(at + 24, SAMPLE_RATE, 4);
    // Bytes per second: 44100 frames of 4 bytes make 176400.
    PutLittleEndian(at + 28, SAMPLE_RATE * FRAME_BYTES, 4);
    PutLittleEndian(at + 32, FRAME_BYTES, 2);
    PutLittleEndian(at + 34, BYTES_PER_SAMPLE * 8, 2);
    std::memcpy(at + 36, "data", 4);
    PutLittleEndian(at + 40, dataBytes, 4);
}

}  // namespace

SoundResult RenderWav(const performance::Performance& performance, const SynthOptions& options,
                      std::vector<std::uint8_t>& wav) {
    wav.clear();
    const NoteSchedule schedule = ScheduleNotes(performance, SAMPLE_RATE);
    // The sizes in the header are 32 bits wide.
    constexpr std::int64_t MAX_FRAMES =
        (std::numeric_limits<std::uint32_t>::max() - static_cast<std::int64_t>(HEADER_BYTES)) / FRAME_BYTES;
    // Tested before the SoundFont is loaded or memory taken. The limit is 1073741812 frames, about
    // six and three quarter hours, and it keeps the later cast of dataBytes to 32 bits lossless.
    if (schedule.endFrame > MAX_FRAMES) return {SoundProblem::TooLong, {}};

    SoundResult result;
    const std::unique_ptr<Synth> synth = Synth::Create(options, result);
    if (!synth) return result;

    const auto dataBytes = static_cast<std::size_t>(schedule.endFrame) * FRAME_BYTES;
    wav.resize(HEADER_BYTES + dataBytes);
    WriteHeader(wav.data(), static_cast<std::uint32_t>(dataBytes));
    // Samples go straight into the file's bytes: 16-bit little-endian, as this machine's.
    static_assert(std::endian::native == std::endian::little, "samples are written in the machine's order");
    std::uint8_t* samples = wav.data() + HEADER_BYTES;
    fluid_synth_t* fluid = synth->Get();
    ScheduleCursor cursor(schedule);
    while (!cursor.Finished()) {
        // The last block is cut to the frames left, so writing stops exactly at the buffer's end.
        const std::int64_t block = std::min(BLOCK_FRAMES, schedule.endFrame - cursor.Position());
        // Taken before Advance moves the position, because the offsets it hands to the renderer
        // count from the start of this block.
        std::uint8_t* blockStart = samples + static_cast<std::size_t>(cursor.Position()) * FRAME_BYTES;
        cursor.Advance(
            block,
            [&synth](const SynthEvent& event) { synth->Send(event); },
            [fluid, blockStart](std::int64_t offset, std::int64_t count) {
                void* at = blockStart + static_cast<std::size_t>(offset) * FRAME_BYTES;
                // Both channels share one buffer with a step of 2: left fills samples 0, 2, 4 and
                // right 1, 3, 5, giving interleaved stereo.
                fluid_synth_write_s16(fluid, static_cast<int>(count), at, 0, CHANNELS, at, 1, CHANNELS);
            });
    }
    return result;
}

}  // namespace tonvela::sound
