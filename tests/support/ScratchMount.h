#pragma once
// A small tmpfs mounted for one test, so that saves meet a really full or read-only file
// system. Mounting needs the right to mount (the tests run as root); a test without it is
// skipped with the reason.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace tonvela::testing {

class ScratchMount {
public:
    explicit ScratchMount(std::size_t bytes) {
        std::string pattern = (std::filesystem::temp_directory_path() / "tonvela-mount-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            reason_ = std::string("cannot make a mount point: ") + std::strerror(errno);
            return;
        }
        dir_ = pattern;
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
        if (::mount("tonvela-test", dir_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0)
            reason_ = std::string("cannot mount a tmpfs (needs root or CAP_SYS_ADMIN): ") + std::strerror(errno);
        else
            mounted_ = true;
    }
    ~ScratchMount() {
        if (mounted_) ::umount2(dir_.c_str(), MNT_DETACH);
        if (!dir_.empty()) ::rmdir(dir_.c_str());
    }
    ScratchMount(const ScratchMount&) = delete;
    ScratchMount& operator=(const ScratchMount&) = delete;

    bool Mounted() const { return mounted_; }
    const std::string& Reason() const { return reason_; }
    const std::filesystem::path& Dir() const { return dir_; }

    // Fills the file system with a file named "filler" until no more than `spare` bytes
    // are left (0: full to the last byte).
    void Fill(std::size_t spare = 0) {
        const int fd = ::open((dir_ / "filler").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        ASSERT_GE(fd, 0);
        std::vector<char> block(4096, 'f');
        std::size_t free = FreeBytes();
        while (free > spare) {
            const std::size_t n = std::min(block.size(), free - spare);
            if (::write(fd, block.data(), n) <= 0) break;
            free = FreeBytes();
        }
        ::close(fd);
        if (spare == 0) {
            ASSERT_EQ(FreeBytes(), 0u);
        }
    }
    // Remounts the file system read-only.
    void MakeReadOnly() {
        ASSERT_EQ(::mount("tonvela-test", dir_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr), 0)
            << std::strerror(errno);
    }

    // The names in the folder, sorted.
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::size_t FreeBytes() const {
        return static_cast<std::size_t>(std::filesystem::space(dir_).available);
    }

    std::filesystem::path dir_;
    std::string reason_;
    bool mounted_ = false;
};

// Skips the test when `mount` could not be made.
#define TONVELA_REQUIRE_MOUNT(mount)              \
    do {                                          \
        if (!(mount).Mounted()) {                 \
            GTEST_SKIP() << (mount).Reason();     \
        }                                         \
    } while (false)

}  // namespace tonvela::testing
