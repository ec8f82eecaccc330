// Playing on FluidSynth's audio thread: no device is a problem at once, never a wait; a
// driver that opens plays the notes in their time, and stopping silences at once.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "sound/Player.h"
#include "sound/SoundFixtures.h"

namespace tonvela::sound {
namespace {

using Clock = std::chrono::steady_clock;

// FluidSynth's file driver: a real audio thread at the pace of the sound, with no device.
PlayerOptions ToFile(const std::filesystem::path& file) {
    PlayerOptions options{SmallFont(), "file", {{"audio.file.name", file.string()}, {"audio.file.type", "raw"}}};
    return options;
}

TEST(Player, NoAudioDeviceIsAProblemAtOnceAndNothingPlays) {
    Player player(PlayerOptions{SmallFont(), "no-such-driver", {}});
    const auto before = Clock::now();
    const SoundResult result = player.Start(Played({{60, 0, 480}}));
    EXPECT_LT(Clock::now() - before, std::chrono::seconds(5));
    EXPECT_EQ(result.problem, SoundProblem::NoAudioDevice);
    EXPECT_FALSE(player.Playing());
    EXPECT_EQ(player.CurrentNote(), -1);
    player.Stop();  // stopping what does not play is harmless
}

// The desktop's drivers in turn, as the editor opens them: on a machine with sound it
// plays, on one without (as CI) it says so; either way at once.
TEST(Player, TheDesktopsDriversAnswerAtOnce) {
    Player player(PlayerOptions{SmallFont(), {}, {}});
    const auto before = Clock::now();
    const SoundResult result = player.Start(Played({{60, 0, 48}}));
    EXPECT_LT(Clock::now() - before, std::chrono::seconds(5));
    EXPECT_TRUE(result.Ok() || result.problem == SoundProblem::NoAudioDevice) << static_cast<int>(result.problem);
    EXPECT_EQ(player.Playing(), result.Ok());
    player.Stop();
}

TEST(Player, AMissingSoundFontIsSaidBeforeAnyDeviceIsOpened) {
    Player player(PlayerOptions{SynthOptions{"/nonexistent/font.sf2"}, "file", {}});
    EXPECT_EQ(player.Start(Played({{60, 0, 480}})).problem, SoundProblem::SoundFontUnreadable);
    EXPECT_FALSE(player.Playing());
}

TEST(Player, PlaysTheNotesInTheirTimeAndStopsAtOnce) {
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "tonvela-player-test.raw";
    Player player(ToFile(file));
    // Two eighths at 120, then a long note.
    const performance::Performance p = Played({{60, 0, 240}, {62, 240, 240}, {64, 480, 4800}});
    ASSERT_TRUE(player.Start(p).Ok());
    EXPECT_TRUE(player.Playing());
    std::vector<std::ptrdiff_t> heard;
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (Clock::now() < deadline && (heard.empty() || heard.back() != 2)) {
        const std::ptrdiff_t note = player.CurrentNote();
        if (note >= 0 && (heard.empty() || heard.back() != note)) heard.push_back(note);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(heard, (std::vector<std::ptrdiff_t>{0, 1, 2}));
    player.Stop();
    EXPECT_FALSE(player.Playing());
    EXPECT_EQ(player.CurrentNote(), -1);
    // Played again from the start with the SoundFont kept.
    ASSERT_TRUE(player.Start(p).Ok());
    EXPECT_TRUE(player.Playing());
    player.Stop();
    std::filesystem::remove(file);
}

TEST(Player, PlayingEndsAfterTheLastNoteHasRungOut) {
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "tonvela-player-end.raw";
    Player player(ToFile(file));
    ASSERT_TRUE(player.Start(Played({{72, 0, 48}})).Ok());
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (player.Playing() && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(player.Playing());
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace tonvela::sound
