// Plugs the user interface into the record engine's hooks (engine_ui.h):
// messages and the Yes/No question through the message box, the wait boxes
// drawn over the screen buffer, key polling through the key layer, the fatal
// report on a cleared screen, file lookup along the search path, and the
// index rebuild's progress window.
//
// The program calls UseScreenForEngine once after the user interface has
// started; until then (and in tests that do not call it) the engine writes
// its texts to standard error.
#pragma once

void UseScreenForEngine();
