// An editor killed in the middle of work and started again: the real tonvela executable,
// offscreen, with a short autosave interval. The edits are menu commands run by the
// editor's test hook; what Save would have written after them comes from a third run that
// makes the same edits and saves.
#include <gtest/gtest.h>

#include <signal.h>

#include <fstream>
#include <iterator>

#include "support/TonvelaProcess.h"
#include "document/ScoreFileBytes.h"

namespace tonvela {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string ReadBytes(const fs::path& path) { return testing::ReadWholeFile(path); }

void WriteBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Two symbols inserted, everything selected and aligned left: insert-symbol commands
// 32780 and 32790, Select All 57642, Align Left 32805.
constexpr const char* EDITS = "32780,32790,57642,32805";
constexpr const char* SAVE_AND_EXIT = "57603,57665";

class RecoveryEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = testing::MakeScratchFolder("tonvela-recovery");
        ASSERT_FALSE(dir_.empty());
        fs::create_directory(dir_ / "runtime");
        fs::permissions(dir_ / "runtime", fs::perms::owner_all);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Starts the editor on `args` with its own data folder `data` and the test hooks.
    pid_t Start(const std::vector<std::string>& args, const std::string& data, const std::string& commands,
                const std::string& recoveryAnswer = {}) {
        std::vector<std::string> env = {"QT_QPA_PLATFORM=offscreen", "XDG_DATA_HOME=" + (dir_ / data).string(),
                                         "XDG_RUNTIME_DIR=" + (dir_ / "runtime").string(),
                                         "TONVELA_AUTOSAVE_INTERVAL_MS=100", "TONVELA_TEST_COMMANDS=" + commands,
                                         "TONVELA_TRACE_WINDOWS=1"};
        if (!recoveryAnswer.empty()) env.push_back("TONVELA_TEST_RECOVERY_ANSWER=" + recoveryAnswer);
        return testing::StartTonvela(dir_, args, env, (dir_ / (data + ".out")).string(),
                                     (dir_ / (data + ".err")).string());
    }
    // Whether the note of `copy` is written (it follows the copy).
    static bool HasNote(const fs::path& copy) { return fs::exists(fs::path(copy).replace_extension(".info")); }
    // The recovery copies in a data folder.
    std::vector<fs::path> Copies(const std::string& data) const {
        std::vector<fs::path> copies;
        const fs::path sessions = dir_ / data / "Tonvela" / "recovery";
        if (!fs::exists(sessions)) return copies;
        for (const auto& session : fs::directory_iterator(sessions))
            for (const auto& file : fs::directory_iterator(session.path()))
                if (file.path().extension() == ".QR604") copies.push_back(file.path());
        return copies;
    }

