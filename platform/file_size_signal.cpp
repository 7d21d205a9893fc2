/*
 * Sets SIGXFSZ to SIG_IGN, a disposition that all threads share and exec keeps.
 */
#include "platform/file_size_signal.h"

#include <signal.h>

namespace platform {

void IgnoreFileSizeSignal() {
  struct sigaction sa {};
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = SIG_IGN;
  ::sigaction(SIGXFSZ, &sa, nullptr);
}

}  // namespace platform
