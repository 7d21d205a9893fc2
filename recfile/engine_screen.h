// Plugs the user interface into the record engine's hooks (engine_ui.h):
// messages and the Yes/No question through the message box, the wait boxes
// drawn over the screen buffer, key polling through the key layer, the fatal
// report on a cleared screen, file lookup along the search path, and the
// index rebuild's progress window.
//
// The user interface's start-up plugs them in (StartUserInterface runs
// UseScreenForEngine, registered by the engine as a part of the user
// interface, screen/uistart.h) and its shut-down takes them out again
// (ReleaseScreenFromEngine), in every program that links the engine. Before
// and after that, and in tests that do not start the user interface, the
// engine writes its texts to standard error.
#pragma once

// Puts the screen routines into the engine's hooks; the hooks in force
// before are kept.
void UseScreenForEngine();
// Gives the engine back the hooks UseScreenForEngine found; nothing when
// it is not in force.
void ReleaseScreenFromEngine();
