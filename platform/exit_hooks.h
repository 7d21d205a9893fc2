// Work that must be done however the process ends: on a signal that ends it
// (SIGTERM, SIGHUP, Ctrl+C, SIGQUIT, a crash) as well as on a normal exit.
//
// A normal exit runs the atexit handlers; a signal that ends the process
// does not, so the signal handlers of the terminal layer and of the deferred
// signals (deferred_signals.h) call RunSignalExitHooks before the process
// ends. A hook runs inside a signal handler: it must be async-signal-safe
// (write, close, kill, unlinkat, rmdir ...: no allocation, no locks, no
// stdio). Hooks run once per process, the last added first; a hook that has
// work at a normal exit too registers that with atexit itself.
//
// Adding a hook also gives the four ending signals (SIGHUP, SIGINT, SIGTERM,
// SIGTSTP) the deferred-signal handler where they are still at their default,
// so a process without a terminal runs its hooks as well.
#pragma once

#include <signal.h>

namespace platform {

using SignalExitHook = void (*)(int sig);

// Adds a hook (at most 16; a hook added twice runs once). False when full.
bool AddSignalExitHook(SignalExitHook hook);

// Runs every hook once, with the signal that ends the process
// (async-signal-safe). Later calls do nothing.
void RunSignalExitHooks(int sig);

// The signals that end or stop the program from outside (SIGHUP, SIGINT,
// SIGTERM, SIGQUIT, SIGTSTP). The handlers that run the hooks block them in
// their masks, so a second signal (SIGTERM, then the SIGHUP of a session's
// end) waits until the first one's hooks are done instead of ending the
// process in the middle of them.
void EndingSignals(sigset_t& set);
// Blocks them in the calling thread for the rest of its run: for a thread
// that runs the hooks itself and then ends the process (async-signal-safe).
void BlockEndingSignals();

}  // namespace platform
