// A fake terminal under the screen, key and mouse layers.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/console.h"
#include "platform/terminal/fake_io.h"
#include "platform/terminal/terminal.h"
#include "screen/colours.h"
#include "screen/keys.h"
#include "screen/mouse.h"
#include "screen/screen.h"

class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetCurrentTerminal(&term);
    term.Start();
    StartConsoleForTest();
    ScreenCols = 80;
    ScreenRows = 25;
    BaseAttr = 7;
    ScreenCodePage = '2';
    InitScreenLayer();
    SetWindow(1, 1, 80, 25);
    FillScreenRect(1, 1, 80, 25, ' ', 7);
    SetTextAttribute(7);
    TypeAheadKeys.clear();
    CopyRequested = false;
    ActiveMenuBar = nullptr;
    TopWindowGetKey = nullptr;
    ClearAllHotKeys();
    ResetMouseMachine();
    DropPushedKeyEvent();
    InitMouseState();
    CursorState = 1;
  }
  void TearDown() override {
    DoneScreenLayer();
    ClearAllHotKeys();
    DropPushedKeyEvent();
    MousePresent = false;
    MouseVisible = false;
    platform::SetCurrentTerminal(nullptr);
  }

  // Reads up to `reads` times and returns every code read, zeros included.
  std::vector<int> Reads(int reads) {
    std::vector<int> codes;
    for (int i = 0; i < reads; ++i) codes.push_back(static_cast<unsigned char>(ReadUiKey()));
    return codes;
  }
  // The first non-zero code within a bound of reads (0 when none came).
  int NextCode(int bound = 400) {
    for (int i = 0; i < bound; ++i) {
      const auto c = static_cast<unsigned char>(ReadUiKey());
      if (c != 0) return c;
    }
    return 0;
  }
  // Shows the screen buffer and returns the row as the terminal shows it.
  std::string ShownRow(int row1) {
    UpdateScreen();
    return io.ScreenRow(row1 - 1);
  }
  std::uint8_t BufChar(int col, int row) {
    return CellChar(ScreenBuffer()[static_cast<std::size_t>((row - 1) * ScreenCols + col - 1)]);
  }
  std::uint8_t BufAttr(int col, int row) {
    return CellAttr(ScreenBuffer()[static_cast<std::size_t>((row - 1) * ScreenCols + col - 1)]);
  }

  void StartConsoleForTest() { InitConsoleState(); }

  platform::FakeTerminalIo io;
  platform::Terminal term{io};
};
