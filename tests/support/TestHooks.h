#pragma once
// Test-only hooks of the real editor, for tests that start the tonvela executable
// without a screen to click on. Each is off unless its environment variable is set:
//   TONVELA_TEST_COMMANDS=ID,ID,...   commands run once at start-up, after any recovery
//                                     offer, as if chosen from the menus
//   TONVELA_TEST_RECOVERY_ANSWER=restore|discard   answers the recovery dialog
// They can do nothing a user could not do from the menus.

namespace tonvela {

class CMainFrame;

// Runs the commands TONVELA_TEST_COMMANDS names, in order; nothing when it is unset.
void RunScriptedCommands(CMainFrame& frame);

}  // namespace tonvela