    // Waits until the editor writing `data`'s output reports a line holding `text`.
    bool Reports(const std::string& data, const std::string& text) const {
        const auto end = std::chrono::steady_clock::now() + 120s;
        while (std::chrono::steady_clock::now() < end) {
            if (ReadBytes(dir_ / (data + ".out")).find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }
    // Starts an editor on song.QR604 that makes EDITS, waits for its copy and kills it.
    void EditAndKill(const std::string& data, const std::string& expectedCopy) {
        const pid_t editor = Start({"song.QR604"}, data, EDITS);
        ASSERT_GT(editor, 0);
        const auto end = std::chrono::steady_clock::now() + 120s;
        std::vector<fs::path> copies;
        while (std::chrono::steady_clock::now() < end) {
            copies = Copies(data);
            if (copies.size() == 1 && (expectedCopy.empty() || ReadBytes(copies.front()) == expectedCopy) &&
                HasNote(copies.front()))
                break;
            std::this_thread::sleep_for(50ms);
        }
        ASSERT_EQ(copies.size(), 1u) << ReadBytes(dir_ / (data + ".err"));
        ASSERT_EQ(::kill(editor, SIGKILL), 0);
        EXPECT_EQ(testing::WaitForExit(editor, 30s), 128 + SIGKILL);
    }

    fs::path dir_;
};

TEST_F(RecoveryEndToEnd, AKilledEditorsScoreComesBackAsSaveWouldHaveWrittenIt) {
    testing::FileBytes original;
    original.Header(1, 2).NewClass("CMuChar").CharPayload(0, 0.1, u'1', u"新宋体").NewClass("CMuBar").BarPayload(0.2);
    WriteBytes(dir_ / "song.QR604", original.bytes);
    WriteBytes(dir_ / "reference.QR604", original.bytes);
    const std::string before = ReadBytes(dir_ / "song.QR604");

    // What Save writes after the edits.
    const pid_t reference = Start({"reference.QR604"}, "reference-data", std::string(EDITS) + "," + SAVE_AND_EXIT);
    ASSERT_GT(reference, 0);
    ASSERT_EQ(testing::WaitForExit(reference, 120s), 0) << ReadBytes(dir_ / "reference-data.err");
    const std::string expected = ReadBytes(dir_ / "reference.QR604");
    ASSERT_NE(expected, before) << "the edits changed nothing";

    // The editor makes the edits, autosaves, and is killed.
    const pid_t editor = Start({"song.QR604"}, "data", EDITS);
    ASSERT_GT(editor, 0);
    const auto end = std::chrono::steady_clock::now() + 120s;
    std::vector<fs::path> copies;
    while (std::chrono::steady_clock::now() < end) {
        copies = Copies("data");
        if (copies.size() == 1 && ReadBytes(copies.front()) == expected && HasNote(copies.front())) break;
        std::this_thread::sleep_for(50ms);
    }
    ASSERT_EQ(copies.size(), 1u) << ReadBytes(dir_ / "data.err");
    EXPECT_TRUE(ReadBytes(copies.front()) == expected) << "the copy is not what Save writes";
    ASSERT_EQ(::kill(editor, SIGKILL), 0);
    EXPECT_EQ(testing::WaitForExit(editor, 30s), 128 + SIGKILL);
    EXPECT_TRUE(ReadBytes(dir_ / "song.QR604") == before);

    // Started again: restore, then Save writes to the score's own file, and a normal end
    // leaves no copy behind.
    const pid_t again = Start({}, "data", SAVE_AND_EXIT, "restore");
    ASSERT_GT(again, 0);
    ASSERT_EQ(testing::WaitForExit(again, 120s), 0) << ReadBytes(dir_ / "data.err");
    EXPECT_TRUE(ReadBytes(dir_ / "song.QR604") == expected) << "the restored score saved other bytes";
    EXPECT_TRUE(Copies("data").empty());
}

// The score's file is changed by someone else after the editor was killed: the restored
// score must not be saved over it. It comes back untitled, its title saying it is a
// recovered copy, and the changed file keeps its bytes.
TEST_F(RecoveryEndToEnd, AFileChangedAfterTheKillComesBackAsARecoveredUntitledScore) {
    testing::FileBytes original;
    original.Header(1, 1).NewClass("CMuBar").BarPayload(0.2);
    WriteBytes(dir_ / "song.QR604", original.bytes);
    EditAndKill("data", {});

    testing::FileBytes changed;
    changed.Header(2, 1).NewClass("CMuBar").BarPayload(0.7);
    WriteBytes(dir_ / "song.QR604", changed.bytes);
    const std::string theirs = ReadBytes(dir_ / "song.QR604");

    const pid_t again = Start({}, "data", "", "restore");
    ASSERT_GT(again, 0);
    EXPECT_TRUE(Reports("data", "song（恢复的副本）.QR604")) << ReadBytes(dir_ / "data.out");
    ASSERT_EQ(::kill(again, SIGKILL), 0);
    testing::WaitForExit(again, 30s);
    EXPECT_TRUE(ReadBytes(dir_ / "song.QR604") == theirs) << "the changed file was overwritten";
}

}  // namespace
}  // namespace tonvela
