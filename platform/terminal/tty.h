// The program's real terminal: the tty in raw mode, given back on every way
// out of the program.
//
// StartTerminal takes the terminal of standard input and output when both
// are one, otherwise the controlling terminal (/dev/tty). Its capabilities
// come from the terminfo entry of TERM (terminfo.h; an unknown TERM keeps the
// xterm defaults), its character set from the locale (charset.h). From then
// on the terminal's settings and screen are restored on normal exit (any exit
// code), on an uncaught exception, and on SIGTERM, SIGHUP, SIGQUIT, SIGABRT
// and the crash signals (after which the signal takes its former course). A
// stop (SIGTSTP, Ctrl+Z) gives the terminal back and a continue takes it
// again with a full repaint. A size change (SIGWINCH) repaints everything.
// Signals the program was started with ignored stay ignored. When the
// terminal goes away and the hang-up signal does not end the program, it ends
// with exit code 1.
//
// Ctrl+C (SIGINT) ends the program with exit code 130. While the program
// waits for input (where an interactive program spends its time) it ends the
// way any fatal stop does, through std::exit, so the terminal is given back
// and the files are closed by their owners' clean-ups. Pressed while the
// program is busy, the handler gives the terminal back and ends the process
// at once (_exit): a handler may not run the program's clean-ups.
#pragma once

#include "platform/terminal/terminal.h"

namespace platform {

enum class TerminalStart {
  Ok,
  NoTerminal,    // neither standard input and output nor /dev/tty is a terminal
  NoSettings,    // the terminal's settings cannot be read
  NoCursorAddressing,  // TERM names a terminal that cannot move its cursor
};

// Opens and takes the terminal and makes it the CurrentTerminal. Calling it
// again while one is open returns Ok and changes nothing.
TerminalStart StartTerminal();

// Gives the terminal back (as at the end of the program). The terminal stays
// the CurrentTerminal; TakeTerminalBack takes it again.
void StopTerminal();

// Ends the program with exit code 130 when Ctrl+C was pressed during an
// input wait (see above); the terminal's wait calls it.
void EndIfInterrupted();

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
