/*
 * Sends title and clipboard requests to the current terminal, and does nothing when there is none
 * or it has not started.
 */
#include "screen/terminal_link.h"

#include <string>

#include "platform/terminal/terminal.h"

void TerminalSetTitle(std::string_view title852) {
  platform::Terminal* t = platform::CurrentTerminal();
  if (t == nullptr || !t->Started()) return;
  std::string clean;
  for (char c : title852) {
    // Where char is signed, code page 852 bytes from 128 up are negative and would fail the >= 32
    // test without this cast.
    const auto b = static_cast<unsigned char>(c);
    if (b >= 32 && b != 127) clean.push_back(c);
  }
  t->SetTitle(clean);
}

// xterm's title stack: CSI 22 ; 2 t saves the window title, CSI 23 ; 2 t
// brings it back.
void TerminalPushTitle() {
  platform::Terminal* t = platform::CurrentTerminal();
  if (t != nullptr && t->Started()) t->Io().Write("\x1b[22;2t");
}

void TerminalPopTitle() {
  platform::Terminal* t = platform::CurrentTerminal();
  if (t != nullptr && t->Started()) t->Io().Write("\x1b[23;2t");
}

void TerminalSetClipboard(std::string_view text852) {
  platform::Terminal* t = platform::CurrentTerminal();
  if (t != nullptr && t->Started()) t->SetClipboard(text852);
}
