#pragma once
// Starts the real tonvela executable (TONVELA_EXE) in a folder, with a clean environment:
// only the sanitizer settings, PATH, HOME and the screen width pass through, plus what
// the test adds.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace tonvela::testing {

// A new empty folder under the temporary folder, named from `prefix`; empty on failure.
inline std::filesystem::path MakeScratchFolder(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) return {};
    return pattern;
}

// The whole content of the file at `path`, or `missing` when it cannot be read.
inline std::string ReadWholeFile(const std::filesystem::path& path, const std::string& missing = "<missing>") {
    std::ifstream in(path, std::ios::binary);
    return in ? std::string(std::istreambuf_iterator<char>(in), {}) : missing;
}

// Starts `program` (looked up on PATH unless it names a path) with `args` in `dir`,
// standard input from /dev/null and the outputs into the named files. Returns the process
// id, or -1.
inline pid_t StartProgram(const std::string& program, const std::filesystem::path& dir,
                          const std::vector<std::string>& args, const std::vector<std::string>& extraEnv,
                          const std::string& outPath, const std::string& errPath) {
    std::vector<std::string> env = extraEnv;
    for (const char* keep : {"PATH", "HOME", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS", "TONVELA_SCREEN_WIDTH"})
        if (const char* value = std::getenv(keep)) env.push_back(std::string(keep) + "=" + value);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    std::vector<std::string> argStrings{program};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argStrings) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : -1;
}

// Starts tonvela as above.
inline pid_t StartTonvela(const std::filesystem::path& dir, const std::vector<std::string>& args,
                          const std::vector<std::string>& extraEnv, const std::string& outPath,
                          const std::string& errPath) {
    return StartProgram(TONVELA_EXE, dir, args, extraEnv, outPath, errPath);
}

// Waits for `pid` to end, at most `limit`; its exit code (128 + signal when killed), or -1
// when it was still running (it is then killed).
inline int WaitForExit(pid_t pid, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace tonvela::testing
