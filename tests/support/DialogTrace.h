#pragma once
// With TONVELA_TRACE_DIALOGS set in the environment, the editor prints one line to standard
// output whenever a dialog shows: "dialog", its title and the texts of its push buttons in
// the order of their place on screen (top to bottom, left to right), tab-separated. Tests
// that start the editor without a screen see through it which dialog came up and in what
// language.

namespace tonvela {

void TraceDialogsIfAsked();

}  // namespace tonvela
