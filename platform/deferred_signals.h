// Deferral of the signals that end or stop the program (SIGTERM, SIGHUP,
// SIGINT, SIGTSTP) while the program is in a critical section: a stretch of
// work that must not be cut off halfway, such as a change of a record file's
// header or of an index's pages under the header lock. A kill in the middle
// would leave the file torn; a deferred signal is acted on as soon as the
// last section ends.
//
// Sections nest (a counter). A signal that arrives inside a section is
// recorded as pending and its handler returns at once; when the outermost
// section ends, every pending signal is raised again, in signal-number
// order, and handled as if it had just arrived.
//
// Handlers. The terminal layer's handlers call DeferSignal first and return
// when it says the signal was deferred. A process without those handlers
// (a batch program, a test) gets a handler of this facility on the first
// section for each of the four signals whose disposition is still the
// default: it defers inside a section and otherwise acts as the default
// would (ends or stops the process). A signal the process ignores stays
// ignored. SIGKILL and SIGSTOP cannot be deferred by anyone.
#pragma once

namespace platform {

// Enters a critical section (nesting).
void BeginCriticalSection();
// Leaves it; the outermost end acts on the pending signals.
void EndCriticalSection();
// Whether a section is open.
bool InCriticalSection();

// For signal handlers (async-signal-safe): inside a section records `sig`
// (one of the four) as pending and returns true; otherwise false, and the
// handler goes on with its own action.
bool DeferSignal(int sig);

// Gives the four signals this facility's handler where their disposition is
// still the default (as the first section does): a process without other
// handlers then runs its exit hooks (exit_hooks.h) when one ends it.
void InstallEndingSignalHandlers();

// The signals recorded and not yet acted on, as a bit mask (1 << sig).
unsigned PendingDeferredSignals();

// A critical section for the lifetime of the object.
class CriticalSection {
 public:
  CriticalSection() { BeginCriticalSection(); }
  ~CriticalSection() { EndCriticalSection(); }
  CriticalSection(const CriticalSection&) = delete;
  CriticalSection& operator=(const CriticalSection&) = delete;
};

}  // namespace platform
