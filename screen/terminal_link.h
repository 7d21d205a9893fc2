// The user-interface module's few direct requests to the terminal beyond the
// cells: the window title (OSC 2, with the terminal's title stack so that the
// old title comes back) and the terminal's clipboard (OSC 52). Terminals that
// do not know a request ignore it. Nothing is sent when no terminal is open.
#pragma once

#include <string_view>

// Title text in code page 852; bytes below 32 and 127 are left out.
void TerminalSetTitle(std::string_view title852);
void TerminalPushTitle();
void TerminalPopTitle();
// Puts code page 852 text on the terminal's clipboard (sent as UTF-8).
void TerminalSetClipboard(std::string_view text852);
