// A fake terminal under the screen layer for the e-mail settings form's
// tests of both editions, a private settings folder for the password key,
// and F1 as a snapshot key that records the screen's rows while the form
// (or one of its message boxes) waits for a key.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/console.h"
#include "platform/terminal/fake_io.h"
#include "platform/terminal/terminal.h"
#include "screen/colours.h"
#include "screen/keys.h"
#include "screen/menubar.h"
#include "screen/mouse.h"
#include "screen/screen.h"
#include "screen/window.h"

namespace mailkeys {
inline const std::string Enter = "\r", Esc = "\x1b", Up = "\x1b[A", Down = "\x1b[B", F10 = "\x1b[21~",
                         Snap = "\x1bOP", ClearLine = "\x19";
}

class TMailScreen {
 public:
  void Start(const std::string& configDir) {
    const char* old = std::getenv("XDG_CONFIG_HOME");
    hadConfig_ = old != nullptr;
    if (old) oldConfig_ = old;
    setenv("XDG_CONFIG_HOME", configDir.c_str(), 1);
    platform::SetCurrentTerminal(&term);
    term.Start();
    InitConsoleState();
    ScreenCols = 80;
    ScreenRows = 25;
    BaseAttr = 7;
    ScreenCodePage = '2';
    InitScreenLayer();
    SetWindow(1, 1, 80, 25);
    FillScreenRect(1, 1, 80, 25, ' ', 7);
    SetTextAttribute(7);
    TypeAheadKeys.clear();
    ActiveMenuBar = nullptr;
    TopWindow = nullptr;
    ClearAllHotKeys();
    ResetMouseMachine();
    DropPushedKeyEvent();
    InitMouseState();
    RegisterHotKey(9, kc::F1, [this] { snaps.push_back(Rows()); });
    // The form runs in a window of rows 3 .. 20.
    SetWindow(1, 3, 80, 20);
  }
  void Stop() {
    DoneScreenLayer();
    ClearAllHotKeys();
    DropPushedKeyEvent();
    platform::SetCurrentTerminal(nullptr);
    if (hadConfig_) setenv("XDG_CONFIG_HOME", oldConfig_.c_str(), 1); else unsetenv("XDG_CONFIG_HOME");
  }
  void Type(const std::string& keys) { io.Type(keys); }
  // Every screen row as the buffer holds it.
  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    for (int r = 0; r < 25; ++r) {
      std::string row;
      for (int c = 0; c < 80; ++c) row += static_cast<char>(CellChar(ScreenBuffer()[static_cast<std::size_t>(r * 80 + c)]));
      rows.push_back(row);
    }
    return rows;
  }
  static bool Shows(const std::vector<std::string>& rows, std::string_view text) {
    for (const std::string& r : rows)
      if (r.find(text) != std::string::npos) return true;
    return false;
  }

  platform::FakeTerminalIo io;
  platform::Terminal term{io};
  std::vector<std::vector<std::string>> snaps;

 private:
  std::string oldConfig_;
  bool hadConfig_ = false;
};
