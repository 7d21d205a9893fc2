/*
 * Tests how raw input turns into the one-byte codes the screens work with. A key event is first
 * translated directly, then bytes are typed into a fake terminal and read back, and finally mouse
 * reports go through a state machine that yields one code per read. Mouse codes depend on the
 * reads already made and on the clock, so merging, dropping or reordering reads changes the codes
 * that follow. Hot keys, type-ahead, TopWindowGetKey and ActiveMenuBar are shared state that the
 * tests set up themselves.
 */
#include <gtest/gtest.h>

#include <string>

#include "screen/keys.h"
#include "screen/uistart.h"
#include "screen_fixture.h"

namespace {

// --- the translation table ------------------------------------------------------

struct KeyCase {
  const char* name;
  std::uint8_t scan;
  bool shift, ctrl, alt;
  // The expected code, with 0 meaning that the combination has none.
  int code;
};

TEST(TranslateKeyTest, TableOfKeysWithoutCharacter) {
  // Several groups are the scan code plus 128: F1 is 59 + 128 = 187, Del 83 + 128 = 211, Alt+Q 16
  // + 128 = 144. Others have ranges of their own, such as Shift+F1 to Shift+F10 on 212 to 221. The
  // rows with 0 pin down that unlisted modifier mixes do not fall back to the plain key's code.
  const KeyCase cases[] = {
      {"F1", 59, false, false, false, 187},       {"F10", 68, false, false, false, 196},
      {"Shift+F1", 59, true, false, false, 212},  {"Shift+F10", 68, true, false, false, 221},
      {"Ctrl+F1", 59, false, true, false, 222},   {"Ctrl+F10", 68, false, true, false, 231},
      {"Alt+F1", 59, false, false, true, 132},    {"Alt+F10", 68, false, false, true, 141},
      {"Home", 71, false, false, false, 199},     {"Ctrl+Home", 71, false, true, false, 247},
      {"Shift+Home", 71, true, false, false, 0},   {"Up", 72, false, false, false, 200},
      {"Alt+Up", 72, false, false, true, 248},    {"Ctrl+Up", 72, false, true, false, 0},
      {"PgUp", 73, false, false, false, 201},     {"Ctrl+PgUp", 73, false, true, false, 0},
      {"Left", 75, false, false, false, 203},     {"Ctrl+Left", 75, false, true, false, 243},
      {"Right", 77, false, false, false, 205},    {"Ctrl+Right", 77, false, true, false, 244},
      {"End", 79, false, false, false, 207},      {"Ctrl+End", 79, false, true, false, 245},
      {"Down", 80, false, false, false, 208},     {"Alt+Down", 80, false, false, true, 249},
      {"PgDn", 81, false, false, false, 209},     {"Ctrl+PgDn", 81, false, true, false, 246},
      {"Ins", 82, false, false, false, 210},      {"Shift+Ins", 82, true, false, false, 242},
      {"Ctrl+Ins", 82, false, true, false, 241},  {"Del", 83, false, false, false, 211},
      {"Shift+Del", 83, true, false, false, 0},   {"Shift+Tab", 15, true, false, false, 143},
      {"Alt+Q", 16, false, false, true, 144},     {"Alt+M", 50, false, false, true, 178},
      {"Alt+1", 2, false, false, true, 250},      {"Alt+5", 6, false, false, true, 254},
      {"Alt+6", 7, false, false, true, 0},        {"Ctrl+Shift+F1", 59, true, true, false, 0},
      {"Alt+Ctrl+Up", 72, false, true, true, 0},  {"F11", 87, false, false, false, 0},
      {"F12", 88, false, false, false, 0},        {"keypad 5", 76, false, false, false, 0},
  };
  for (const auto& c : cases) {
    TKeyEvent ev;
    ev.Scan = c.scan;
    ev.Shift = c.shift;
    ev.Ctrl = c.ctrl;
    ev.Alt = c.alt;
    EXPECT_EQ(TranslateKey(ev), c.code) << c.name;
  }
}

// --- keys typed at the terminal -------------------------------------------------

class KeysTest : public ScreenTest {};

TEST_F(KeysTest, TerminalSequencesGiveTheCodes) {
  struct Typed {
    const char* name;
    const char* bytes;
    int code;
  };
  // In the longer sequences the number after the semicolon is 1 plus the modifiers, with Shift 1,
  // Alt 2 and Ctrl 4, so 5 means Ctrl and 2 means Shift. The accented letter is two UTF-8 bytes
  // that must arrive as the single code page 852 byte 0x8B. The Alt+digit literals are split
  // because a hex escape would otherwise swallow the digit.
  const Typed cases[] = {
      {"a", "a", 'a'},
      {"Enter", "\r", 13},
      {"Tab", "\t", 9},
      {"Backspace", "\x7f", 8},
      {"Ctrl+K", "\x0b", 11},
      {"Ctrl+V is paste", "\x16", 242},
      {"o double acute", "\xc5\x91", 0x8B},
      {"F1", "\x1bOP", 187},
      {"F10", "\x1b[21~", 196},
      {"Shift+F1", "\x1b[1;2P", 212},
      {"Ctrl+F1", "\x1b[1;5P", 222},
      {"Alt+F1", "\x1b[1;3P", 132},
      {"Up", "\x1b[A", 200},
      {"Down", "\x1b[B", 208},
      {"Right", "\x1b[C", 205},
      {"Left", "\x1b[D", 203},
      {"Ctrl+Left", "\x1b[1;5D", 243},
      {"Ctrl+Right", "\x1b[1;5C", 244},
      {"Home", "\x1b[H", 199},
      {"End", "\x1b[F", 207},
      {"Ctrl+Home", "\x1b[1;5H", 247},
      {"Ctrl+End", "\x1b[1;5F", 245},
      {"PgUp", "\x1b[5~", 201},
      {"PgDn", "\x1b[6~", 209},
      {"Ctrl+PgDn", "\x1b[6;5~", 246},
      {"Ins", "\x1b[2~", 210},
      {"Shift+Ins is paste", "\x1b[2;2~", 242},
      {"Ctrl+Ins is copy", "\x1b[2;5~", 241},
      {"Del", "\x1b[3~", 211},
      {"Shift+Tab", "\x1b[Z", 143},
      {"Alt+q", "\x1bq", 144},
      {"Alt+m", "\x1bm", 178},
      {"Alt+1", "\x1b" "1", 250},
      {"Alt+5", "\x1b" "5", 254},
  };
  for (const auto& c : cases) {
    io.Type(c.bytes);
    EXPECT_EQ(NextCode(), c.code) << c.name;
    // Nothing may be left over, or the tail of one sequence would be read as a key in the next
    // case.
    EXPECT_FALSE(KeyEventWaiting()) << c.name;
  }
}

TEST_F(KeysTest, KeysOutsideTheTableAreDropped) {
  // Ctrl+Shift+F1, F11, F12, Alt+6: all 0; the next real key comes through.
  io.Type("\x1b[1;6P\x1b[23~\x1b[24~\x1b" "6x");
  EXPECT_EQ(NextCode(), 'x');
}

TEST_F(KeysTest, EscAloneArrivesAfterTheEscTimeout) {
  // The same byte begins the longer sequences, so it can be taken as the Esc key only once nothing
  // has followed it for a while.
  io.Type("\x1b");
  EXPECT_EQ(NextCode(), 27);
}

TEST_F(KeysTest, AltUpAndAltDownChangeNothingWithoutAFontLayer) {
  LoadConsoleFunctions();
  // The test means something only without a font layer, so it stops here if one is reported.
  ASSERT_FALSE(FontApiAvailable);
  const auto size = FontSize;
  io.Type("\x1b[1;3A\x1b[1;3Bz");
  // Alt+Up and Alt+Down have the codes 248 and 249 in the table, yet neither reaches the reader;
  // the first code to come out is the letter.
  EXPECT_EQ(NextCode(), 'z');
  EXPECT_EQ(FontSize, size);
}

TEST_F(KeysTest, TypeAheadComesFirstAndLeavesNoKeyWaiting) {
  SetTypeAhead("AB");
  // SetTypeAhead by itself makes a key count as waiting, before anything is typed.
  EXPECT_TRUE(KeyEventWaiting());
  io.Type("c");
  EXPECT_EQ(ReadUiKey(), 'A');
  EXPECT_EQ(ReadUiKey(), 'B');
  EXPECT_EQ(NextCode(), 'c');
  EXPECT_FALSE(KeyEventWaiting());
}

TEST_F(KeysTest, FlushKeyboardDropsKeysButKeepsTypeAhead) {
  io.Type("xyz");
  WaitForInput(0);
  TypeAheadKeys = "Q";
  FlushKeyboard();
  // The text in TypeAheadKeys does not itself count as a waiting key: it still holds Q here, and
  // the next read returns it.
  EXPECT_FALSE(KeyEventWaiting());
  EXPECT_EQ(ReadUiKey(), 'Q');
}

TEST_F(KeysTest, HotKeyRunsItsActionAndSwallowsTheCode) {
  int runs = 0;
  RegisterHotKey(3, 187, [&] { ++runs; });
  io.Type("\x1bOPk");
  EXPECT_EQ(NextCode(), 'k');
  EXPECT_EQ(runs, 1);
  // The 3 is the number the hot key was registered under; after clearing it, F1 reaches the reader
  // as 187 again.
  ClearHotKeys(3);
  io.Type("\x1bOP");
  EXPECT_EQ(NextCode(), 187);
  EXPECT_EQ(runs, 1);
}

TEST_F(KeysTest, HotKeyPressedWhileItsActionRunsIsDropped) {
  int runs = 0;
  std::uint8_t inner = 0;
  bool innerTaken = false;
  RegisterHotKey(0, 200, [&] {
    ++runs;
    // DispatchHotKey takes the code by reference and sets it to 0 when it consumes it, so the
    // nested call needs a variable of its own.
    inner = 200;
    innerTaken = DispatchHotKey(inner);
  });
  std::uint8_t code = 200;
  EXPECT_TRUE(DispatchHotKey(code));
  EXPECT_EQ(code, 0);
  EXPECT_EQ(runs, 1);
  // The nested call reports the code as taken but does not run the action again, which would
  // otherwise recurse without end.
  EXPECT_TRUE(innerTaken);
  EXPECT_EQ(inner, 0);
}

TEST_F(KeysTest, HotKeysAboveCodeOneTwentyEightOnly) {
  int runs = 0;
  RegisterHotKey(0, 100, [&] { ++runs; });
  std::uint8_t code = 100;
  // Registering a code this low has no effect on dispatch: the call returns false and leaves the
  // code untouched, so ordinary characters still reach the reader.
  EXPECT_FALSE(DispatchHotKey(code));
  EXPECT_EQ(code, 100);
  EXPECT_EQ(runs, 0);
}

TEST_F(KeysTest, CopyRequestGivesTheCopyCode) {
  EXPECT_TRUE(CtrlCHandler(0));
  // The request arrives as the same code as Ctrl+Ins. The cast is needed because 241 is negative
  // where char is signed.
  EXPECT_EQ(static_cast<unsigned char>(ReadUiKey()), 241);
  // Reading the code uses up the request, so one request gives one copy.
  EXPECT_FALSE(CopyRequested);
  EXPECT_FALSE(CtrlCHandler(2));
}

TEST_F(KeysTest, WaitKeyReadsThroughTheTopWindow) {
  int calls = 0;
  // Gives 0 twice and then 'w', hence three calls. The 'z' typed below only ends the sleep and is
  // not what WaitKey returns.
  TopWindowGetKey = [&]() -> char { return ++calls < 3 ? 0 : 'w'; };
  // Between two reads that gave nothing WaitKey sleeps until input comes.
  io.TypeAt(io.NowMs() + 5000, "z");
  EXPECT_EQ(WaitKey(), 'w');
  EXPECT_EQ(calls, 3);
}

TEST_F(KeysTest, OutputStateComesBack) {
  SetWindow(10, 5, 40, 12);
  MoveCursor(3, 4);
  SetTextAttribute(0x1E);
  HideCursor();
  TOutputState s;
  SaveOutputState(s);
  // Window, attribute and cursor visibility are overwritten so that the checks below cannot pass
  // on values that were simply left in place.
  SetWindow(1, 1, 80, 25);
  SetTextAttribute(7);
  ShowCursor();
  RestoreOutputState(s);
  // SetWindow counts from 1 and these getters from 0, so 10, 5, 40, 12 come back as 9, 4, 39, 11.
  EXPECT_EQ(WindowLeft0(), 9);
  EXPECT_EQ(WindowTop0(), 4);
  EXPECT_EQ(WindowRight0(), 39);
  EXPECT_EQ(WindowBottom0(), 11);
  EXPECT_EQ(CursorColumn(), 3);
  EXPECT_EQ(CursorRow(), 4);
  EXPECT_EQ(GetTextAttribute(), 0x1E);
  EXPECT_EQ(CursorState, 0);
}

// --- the mouse state machine ------------------------------------------------------

// SGR reports: 1-based column and row; 'M' press or drag, 'm' release.
std::string Press(int col, int row, int button = 0) {
  // Press(10, 5) gives the parameters 0;10;5 and a final M. Button 0 is the left one and 2 the
  // right one.
  return "\x1b[<" + std::to_string(button) + ";" + std::to_string(col) + ";" + std::to_string(row) + "M";
}
std::string Release(int col, int row, int button = 0) {
  return "\x1b[<" + std::to_string(button) + ";" + std::to_string(col) + ";" + std::to_string(row) + "m";
}
// 32 is the motion flag added to button 0, so this is a move with the left button down.
std::string Drag(int col, int row) { return "\x1b[<32;" + std::to_string(col) + ";" + std::to_string(row) + "M"; }

// Codes seen through Reads: a left press gives 5, then 1 while held, then 7 on release; the right
// button gives 6, 2 and 255. The release of a double click gives 3 for left and 4 for right, and 0
// means nothing to report.
class MouseTest : public ScreenTest {};

TEST_F(MouseTest, PlainClickReadsPressHoldRelease) {
  ASSERT_TRUE(MousePresent);
  io.Type(Press(10, 5));
  EXPECT_EQ(Reads(3), (std::vector<int>{5, 1, 1}));
  EXPECT_EQ(MouseX, 10);
  EXPECT_EQ(MouseY, 5);
  EXPECT_TRUE(MouseHeld);
  io.Type(Release(10, 5));
  EXPECT_EQ(Reads(2), (std::vector<int>{7, 0}));
  EXPECT_FALSE(MouseHeld);
}

TEST_F(MouseTest, RightClickCodes) {
  io.Type(Press(3, 3, 2));
  EXPECT_EQ(Reads(2), (std::vector<int>{6, 2}));
  io.Type(Release(3, 3, 2));
  EXPECT_EQ(Reads(1), (std::vector<int>{255}));
}

TEST_F(MouseTest, PressAndReleaseBetweenTwoReadsReadsAsPressOnly) {
  io.Type(Press(4, 4) + Release(4, 4));
  // Both reports were queued before the first read, so the release code is lost. Callers cannot
  // count on a 7 after every 5.
  EXPECT_EQ(Reads(3), (std::vector<int>{5, 0, 0}));
}

TEST_F(MouseTest, DoubleClickWithinTheClickWindow) {
  io.Type(Press(4, 4));
  EXPECT_EQ(Reads(2), (std::vector<int>{5, 1}));
  io.Type(Release(4, 4));
  EXPECT_EQ(Reads(1), (std::vector<int>{7}));
  io.Advance(100);
  io.Type(Press(4, 4));
  // Inside the click window the second press is preceded by one read of 0; after a longer pause,
  // as in the slow click test, the 5 comes at once.
  EXPECT_EQ(Reads(3), (std::vector<int>{0, 5, 1}));
  io.Type(Release(4, 4));
  // The second press still reads as 5, and only its release tells a double click, with 3 in place
  // of 7.
  EXPECT_EQ(Reads(2), (std::vector<int>{3, 0}));
}

TEST_F(MouseTest, RightDoubleClick) {
  io.Type(Press(4, 4, 2));
  Reads(2);
  io.Type(Release(4, 4, 2));
  Reads(1);
  io.Advance(50);
  io.Type(Press(4, 4, 2));
  EXPECT_EQ(Reads(3), (std::vector<int>{0, 6, 2}));
  io.Type(Release(4, 4, 2));
  EXPECT_EQ(Reads(1), (std::vector<int>{4}));
}

TEST_F(MouseTest, SlowSecondClickIsAPlainClick) {
  io.Type(Press(4, 4));
  Reads(2);
  io.Type(Release(4, 4));
  Reads(1);
  // 300 ms is too long for a double click, while the 100 ms used above is short enough.
  io.Advance(300);
  io.Type(Press(4, 4));
  EXPECT_EQ(Reads(2), (std::vector<int>{5, 1}));
  io.Type(Release(4, 4));
  EXPECT_EQ(Reads(1), (std::vector<int>{7}));
}

TEST_F(MouseTest, DragReadsAsHeldAndEndsWithoutReleaseCode) {
  io.Type(Press(4, 4));
  EXPECT_EQ(Reads(1), (std::vector<int>{5}));
  io.Type(Drag(5, 4));
  EXPECT_EQ(Reads(1), (std::vector<int>{1}));
  EXPECT_TRUE(MouseMoved);
  EXPECT_TRUE(MouseHeld);
  EXPECT_EQ(MouseX, 5);
  io.Type(Release(5, 4));
  // Once the pointer has moved with the button down, the release gives 0 instead of 7, so a drag
  // does not end as a click.
  EXPECT_EQ(Reads(2), (std::vector<int>{0, 0}));
}

TEST_F(MouseTest, AKeyResetsTheMouseMachine) {
  io.Type(Press(4, 4));
  Reads(1);
  io.Type("k");
  EXPECT_EQ(NextCode(), 'k');
  ForgetMouseEvent();
  // No release was typed, so without the reset this read would be expected to give 1 for the held
  // button.
  EXPECT_EQ(Reads(1), (std::vector<int>{0}));
}

TEST_F(MouseTest, RepeatWaitSleepsOnTheMonotonicClock) {
  io.Type(Press(4, 4));
  Reads(2);  // 5, then 1 with MouseHeld
  ASSERT_TRUE(MouseHeld);
  // Selects the long first delay of about 500 ms. The wait clears the flag itself, so the
  // following waits take about 100 ms.
  RepeatDelayPending = true;
  auto t0 = io.NowMs();
  EXPECT_TRUE(MouseRepeatWait());
  EXPECT_GE(io.NowMs() - t0, 490);
  EXPECT_FALSE(RepeatDelayPending);
  t0 = io.NowMs();
  EXPECT_TRUE(MouseRepeatWait());
  EXPECT_GE(io.NowMs() - t0, 90);
  // The upper bound shows that the long delay was not used a second time.
  EXPECT_LT(io.NowMs() - t0, 200);
  // Released meanwhile: the repeat stops.
  io.Type(Release(4, 4));
  EXPECT_FALSE(MouseRepeatWait());
}

TEST_F(MouseTest, RepeatWaitWithoutAHeldButtonIsFalseAtOnce) {
  const auto t0 = io.NowMs();
  EXPECT_FALSE(MouseRepeatWait());
  // An unchanged clock shows that the call did not sleep at all.
  EXPECT_EQ(io.NowMs(), t0);
}

// A bar of one item over columns 1..5 of row 1 with hot key Alt+F (161).
class FakeBar : public TMenuBarMouse {
 public:
  // Remembers whether the press hit the item, since ReleaseAt depends on it.
  bool PressAt(int x, int y) override {
    pressed = y == 1 && x >= 1 && x <= 5;
    ++redraws;
    return pressed;
  }
  std::uint8_t ReleaseAt(int x, int y) override {
    // Worked out before pressed is cleared. A press at (3, 1) released at (5, 1) gives 161;
    // released at (6, 1), or begun off the item, it gives 0.
    const bool on = pressed && y == 1 && x >= 1 && x <= 5;
    if (pressed) ++redraws;
    pressed = false;
    return on ? 161 : 0;
  }
  bool pressed = false;
  int redraws = 0;
};

TEST_F(MouseTest, MenuBarPressAndReleaseRunTheItemsHotKey) {
  FakeBar bar;
  ActiveMenuBar = &bar;
  int runs = 0;
  RegisterHotKey(0, 161, [&] { ++runs; });
  io.Type(Press(3, 1));
  // The bar takes the press, so the usual 5 and 1 are not reported.
  EXPECT_EQ(Reads(2), (std::vector<int>{0, 0}));  // press and hold on the item
  EXPECT_TRUE(bar.pressed);
  io.Type(Release(3, 1));
  // The item's code 161 is dispatched as a hot key on the second read; its action runs and the
  // code is swallowed, which leaves 0.
  EXPECT_EQ(Reads(2), (std::vector<int>{7, 0}));  // the release code, then the item
  EXPECT_EQ(runs, 1);
  // The bar is a local variable, so the global pointer must be cleared before the test returns.
  ActiveMenuBar = nullptr;
}

TEST_F(MouseTest, MenuBarItemWithoutHotKeyActionGivesItsCode) {
  FakeBar bar;
  ActiveMenuBar = &bar;
  io.Type(Press(2, 1));
  Reads(2);
  io.Type(Release(2, 1));
  // With no action registered for 161, the item's code goes on to the reader as if the key had
  // been pressed.
  EXPECT_EQ(Reads(2), (std::vector<int>{7, 161}));
  ActiveMenuBar = nullptr;
}

}  // namespace
