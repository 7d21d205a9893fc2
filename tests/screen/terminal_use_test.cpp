// The screen as a user meets it: one record of what the terminal shows, text
// of the console layer kept under windows, Ctrl keys that never read as mouse
// codes, key loops that sleep while idle, Alt + keypad characters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cp852.h"
#include "screen/msgbox.h"
#include "window_fixture.h"

namespace {

class TerminalUseTest : public WindowTest {};

TEST_F(TerminalUseTest, ClearingAWindowWhileUpdatesAreHeldRepaintsEveryCell) {
  // A list page: the rows are cleared and drawn again under the update lock.
  SetWindow(10, 5, 40, 15);
  WriteAt(1, 1, "szamla01.txt", 7);
  LockScreenUpdate();
  ClearWindow();
  WriteAt(1, 1, "szamla16.txt", 7);
  UnlockScreenUpdate();
  EXPECT_EQ(io.ScreenRow(4).substr(9, 12), "szamla16.txt");
  SetWindow(1, 1, 80, 25);
}

TEST_F(TerminalUseTest, AMessageBoxPutsBackConsoleTextUnderIt) {
  ConsoleMoveCursor(1, 12);
  ConsoleWriteText("Haladás: 3. cég átírása"_852);
  io.Type("x");
  EXPECT_EQ(AskButtons("Kész!"_852, ""), 1);
  EXPECT_EQ(io.ScreenRow(11).substr(0, 23), std::string("Haladás: 3. cég átírása"_852));
  EXPECT_EQ(Chars(1, 23, 12), std::string("Haladás: 3. cég átírása"_852));
}

TEST_F(TerminalUseTest, CtrlKeysAfterAClickNeverReadAsMouseCodes) {
  // Ctrl+C (as a key while processed input is off), Ctrl+A, Ctrl+G.
  TypeSpaced({Click(5, 5), "\x03", "\x01", "\x07", "k"});
  std::vector<int> codes;
  for (int i = 0; i < 400 && (codes.empty() || codes.back() != 'k'); ++i)
    if (int c = static_cast<unsigned char>(ReadUiKey()); c != 0) codes.push_back(c);
  ASSERT_FALSE(codes.empty());
  EXPECT_EQ(codes.front(), 5);
  EXPECT_EQ(codes.back(), 'k');
  for (std::size_t i = 1; i + 1 < codes.size(); ++i) EXPECT_TRUE(codes[i] == 1 || codes[i] == 7) << codes[i];
}

TEST_F(TerminalUseTest, IdleKeyLoopsSleepInThePollUntilAKeyComes) {
  const std::int64_t start = io.NowMs();
  io.TypeAt(start + 1000, "q");
  const long before = io.Reads();
  EXPECT_EQ(WaitKey(), 'q');
  EXPECT_LE(io.Reads() - before, 3) << "an idle second woke the program up";
  TWindow w(10, 5, 30, 12);
  w.Draw();
  io.TypeAt(io.NowMs() + 1000, "w");
  const long inWindow = io.Reads();
  EXPECT_EQ(w.GetKey(), 'w');
  EXPECT_LE(io.Reads() - inWindow, 3);
  w.Done();
}

TEST_F(TerminalUseTest, AltKeypadDigitsGiveTheirCharacterThroughTheKeyReader) {
  // Alt + keypad 1, 3, 0 (ESC before each keypad key), then Space lets Alt go.
  io.Type("\x1b\x1bOq\x1b\x1bOs\x1b\x1bOp ");
  EXPECT_EQ(NextCode(), 130);
  EXPECT_EQ(NextCode(), ' ');
}

}  // namespace
