// The program's real terminal: the tty in raw mode, given back on every way
// out of the program.
//
// StartTerminal takes the terminal of standard input and output when both
// are one, otherwise the controlling terminal (/dev/tty). From then on the
// terminal's settings and screen are restored on normal exit (any exit code),
// on an uncaught exception, and on SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGABRT
// and the crash signals (after which the signal takes its former course). A
// stop (SIGTSTP) gives the terminal back and a continue takes it again with a
// full repaint. A size change (SIGWINCH) repaints everything. Signals the
// program was started with ignored stay ignored. When the terminal goes away
// and the hang-up signal does not end the program, it ends with exit code 1.
#pragma once

#include "platform/terminal/terminal.h"

namespace platform {

enum class TerminalStart {
  Ok,
  NoTerminal,    // neither standard input and output nor /dev/tty is a terminal
  NoSettings,    // the terminal's settings cannot be read
};

// Opens and takes the terminal and makes it the CurrentTerminal. Calling it
// again while one is open returns Ok and changes nothing.
TerminalStart StartTerminal();

// Gives the terminal back (as at the end of the program). The terminal stays
// the CurrentTerminal; TakeTerminalBack takes it again.
void StopTerminal();

// Around a child program that uses the terminal: HandTerminalToChild gives the
// terminal back (normal settings and screen) and ignores SIGINT and SIGQUIT in
// this process while the child runs, as a shell does; TakeTerminalBack takes
// raw mode back, restores the signal handling and repaints the whole console.
// The child must be started with SIGINT and SIGQUIT at their defaults
// (posix_spawnattr_setsigdefault), since ignored signals are inherited.
// Both do nothing when there is no terminal.
void HandTerminalToChild();
void TakeTerminalBack();

// The same pair as a scope.
class ChildTerminalScope {
 public:
  ChildTerminalScope() { HandTerminalToChild(); }
  ~ChildTerminalScope() { TakeTerminalBack(); }
  ChildTerminalScope(const ChildTerminalScope&) = delete;
  ChildTerminalScope& operator=(const ChildTerminalScope&) = delete;
};

}  // namespace platform
