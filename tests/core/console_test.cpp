// The console text layer on the fake terminal.
#include "core/console.h"
#include "core/xmlconsole.h"

#include <gtest/gtest.h>

#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "platform/cp852.h"
#include "platform/terminal/fake_io.h"
#include "platform/terminal/terminal.h"

using platform::CellAttr;
using platform::CellChar;

namespace {

class Console : public ::testing::Test {
 protected:
  platform::FakeTerminalIo io;
  platform::Terminal term{io};
  void SetUp() override {
    platform::SetCurrentTerminal(&term);
    term.Start();
    InitConsoleState();
  }
  void TearDown() override {
    EXPECT_TRUE(io.Faults().empty()) << io.Faults().front();
    platform::SetCurrentTerminal(nullptr);
  }
  // Screen text of row (1-based) from column x1 to x2 as the terminal shows it.
  std::string Shown(int row, int x1, int x2) {
    return io.ScreenRow(row - 1).substr(static_cast<std::size_t>(x1 - 1), static_cast<std::size_t>(x2 - x1 + 1));
  }
  std::uint8_t AttrAt(int col, int row) { return CellAttr(io.ScreenCell(col - 1, row - 1)); }
  // Every code ConsoleWaitKey gives until nothing more is waiting.
  std::vector<int> Keys() {
    std::vector<int> out;
    while (ConsoleIsKeyWaiting()) out.push_back(static_cast<std::uint8_t>(ConsoleWaitKey()));
    return out;
  }
  std::vector<int> KeysOf(std::string_view bytes) {
    io.Type(bytes);
    term.Poll();
    io.Advance(platform::InputDecoder::kEscTimeoutMs);  // a lone ESC ends
    return Keys();
  }
};

using V = std::vector<int>;

}  // namespace

TEST_F(Console, WindowIsSetOnlyWhenItFitsAndPacksItsCorners) {
  ConsoleSetWindow(10, 5, 20, 8);
  EXPECT_EQ(WindowTopLeft, 4 * 256 + 9);
  EXPECT_EQ(WindowBottomRight, 7 * 256 + 19);
  EXPECT_EQ(ConsoleCursorColumn(), 1);
  EXPECT_EQ(term.CursorCol(), 9);
  EXPECT_EQ(term.CursorRow(), 4);
  ConsoleSetWindow(10, 5, 9, 20);  // X2 < X1
  ConsoleSetWindow(1, 1, 81, 25);  // wider than the console
  ConsoleSetWindow(0, 1, 10, 10);  // a 0 corner
  EXPECT_EQ(WindowLeftColumn, 10);
  EXPECT_EQ(WindowBottomRow, 8);
  EXPECT_FALSE(ConsoleIsFullScreen());
  ConsoleSetWindow(1, 1, 80, 25);
  EXPECT_EQ(WindowTopLeft, 0);
  EXPECT_EQ(WindowBottomRight, 24 * 256 + 79);
  EXPECT_TRUE(ConsoleIsFullScreen());
}

TEST_F(Console, CursorMovesOnlyInsideTheWindow) {
  ConsoleSetWindow(10, 5, 20, 8);
  ConsoleMoveCursor(3, 2);
  EXPECT_EQ(ConsoleCursorColumn(), 3);
  EXPECT_EQ(ConsoleCursorRow(), 2);
  EXPECT_EQ(io.ScreenCursorCol(), 11);
  EXPECT_EQ(io.ScreenCursorRow(), 5);
  ConsoleMoveCursor(0, 1);
  ConsoleMoveCursor(12, 1);
  ConsoleMoveCursor(1, 5);
  EXPECT_EQ(ConsoleCursorColumn(), 3);
  EXPECT_EQ(ConsoleCursorRow(), 2);
  ConsoleMoveCursor(11, 4);
  EXPECT_EQ(ConsoleCursorColumn(), 11);
}

TEST_F(Console, AttributeArithmetic) {
  CurrentTextAttribute = 0x9C;
  ConsoleSetForeground(0xF3);
  EXPECT_EQ(CurrentTextAttribute, 0x83 | 0x10);
  ConsoleSetBackground(0xFE);
  EXPECT_EQ(CurrentTextAttribute, 0x60 | 0x83);
  ConsoleBrightText();
  EXPECT_EQ(CurrentTextAttribute, 0xEB);
  ConsoleDimText();
  EXPECT_EQ(CurrentTextAttribute, 0x63);
  ConsoleNormalText();
  EXPECT_EQ(CurrentTextAttribute, 0x07);
}

