#include "platform/deferred_signals.h"

#include <signal.h>

#include <atomic>
#include <csignal>

#include "platform/exit_hooks.h"

namespace platform {
namespace {

constexpr int kDeferred[] = {SIGHUP, SIGINT, SIGTERM, SIGTSTP};

volatile std::sig_atomic_t gDepth = 0;
std::atomic<unsigned> gPending{0};
static_assert(std::atomic<unsigned>::is_always_lock_free);
bool gInstalled = false;

bool Deferrable(int sig) {
  for (int s : kDeferred)
    if (s == sig) return true;
  return false;
}

// The default action of the signal, from inside its handler: the signal is
// unblocked and sent again with the default disposition (the process ends or
// stops here); after a stop the handler is put back.
void OnSignal(int sig);

void InstallOne(int sig) {
  struct sigaction sa {};
  EndingSignals(sa.sa_mask);  // the hooks run to their end (exit_hooks.h)
  sa.sa_handler = OnSignal;
  sa.sa_flags = SA_RESTART;
  ::sigaction(sig, &sa, nullptr);
}

void OnSignal(int sig) {
  if (DeferSignal(sig)) return;
  if (sig != SIGTSTP) RunSignalExitHooks(sig);
  struct sigaction dfl {};
  sigemptyset(&dfl.sa_mask);
  dfl.sa_handler = SIG_DFL;
  ::sigaction(sig, &dfl, nullptr);
  sigset_t set, old;
  sigemptyset(&set);
  sigaddset(&set, sig);
  ::sigprocmask(SIG_UNBLOCK, &set, &old);
  ::raise(sig);  // ends the process, or stops it until SIGCONT
  ::sigprocmask(SIG_SETMASK, &old, nullptr);
  InstallOne(sig);
}

// Our handler for each of the four signals still at its default.
void InstallWhereDefault() {
  if (gInstalled) return;
  gInstalled = true;
  for (int sig : kDeferred) {
    struct sigaction old {};
    if (::sigaction(sig, nullptr, &old) != 0) continue;
    if (!(old.sa_flags & SA_SIGINFO) && old.sa_handler == SIG_DFL) InstallOne(sig);
  }
}

}  // namespace

void InstallEndingSignalHandlers() { InstallWhereDefault(); }

void BeginCriticalSection() {
  if (!gInstalled) InstallWhereDefault();
  gDepth = gDepth + 1;
}

void EndCriticalSection() {
  if (gDepth <= 0) return;
  gDepth = gDepth - 1;
  if (gDepth > 0) return;
  const unsigned pending = gPending.exchange(0);
  for (int sig : kDeferred)
    if (pending & (1u << sig)) ::raise(sig);
}

bool InCriticalSection() { return gDepth > 0; }

bool DeferSignal(int sig) {
  if (gDepth <= 0 || !Deferrable(sig)) return false;
  gPending.fetch_or(1u << sig);
  return true;
}

unsigned PendingDeferredSignals() { return gPending.load(); }

}  // namespace platform
