// The real editor started under a user's locale: Qt's standard dialogs speak the user's
// language, the program's own texts stay as they are. Each start runs one menu command
// through the test build's hook and reports the dialog it brings up (DialogTrace.h).
#include <gtest/gtest.h>

#include <signal.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "support/TonvelaProcess.h"

namespace tonvela {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string ReadText(const fs::path& path) { return testing::ReadWholeFile(path, {}); }

// The first line of `text` that starts with `prefix`, empty when there is none yet.
std::string LineStarting(const std::string& text, std::string_view prefix) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with(prefix)) return line;
    return {};
}

class QtTranslations : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = testing::MakeScratchFolder("tonvela-locale");
        ASSERT_FALSE(dir_.empty());
    }
    void TearDown() override { fs::remove_all(dir_); }

    struct Shown {
        std::string windows;  // the last window trace: the main window's and the score's titles
        std::string dialog;   // the dialog trace
        std::string err;
    };

    // Starts the editor with LANG=`lang`, runs `command` and reports what shows; the editor
    // is then killed, the dialog still open.
    Shown Start(const std::string& lang, int command) {
        const std::string name = "run" + std::to_string(++runs_);
        const fs::path home = dir_ / name;
        fs::create_directories(home / "runtime");
        fs::permissions(home / "runtime", fs::perms::owner_all);
        const std::vector<std::string> env = {
            "LANG=" + lang,
            "QT_QPA_PLATFORM=offscreen",
            "XDG_RUNTIME_DIR=" + (home / "runtime").string(),
            "XDG_CONFIG_HOME=" + (home / "config").string(),
            "XDG_DATA_HOME=" + (home / "data").string(),
            "TONVELA_TEST_COMMANDS=" + std::to_string(command),
            "TONVELA_TRACE_WINDOWS=1",
            "TONVELA_TRACE_DIALOGS=1",
        };
        const fs::path out = home / "out";
        const fs::path err = home / "err";
        Shown shown;
        const pid_t editor = testing::StartTonvela(dir_, {}, env, out.string(), err.string());
        if (editor <= 0) return shown;
        const auto end = std::chrono::steady_clock::now() + 120s;
        while (shown.dialog.empty() && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(50ms);
            shown.dialog = LineStarting(ReadText(out), "dialog\t");
        }
        ::kill(editor, SIGKILL);
        testing::WaitForExit(editor, 30s);
        std::istringstream lines(ReadText(out));
        for (std::string line; std::getline(lines, line);)
            if (!line.starts_with("dialog\t")) shown.windows = line;
        shown.err = ReadText(err);
        return shown;
    }

    fs::path dir_;
    int runs_ = 0;
};

TEST_F(QtTranslations, StandardDialogsSpeakTheUsersLanguage) {
    // Open 57601, page set-up 57606, print 57607: title, then the buttons in their places.
    struct Case {
        std::string lang;
        int command;
        std::string dialog;
    };
    const Case cases[] = {
        {"zh_CN.UTF-8", 57601, "dialog\t打开\t打开(&O)\t取消"},
        {"zh_CN.UTF-8", 57606, "dialog\t页面设置\t确定\t取消"},
        {"zh_CN.UTF-8", 57607, "dialog\t打印\t属性(&R)\t选项(&O) >>\t打印(&P)\t取消"},
        {"zh_TW.UTF-8", 57601, "dialog\t開啟\t開啟(&O)\t取消"},
        {"de_DE.UTF-8", 57601, "dialog\tÖffnen\t&Öffnen\tAbbrechen"},
        {"C", 57601, "dialog\tOpen\t&Open\tCancel"},
    };
    std::string englishWindows;
    for (const Case& c : cases) {
        const Shown shown = Start(c.lang, c.command);
        EXPECT_EQ(shown.dialog, c.dialog) << c.lang << " " << c.command << "\n" << shown.err;
        // The program's own texts are the same in every language.
        EXPECT_NE(shown.windows.find("我的曲谱1"), std::string::npos) << c.lang << ": " << shown.windows;
        if (englishWindows.empty()) englishWindows = shown.windows;
        EXPECT_EQ(shown.windows, englishWindows) << c.lang;
    }
}

}  // namespace
}  // namespace tonvela
