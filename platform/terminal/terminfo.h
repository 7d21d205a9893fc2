// The terminal's capabilities from its terminfo entry (ncurses' libtinfo; no
// ncurses drawing): the alternate screen, cursor visibility and shape, and the
// number of colours, as TerminalCaps (terminal.h).
#pragma once

#include "platform/terminal/terminal.h"

namespace platform {

enum class TerminfoResult {
  Read,                // caps filled from the entry
  Unknown,             // TERM unset or without an entry: caps left as they were
  NoCursorAddressing,  // the terminal cannot move its cursor (a "dumb" one)
};

// Reads the entry of `term` (the TERM value; null or empty: unknown).
TerminfoResult ReadTerminfo(const char* term, TerminalCaps& caps);

}  // namespace platform
