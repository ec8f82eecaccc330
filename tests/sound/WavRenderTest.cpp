// WAV files rendered by the real FluidSynth with the small SoundFont: the file's form, and
// each note sounding at its pitch in its own stretch of time.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

#include "sound/NoteSchedule.h"
#include "sound/SoundFixtures.h"
#include "sound/WavAnalysis.h"
#include "sound/WavRender.h"

namespace tonvela::sound {
namespace {

TEST(RenderWav, WritesSixteenBitStereoAt44100WithTheSizesInItsHeader) {
    std::vector<std::uint8_t> wav;
    ASSERT_TRUE(RenderWav(Played({{60, 0, 480}}), SmallFont(), wav).Ok());
    ASSERT_GT(wav.size(), 44u);
    EXPECT_EQ(std::memcmp(wav.data(), "RIFF", 4), 0);
    EXPECT_EQ(std::memcmp(wav.data() + 8, "WAVEfmt ", 8), 0);
    EXPECT_EQ(LittleEndian(wav, 4, 4), wav.size() - 8);
    EXPECT_EQ(LittleEndian(wav, 20, 2), 1u);       // PCM
    EXPECT_EQ(LittleEndian(wav, 22, 2), 2u);       // stereo
    EXPECT_EQ(LittleEndian(wav, 24, 4), 44100u);
    EXPECT_EQ(LittleEndian(wav, 28, 4), 44100u * 4);
    EXPECT_EQ(LittleEndian(wav, 32, 2), 4u);
    EXPECT_EQ(LittleEndian(wav, 34, 2), 16u);
    EXPECT_EQ(std::memcmp(wav.data() + 36, "data", 4), 0);
    EXPECT_EQ(LittleEndian(wav, 40, 4), wav.size() - 44);
    // A quarter at 120 and the ring after it.
    EXPECT_EQ((wav.size() - 44) / 4, static_cast<std::size_t>(SAMPLE_RATE / 2 + RELEASE_SECONDS * SAMPLE_RATE));
}

TEST(RenderWav, EachNoteSoundsAtItsPitchInItsOwnTime) {
    // A tune over an octave and a half, with a tempo change and a rest, so that a note
    // heard at the wrong time or pitch shows.
    performance::Performance p = Played({{60, 0, 480}, {64, 480, 480}, {67, 960, 480}, {72, 1440, 480},
                                         {69, 2400, 960}, {62, 3360, 480}, {77, 3840, 480}, {71, 4320, 480}});
    p.tempos.push_back({2400, 90});
    std::vector<std::uint8_t> wav;
    ASSERT_TRUE(RenderWav(p, SmallFont(), wav).Ok());
    for (const performance::PlayedNote& note : p.notes) {
        // From just after the attack to before the note ends.
        const std::int64_t start = FrameOfTick(note.start, p, SAMPLE_RATE) + SAMPLE_RATE / 50;
        const std::vector<double> window = LeftSamples(wav, start, 8192);
        const double heard = LoudestFrequency(window);
        EXPECT_LT(std::abs(SemitonesBetween(heard, note.midi)), 1.0)
            << "note " << note.midi << " sounded loudest at " << heard << " Hz";
    }
}

TEST(RenderWav, ASilentPerformanceIsTheRingingTimeOfSilence) {
    std::vector<std::uint8_t> wav;
    ASSERT_TRUE(RenderWav(performance::Performance{}, SmallFont(), wav).Ok());
    ASSERT_EQ((wav.size() - 44) / 4, static_cast<std::size_t>(RELEASE_SECONDS * SAMPLE_RATE));
    // Nothing but the dither of the last bit.
    for (double s : LeftSamples(wav, 0, static_cast<std::int64_t>((wav.size() - 44) / 4))) ASSERT_LE(std::abs(s), 1);
}

TEST(RenderWav, ProblemsLeaveNoBytes) {
    std::vector<std::uint8_t> wav{1, 2, 3};
    const SoundResult missing = RenderWav(Played({{60, 0, 480}}), SynthOptions{"/nonexistent/none.sf2"}, wav);
    EXPECT_EQ(missing.problem, SoundProblem::SoundFontUnreadable);
    EXPECT_EQ(missing.soundFont, "/nonexistent/none.sf2");
    EXPECT_TRUE(wav.empty());

    // Hours of notes at the slowest tempo: more than a WAV file's sizes can say.
    performance::Performance long_ = Played({{60, 0, 480}}, 1);
    long_.end = std::int64_t{480} * 100000;
    wav = {1};
    EXPECT_EQ(RenderWav(long_, SmallFont(), wav).problem, SoundProblem::TooLong);
    EXPECT_TRUE(wav.empty());
}

}  // namespace
}  // namespace tonvela::sound