TEST_F(Console, ClearingAndLinesStayInsideTheWindow) {
  for (int r = 1; r <= 25; ++r) {
    std::string row(80, static_cast<char>('A' + r - 1));
    for (int c = 0; c < 80; ++c) term.SetCell(c, r - 1, platform::MakeCell(static_cast<std::uint8_t>(row[0]), 7));
  }
  ConsoleSetWindow(10, 5, 20, 8);
  CurrentTextAttribute = 0x1F;
  ConsoleMoveCursor(2, 2);
  ConsoleDeleteLine();  // window row 2 (screen row 6) goes; 7, 8 move up
  EXPECT_EQ(Shown(6, 9, 21), "FGGGGGGGGGGGF");
  EXPECT_EQ(Shown(7, 10, 20), "HHHHHHHHHHH");
  EXPECT_EQ(Shown(8, 9, 21), "H           H");
  EXPECT_EQ(AttrAt(10, 8), 0x1F);
  ConsoleInsertLine();  // screen row 6 blank again, the rest down, the bottom lost
  EXPECT_EQ(Shown(6, 10, 20), "           ");
  EXPECT_EQ(Shown(7, 10, 20), "GGGGGGGGGGG");
  EXPECT_EQ(Shown(8, 10, 20), "HHHHHHHHHHH");
  EXPECT_EQ(ConsoleCursorRow(), 2);
  ConsoleMoveCursor(5, 3);
  ConsoleClearToLineEnd();
  EXPECT_EQ(Shown(7, 9, 21), "GGGGG       G");
  ConsoleClearWindow();
  EXPECT_EQ(Shown(5, 9, 21), "E           E");
  EXPECT_EQ(Shown(9, 9, 21), "IIIIIIIIIIIII");
  EXPECT_EQ(ConsoleCursorColumn(), 1);
  EXPECT_EQ(ConsoleCursorRow(), 1);
}

TEST_F(Console, ExtendedKeysFromTheTerminal) {
  EXPECT_EQ(KeysOf("\x1bOP"), (V{0, 59}));           // F1
  EXPECT_EQ(KeysOf("\x1b[1;2P"), (V{0, 84}));        // Shift+F1
  EXPECT_EQ(KeysOf("\x1b[1;5P"), (V{0, 94}));        // Ctrl+F1
  EXPECT_EQ(KeysOf("\x1b[1;3P"), (V{0, 104}));       // Alt+F1
  EXPECT_EQ(KeysOf("\x1b[23~"), (V{0, 133}));        // F11
  EXPECT_EQ(KeysOf("\x1b[24~"), (V{0, 134}));        // F12
  EXPECT_EQ(KeysOf("\x1b[24;5~"), (V{0, 138}));      // Ctrl+F12
  EXPECT_EQ(KeysOf("\x1b[1;5H"), (V{0, 119}));       // Ctrl+Home
  EXPECT_EQ(KeysOf("\x1b[1;5D"), (V{0, 115}));       // Ctrl+Left
  EXPECT_EQ(KeysOf("\x1b[6;5~"), (V{0, 118}));       // Ctrl+PgDn
  EXPECT_EQ(KeysOf("\x1b[1;3A"), (V{0, 152}));       // Alt+Up
  EXPECT_EQ(KeysOf("\x1b[1;2A"), (V{0, 72}));        // Shift+Up
  EXPECT_EQ(KeysOf("\x1b" "1"), (V{0, 120}));        // Alt+1
  EXPECT_EQ(KeysOf("\x1b="), (V{0, 131}));           // Alt+=
  EXPECT_EQ(KeysOf("\x1b" "a\x1bx"), (V{0, 30, 0, 45}));  // Alt+A, Alt+X
  EXPECT_EQ(KeysOf("\x1bOo"), (V{0, 53}));           // keypad '/' is an enhanced key
  EXPECT_EQ(KeysOf("\x1b[9;5u"), (V{0, 148}));       // Ctrl+Tab
  EXPECT_EQ(KeysOf("\x1b[47;5u"), (V{0, 149}));      // Ctrl+/
  EXPECT_EQ(KeysOf("\x1bO5j"), (V{0, 150}));         // Ctrl+keypad '*'
  EXPECT_EQ(KeysOf("\x1bO5m\x1bO5k"), (V{0, 142, 0, 78}));  // Ctrl+keypad '-', '+'
  EXPECT_EQ(KeysOf("\x1b[49;5u"), (V{0, 2}));        // Ctrl+1
  EXPECT_EQ(KeysOf("\x1bOM\r\x1b\r"), (V{13, 13, 13}));  // keypad Enter, Enter, Alt+Enter
  EXPECT_EQ(KeysOf("a\x01\x7f\t\x1b[Z"), (V{'a', 1, 8, 9, 9}));
  EXPECT_EQ(KeysOf("\x1b"), (V{27}));
  EXPECT_EQ(KeysOf("őŰé"), (V{0x8B, 0xEB, 0x82}));
}

