// Kept apart from the rest of the layer: <term.h> defines a macro for every
// capability name (lines, columns, bell...).
#include "platform/terminal/terminfo.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

namespace platform {
namespace {

// A string capability, or nullptr when the entry lacks it.
const char* Str(const char* name) {
  char* s = tigetstr(const_cast<char*>(name));
  return s == nullptr || s == reinterpret_cast<char*>(-1) ? nullptr : s;
}

std::string StrOr(const char* name, const std::string& fallback) {
  const char* s = Str(name);
  return s != nullptr ? std::string(s) : fallback;
}

}  // namespace

TerminfoResult ReadTerminfo(const char* term, TerminalCaps& caps) {
  if (term == nullptr || *term == '\0') return TerminfoResult::Unknown;
  int err = 0;
  // The entry only is read: no output goes to the descriptor.
  if (setupterm(term, STDERR_FILENO, &err) != OK) return TerminfoResult::Unknown;
  TerminfoResult result = TerminfoResult::Read;
  if (Str("cup") == nullptr) {
    result = TerminfoResult::NoCursorAddressing;
  } else {
    caps.enterScreen = StrOr("smcup", "");
    caps.leaveScreen = StrOr("rmcup", "");
    caps.hideCursor = StrOr("civis", "");
    caps.showCursor = StrOr("cnorm", "");
    caps.blockCursor = StrOr("cvvis", "");
    caps.cursorShapes = Str("Ss") != nullptr;
    caps.colours = tigetnum(const_cast<char*>("colors")) >= 16 ? 16 : 8;
  }
  del_curterm(cur_term);
  return result;
}

}  // namespace platform
