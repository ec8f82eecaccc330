#pragma once
// The keyboard's lock states for the status-bar indicators. Qt has no portable query for
// them: on X11 the server's XKB indicators answer, elsewhere on Linux the keyboard LEDs.

#include <optional>

namespace tonvela {

struct LockKeys {
    bool caps = false;
    bool num = false;
    bool scroll = false;
    friend bool operator==(const LockKeys&, const LockKeys&) = default;
};

// The current states, or nothing when this platform does not tell them.
std::optional<LockKeys> QueryLockKeys();

}  // namespace tonvela
