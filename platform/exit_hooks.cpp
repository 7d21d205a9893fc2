/*
 * Keeps the hooks in a fixed array of atomics, so that a signal handler can walk them without
 * locks or allocation while the normal code adds to them.
 */
#include "platform/exit_hooks.h"

#include <pthread.h>

#include <atomic>

#include "platform/deferred_signals.h"

namespace platform {

namespace {

constexpr int kMostHooks = 16;
std::atomic<SignalExitHook> gHooks[kMostHooks];
std::atomic<int> gCount{0};
std::atomic<bool> gRan{false};

}  // namespace

bool AddSignalExitHook(SignalExitHook hook) {
  const int n = gCount.load();
  for (int i = 0; i < n; ++i)
    if (gHooks[i].load() == hook) return true;
  if (n >= kMostHooks) return false;
  gHooks[n].store(hook);
  // The count grows after the slot is filled: a signal arriving between the two steps never meets
  // an empty slot.
  gCount.store(n + 1);
  InstallEndingSignalHandlers();
  return true;
}

void EndingSignals(sigset_t& set) {
  sigemptyset(&set);
  for (int sig : {SIGHUP, SIGINT, SIGTERM, SIGQUIT, SIGTSTP}) sigaddset(&set, sig);
}

void BlockEndingSignals() {
  sigset_t set;
  EndingSignals(set);
  ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void RunSignalExitHooks(int sig) {
  // The exchange lets one caller through, even when two threads arrive together.
  if (gRan.exchange(true)) return;
  for (int i = gCount.load() - 1; i >= 0; --i) {
    if (SignalExitHook hook = gHooks[i].load()) hook(sig);
  }
}

}  // namespace platform
