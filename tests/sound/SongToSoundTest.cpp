// From typed song to sound: a melody with a tie, a triplet and a change of tempo, performed
// and rendered by FluidSynth, sounds each note at its pitch in its time. (An octave up from
// middle C, where the piano's fundamental is its loudest partial.)

#include <gtest/gtest.h>

#include <algorithm>

#include "performance/Performance.h"
#include "shorthand/Shorthand.h"
#include "sound/NoteSchedule.h"
#include "sound/SoundFixtures.h"
#include "sound/WavAnalysis.h"
#include "sound/WavRender.h"

namespace tonvela::sound {
namespace {

TEST(SongToSound, EachPerformedNoteSoundsAtItsPitch) {
    const auto read = shorthand::ReadShorthand("1=D5 4/4 4=100\n1 3~ 3 5 | 3[ q6 q5 q3 ] 2 4=72 1' - |\n");
    ASSERT_FALSE(melody::HasErrors(read.diagnostics));
    const performance::Performance p = performance::Perform(read.melody);
    ASSERT_EQ(p.notes.size(), 8u);  // the tie merges two into one
    std::vector<std::uint8_t> wav;
    ASSERT_TRUE(RenderWav(p, SmallFont(), wav).Ok());
    for (const performance::PlayedNote& note : p.notes) {
        const std::int64_t start = FrameOfTick(note.start, p, SAMPLE_RATE) + SAMPLE_RATE / 50;
        const std::int64_t end = FrameOfTick(note.start + note.length, p, SAMPLE_RATE);
        const double heard = LoudestFrequency(LeftSamples(wav, start, std::min<std::int64_t>(8192, end - start)));
        EXPECT_LT(std::abs(SemitonesBetween(heard, note.midi)), 1.0) << "note " << note.midi << " at " << heard << " Hz";
    }
}

}  // namespace
}  // namespace tonvela::sound
