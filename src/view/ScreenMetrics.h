#pragma once

namespace tonvela {

// Width of the usable area of the primary screen, the base of every page width.
// TONVELA_SCREEN_WIDTH overrides it (tests use 1280).
int ScreenWidth();

}  // namespace tonvela
