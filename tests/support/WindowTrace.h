#pragma once
// With TONVELA_TRACE_WINDOWS set in the environment, the editor prints one line to standard
// output whenever what its windows show changes: the main window's title, a tab, then the
// titles of the score windows, tab-separated, oldest first. Scripts and tests that run the
// editor without a screen see through it what the editor shows.

namespace tonvela {

class CMainFrame;

void TraceWindowsIfAsked(CMainFrame& frame);

}  // namespace tonvela