TEST_F(Console, ExtendedCodeTable) {
  using platform::kModAlt;
  using platform::kModCtrl;
  using platform::kModShift;
  struct Case {
    std::uint8_t scan, mods, code;
  } cases[] = {
      {68, 0, 68},         {68, kModShift, 93},  {68, kModCtrl, 103},  {68, kModAlt, 113},
      {88, kModShift, 136}, {87, kModAlt, 139},   {74, kModCtrl, 142},  {76, kModCtrl, 143},
      {78, kModCtrl, 78},  {83, kModCtrl, 147},  {74, kModAlt, 74},    {83, kModAlt, 163},
      {13, kModAlt, 131},  {13, kModCtrl, 13},   {15, kModCtrl, 148},  {15, kModAlt, 15},
      {53, kModCtrl, 149}, {53, kModAlt, 164},   {55, kModCtrl, 150},  {55, kModAlt, 55},
      {28, kModAlt, 166},  {30, kModAlt | kModCtrl, 30}, {59, kModAlt | kModShift, 104},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ExtendedKeyCode(c.scan, c.mods), c.code) << int(c.scan) << " mods " << int(c.mods);
}

TEST_F(Console, AltKeypadEntryDeliversOnlyNonZeroCharacters) {
  // Alt + keypad 1, 3, 0, then the Alt release after the idle time.
  io.Type("\x1b\x1bOq\x1b\x1bOs\x1b\x1bOp");
  EXPECT_FALSE(ConsoleIsKeyWaiting());  // Alt is still held
  io.Advance(platform::InputDecoder::kAltKeypadIdleMs);
  EXPECT_EQ(Keys(), (V{130}));
  // 2, 5, 6 is 256: low byte 0 is not delivered, so 'x' is not taken as a code.
  EXPECT_EQ(KeysOf("\x1b\x1bOr\x1b\x1bOu\x1b\x1bOvx"), (V{'x'}));
  EXPECT_EQ(KeysOf("\x1b\x1bOpy"), (V{'y'}));  // 0 gives nothing
  EXPECT_EQ(KeysOf("\x1bOq"), (V{'1'}));  // keypad 1 without Alt is the digit
}

TEST_F(Console, KeyWaitingOnlyLooksAndWaitKeyLeavesMouseEvents) {
  io.Type("\x1b[<0;5;5Mz");
  EXPECT_TRUE(ConsoleIsKeyWaiting());
  EXPECT_EQ(term.Events().size(), 2u);
  EXPECT_EQ(ConsoleWaitKey(), 'z');
  ASSERT_EQ(term.Events().size(), 1u);
  EXPECT_TRUE(term.HasMouse());
  EXPECT_FALSE(ConsoleIsKeyWaiting());
  io.TypeAt(io.NowMs() + 5000, "q");  // ConsoleWaitKey waits on the clock for it
  EXPECT_EQ(ConsoleWaitKey(), 'q');
}

TEST_F(Console, TextDriverWrapsScrollsAndHandlesControlBytes) {
  ConsoleSetWindow(11, 21, 20, 23);  // 10 x 3
  CurrentTextAttribute = 0x2E;
  ConsoleWriteText("0123456789abc");
  EXPECT_EQ(Shown(21, 11, 20), "0123456789");
  EXPECT_EQ(Shown(22, 11, 20), "abc       ");
  EXPECT_EQ(AttrAt(11, 22), 0x2E);
  ConsoleWriteText("\b\bX\a\rY\n");
  EXPECT_EQ(Shown(22, 11, 20), "YXc       ");
  EXPECT_EQ(ConsoleCursorRow(), 3);
  EXPECT_EQ(ConsoleCursorColumn(), 2);
  ConsoleWriteText("\r\b\b");  // stops at the window's left edge
  EXPECT_EQ(ConsoleCursorColumn(), 1);
  ConsoleWriteLine("last");
  ConsoleWriteText("next");  // below the bottom row: the window scrolls up
  EXPECT_EQ(Shown(21, 11, 20), "YXc       ");
  EXPECT_EQ(Shown(22, 11, 20), "last      ");
  EXPECT_EQ(Shown(23, 11, 20), "next      ");
  EXPECT_EQ(Shown(24, 10, 21), "            ");
  EXPECT_EQ(Shown(20, 10, 21), "            ");
}

TEST_F(Console, TextOutputCanNotSendEscapeSequences) {
  ConsoleWriteText("name\x1b]2;x\x07\x1b[2J.txt");
  EXPECT_EQ(Shown(1, 1, 4), "name");
  EXPECT_EQ(CellChar(io.ScreenCell(4, 0)), 0x1B);  // shown as its glyph '←'
  EXPECT_EQ(Shown(1, 6, 10), "]2;x\x1b");         // #7 is ignored by the driver
  EXPECT_EQ(io.Title(), "");
  EXPECT_EQ(io.Bells(), 0);
}

