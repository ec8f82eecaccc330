// The shipped editor has no test hooks: started with every hook's variable set (run the Exit
// command, trace windows, discard the recovery offer, autosave often), it behaves as
// without them. It stays up, prints nothing, and leaves a killed editor's copies to the
// offer it shows.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <fstream>
#include <iterator>
#include <thread>

#include "support/TonvelaProcess.h"

namespace tonvela {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string ReadText(const fs::path& path) { return testing::ReadWholeFile(path); }

void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

TEST(ShippedEditor, IgnoresTheTestHooksVariables) {
    const fs::path dir = testing::MakeScratchFolder("tonvela-shipped");
    ASSERT_FALSE(dir.empty());
    fs::create_directory(dir / "runtime");
    fs::permissions(dir / "runtime", fs::perms::owner_all);
    // What a killed editor leaves: an empty score's copy, its note, a lock nobody holds.
    const fs::path session = dir / "data" / "Tonvela" / "recovery" / "session-killed";
    fs::create_directories(session);
    WriteText(session / "1.QR604", std::string("\x03\x00\x01\x00\x00\x00\x00\x00", 8));
    WriteText(session / "1.info", R"({"file": null, "path": "", "title": "我的曲谱7"})");
    WriteText(session / "lock", "1\n");

    const std::vector<std::string> env = {
        "QT_QPA_PLATFORM=offscreen",          "XDG_DATA_HOME=" + (dir / "data").string(),
        "XDG_RUNTIME_DIR=" + (dir / "runtime").string(), "TONVELA_TEST_COMMANDS=57665",
        "TONVELA_TEST_RECOVERY_ANSWER=discard", "TONVELA_TRACE_WINDOWS=1",
        "TONVELA_AUTOSAVE_INTERVAL_MS=10"};
    const pid_t editor = testing::StartTonvela(dir, {}, env, (dir / "out").string(), (dir / "err").string());
    ASSERT_GT(editor, 0);
    // Long enough for a start under the sanitizers and for any hook to have acted.
    std::this_thread::sleep_for(8s);
    int status = 0;
    EXPECT_EQ(::waitpid(editor, &status, WNOHANG), 0) << "the Exit command of a hook ran: " << ReadText(dir / "err");
    EXPECT_EQ(ReadText(dir / "out"), "") << "windows were traced";
    EXPECT_TRUE(fs::exists(session / "1.QR604")) << "the offer was answered without the user";
    ::kill(editor, SIGKILL);
    testing::WaitForExit(editor, 30s);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace tonvela
