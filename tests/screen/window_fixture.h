// The screen fixture with the window stack, key names and a snapshot hot key
// for looking at a dialog while it runs.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "screen/choice.h"
#include "screen/menubar.h"
#include "screen/window.h"
#include "screen_fixture.h"

namespace keys {
inline const std::string Enter = "\r", Esc = "\x1b", Tab = "\t", Backspace = "\x7f";
inline const std::string Up = "\x1b[A", Down = "\x1b[B", Right = "\x1b[C", Left = "\x1b[D";
inline const std::string Home = "\x1b[H", End = "\x1b[F", PgUp = "\x1b[5~", PgDn = "\x1b[6~";
inline const std::string CtrlRight = "\x1b[1;5C", Del = "\x1b[3~";
// F1 runs the snapshot action of the fixture.
inline const std::string Snap = "\x1bOP";
// Shift+Ins, the program's own paste key.
inline const std::string ShiftIns = "\x1b[2;2~";
// What the terminal sends when it pastes text (bracketed paste).
inline std::string Pasted(std::string_view text) { return "\x1b[200~" + std::string(text) + "\x1b[201~"; }
}  // namespace keys

// SGR mouse reports: 1-based column and row.
inline std::string MousePress(int col, int row) {
  return "\x1b[<0;" + std::to_string(col) + ";" + std::to_string(row) + "M";
}
inline std::string MouseRelease(int col, int row) {
  return "\x1b[<0;" + std::to_string(col) + ";" + std::to_string(row) + "m";
}
inline std::string MouseDrag(int col, int row) {
  return "\x1b[<32;" + std::to_string(col) + ";" + std::to_string(row) + "M";
}
inline std::string Click(int col, int row) { return MousePress(col, row) + MouseRelease(col, row); }

class WindowTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    TopWindow = nullptr;
    ListSearchText.clear();
    RegisterHotKey(9, kc::F1, [this] {
      ++snaps;
      if (onSnap) onSnap();
    });
  }
  void TearDown() override {
    EXPECT_EQ(TopWindow, nullptr) << "a window was left open";
    TopWindow = nullptr;
    ScreenTest::TearDown();
  }
  // The characters of columns x1..x2 of a screen row, from the buffer.
  std::string Chars(int x1, int x2, int row) {
    std::string s;
    for (int x = x1; x <= x2; ++x) s += static_cast<char>(BufChar(x, row));
    return s;
  }
  std::vector<TCell> Cells() { return ScreenBuffer(); }
  // Fills the screen with a pattern, so that restoring can be checked.
  void Pattern() {
    for (int r = 1; r <= 25; ++r)
      for (int c = 1; c <= 80; ++c)
        ScreenBuffer()[static_cast<std::size_t>((r - 1) * 80 + c - 1)] =
            MakeCell(static_cast<std::uint8_t>('a' + (r + c) % 26), static_cast<std::uint8_t>((r * 7 + c) % 128));
    UpdateScreen();
  }

  // Each piece arrives 10 ms after the one before, so that every read sees
  // one event (a key waiting would win over a mouse event read with it).
  void TypeSpaced(std::initializer_list<std::string> pieces) {
    std::int64_t t = io.NowMs();
    for (const auto& p : pieces) io.TypeAt(t += 10, p);
  }

  // A click at a human's pace: the press and, 150 ms later, the release,
  // each seen by a read of its own; 300 ms after whatever came before, so
  // that it is never the second click of a double click.
  void SlowClick(int col, int row) {
    const std::int64_t t = io.NowMs();
    io.TypeAt(t + 300, MousePress(col, row));
    io.TypeAt(t + 450, MouseRelease(col, row));
  }

  int snaps = 0;
  std::function<void()> onSnap;
};
