#pragma once
// The hooks of the test build's editor (tonvela_test_editor), for tests that start a real
// editor without a screen to click on. Each is off unless its environment variable is set:
//   TONVELA_TEST_COMMANDS=ID,ID,...   commands run once at start-up, after any recovery
//                                     offer, as if chosen from the menus
//   TONVELA_TEST_RECOVERY_ANSWER=restore|discard   answers the recovery offer
//   TONVELA_AUTOSAVE_INTERVAL_MS=N    autosave every N ms instead of every 30 s
//   TONVELA_TRACE_WINDOWS             window titles on standard output (WindowTrace.h)
//   TONVELA_TRACE_DIALOGS             dialogs and their buttons on standard output (DialogTrace.h)
// They can do nothing a user could not do from the menus. The shipped tonvela has none.

#include "app/Application.h"

namespace tonvela {

EditorExtras TestHooksFromEnvironment();

}  // namespace tonvela