// The XML tools' console lines go through the text driver too: an XML text
// holding an escape sequence shows its bytes as cells.
TEST_F(Console, XmlConsoleLinesCanNotSendEscapeSequences) {
  io.ClearOutput();
  XmlConsoleLine("Text \"\x1b]2;x\x07\x1b[2J\"");
  EXPECT_EQ(Shown(1, 1, 6), "Text \"");
  EXPECT_EQ(CellChar(io.ScreenCell(6, 0)), 0x1B);
  EXPECT_EQ(io.Title(), "");
  EXPECT_EQ(io.Output().find("\x1b]2;"), std::string::npos);
  EXPECT_EQ(ConsoleCursorRow(), 2);  // one line, ended
}

TEST_F(Console, ReadLineEditsInPlace) {
  io.Type("abc\x1b[D\x1b[DX\x1b[F\x7f" "d\r");  // Left Left X End Backspace d Enter
  EXPECT_EQ(ConsoleReadLine(), "aXd");
  EXPECT_EQ(Shown(1, 1, 5), "aXd  ");
  EXPECT_EQ(ConsoleCursorRow(), 2);
  EXPECT_EQ(ConsoleCursorColumn(), 1);
  // Ctrl+Y erases; Ctrl+Z is ignored; Ctrl+S deletes; Home, Right, then a letter over the second one.
  io.Type("hello\x19q\x1a\x13\x13wv\x1b[H\x1b[CZ\r");
  EXPECT_EQ(ConsoleReadLine(), "wZ");
  EXPECT_EQ(Shown(2, 1, 6), "wZ    ");
  io.Type("\x1b[D\x7f" "abcdefg\r");  // Left and Backspace on an empty line do nothing
  EXPECT_EQ(ConsoleReadLine(5), "abc");  // buffer 5: three characters
  io.Type("x\x1b");  // Esc erases the line
  io.TypeAt(io.NowMs() + 500, "ő\r");
  EXPECT_EQ(ConsoleReadLine(), "\x8B");
}

// A text the terminal pastes gives its characters as typed ones; its line
// breaks and Esc are no keys. A paste without a character gives nothing.
TEST_F(Console, APasteGivesItsCharactersWithoutItsControlCharacters) {
  io.Type("a\x1b[200~b\r\x1b" "c\xc5\x91\x1b[201~\x1b[200~\r\n\x1b[201~d\r");
  term.Poll();
  EXPECT_TRUE(ConsoleIsKeyWaiting());
  EXPECT_EQ(ConsoleReadLine(), "abc\x8B" "d");
  EXPECT_FALSE(ConsoleIsKeyWaiting());
  io.Type("\x1b[200~\t\x1b[201~");
  term.Poll();
  EXPECT_FALSE(ConsoleIsKeyWaiting());
}

TEST_F(Console, StreamsBoundToTheDriver) {
  std::ostream out(nullptr);
  AssignConsole(out);
  out << "line one\n" << 42 << std::flush;
  EXPECT_EQ(Shown(1, 1, 8), "line one");
  EXPECT_EQ(Shown(2, 1, 3), "42 ");
  std::istream in(nullptr);
  AssignConsole(in);
  io.Type("\r12 word\r");
  std::string first, second;
  std::getline(in, first);
  int n = 0;
  in >> n >> second;
  EXPECT_EQ(first, "");
  EXPECT_EQ(n, 12);
  EXPECT_EQ(second, "word");
}

TEST_F(Console, CursorLooks) {
  ConsoleBlockCursor();
  EXPECT_TRUE(io.ScreenCursorVisible());
  EXPECT_EQ(io.ScreenCursorShape(), 1);
  ConsoleHideCursor();
  EXPECT_FALSE(io.ScreenCursorVisible());
  ConsoleShowCursor();
  EXPECT_TRUE(io.ScreenCursorVisible());
  EXPECT_EQ(io.ScreenCursorShape(), 3);
  ConsoleStartTone(440);
  ConsoleStopTone();
  EXPECT_EQ(io.Bells(), 1);
  std::int64_t t = io.NowMs();
  ConsoleWait(250);
  EXPECT_EQ(io.NowMs(), t + 250);
  EXPECT_TRUE(io.SignalKeys()) << "Ctrl+C and Ctrl+Z are processed, as on the console";
  ConsoleDisableInputProcessing();
  EXPECT_FALSE(io.SignalKeys()) << "with processed input off they arrive as keys";
  io.Type("\x1b[<0;1;1M");
  term.Poll();
  EXPECT_FALSE(term.HasMouse());
}

TEST(ConsoleWithoutTerminal, OperationsDoNothing) {
  platform::SetCurrentTerminal(nullptr);
  InitConsoleState();
  ConsoleWriteText("x");
  ConsoleClearWindow();
  EXPECT_FALSE(ConsoleIsKeyWaiting());
  EXPECT_EQ(ConsoleWaitKey(), 0);
}
