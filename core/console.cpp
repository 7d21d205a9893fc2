/*
 * Offers a text console with a movable window on top of the platform's terminal. StartConsole
 * opens the terminal, sets the shared window bounds and colours, and then puts std::cout and
 * std::cin on the same driver. Output goes through DriverPut and PutCell into terminal cells in
 * 1-based screen coordinates, and a flush follows once the whole operation is done. Input events
 * become at most one pending key in gKeys, which ConsoleWaitKey hands out and ConsoleReadLine
 * builds lines from. Without a terminal, drawing does nothing and reading gives empty results.
 */
#include "core/console.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <streambuf>

#include "core/concat.h"
#include "platform/cp852.h"
#include "platform/system_info.h"
#include "platform/terminal/charset.h"
#include "platform/terminal/terminal.h"
#include "platform/terminal/tty.h"

namespace {

using platform::Cell;
using platform::KeyEvent;
using platform::MakeCell;

// A key ready for ConsoleWaitKey.
struct Pending {
  bool has = false;
  bool extended = false;  // #0 first, then code
  std::uint8_t code = 0;
};

// Lives between calls, because an Alt + keypad number spans several events and a pasted text is
// handed out one character at a time.
struct KeyState {
  Pending pending;
  platform::AltNumericEntry altNumeric;
  std::string pasted;  // characters of a pasted text still to deliver
};
KeyState gKeys;

platform::Terminal* Term() { return platform::CurrentTerminal(); }

void Show() {
  if (auto* t = Term()) t->Flush();
}

// Takes the current attribute, so cleared and scrolled-in areas get the background colour set at
// that moment.
Cell Blank() { return MakeCell(' ', CurrentTextAttribute); }

ConsoleCellWatcher gWatcher = nullptr;

// The 0-based screen cell of 1-based screen coordinates.
void PutCell(int col1, int row1, Cell c) {
  // Does not flush, so that whole rows can be changed before the caller shows them once. The
  // watcher gets the same 0-based coordinates as the terminal, and is not called when there is
  // none.
  if (auto* t = Term()) {
    t->SetCell(col1 - 1, row1 - 1, c);
    if (gWatcher != nullptr) gWatcher(col1 - 1, row1 - 1, c);
  }
}

Cell GetCell(int col1, int row1) {
  auto* t = Term();
  return t ? t->CellAt(col1 - 1, row1 - 1) : Blank();
}

void FillRow(int row1, int fromCol1, int toCol1) {
  for (int c = fromCol1; c <= toCol1; ++c) PutCell(c, row1, Blank());
}

void CopyRow(int fromRow1, int toRow1) {
  // Copies the window's columns only, so text to the left and right of the window does not move
  // when it scrolls.
  for (int c = WindowLeftColumn; c <= WindowRightColumn; ++c) PutCell(c, toRow1, GetCell(c, fromRow1));
}

// Rows fromRow1+1..bottom move up one row; the bottom row becomes blank.
void ScrollUpFrom(int fromRow1) {
  // Goes from top to bottom so that each row is read before it is overwritten; the other direction
  // would fill the window with copies of one row.
  for (int r = fromRow1; r < WindowBottomRow; ++r) CopyRow(r + 1, r);
  FillRow(WindowBottomRow, WindowLeftColumn, WindowRightColumn);
}

int ScreenCursorCol1() {
  auto* t = Term();
  // The terminal counts from 0, this layer from 1. Without a terminal the window's corner is
  // given, so ConsoleCursorColumn then returns 1.
  return t ? t->CursorCol() + 1 : WindowLeftColumn;
}
int ScreenCursorRow1() {
  auto* t = Term();
  return t ? t->CursorRow() + 1 : WindowTopRow;
}
void SetScreenCursor1(int col1, int row1) {
  if (auto* t = Term()) t->SetCursor(col1 - 1, row1 - 1);
}

bool IsModifierScan(std::uint8_t s) {
  return s == 29 || s == 42 || s == 54 || s == 56 || s == 58 || s == 69 || s == 70;
}

// What a key event gives this layer: a key to deliver, or nothing (a modifier,
// a key release, an Alt + keypad digit collected).
std::optional<Pending> Evaluate(const KeyEvent& k, platform::AltNumericEntry& alt) {
  // The collector sees each event first, even those dropped below as modifiers. It is passed in by
  // the caller so that ConsoleIsKeyWaiting can try events on a copy.
  std::uint8_t ch = 0;
  switch (alt.Feed(k, ch)) {
    case platform::AltNumericEntry::Step::Done:
      return Pending{true, false, ch};
    case platform::AltNumericEntry::Step::Collected:
      return std::nullopt;
    case platform::AltNumericEntry::Step::Other:
      break;
  }
  if (k.ch == 0 && IsModifierScan(k.scan)) return std::nullopt;
  // A character typed with Alt or coming from an enhanced key does not leave here; it goes on to
  // be reported by its scan code, and the character itself is dropped.
  if (k.ch != 0 && !(k.mods & platform::kModAlt) && !k.enhanced) return Pending{true, false, k.ch};
  // Reached when Enter comes with Alt or from an enhanced key: it is still delivered as plain 13,
  // not as an extended pair.
  if (k.ch == 13 && k.scan == platform::scan::kEnter) return Pending{true, false, 13};
  return Pending{true, true, ExtendedKeyCode(k.scan, k.mods)};
}

// This layer has no paste of its own: a text the terminal pasted gives its
// characters as typed ones, without its control characters (a line break or
// an Esc in it is no key).
bool IsPastedChar(char c) {
  // Without the cast, accented 852 letters could be negative chars, fail the test for 32 and
  // vanish from pasted text.
  const auto b = static_cast<std::uint8_t>(c);
  return b >= 32 && b != 127;
}

bool TakePastedChar() {
  if (gKeys.pasted.empty()) return false;
  // Overwrites whatever is pending, so this may run only when no key is waiting; the loop
  // condition in ConsoleWaitKey sees to that.
  gKeys.pending = Pending{true, false, static_cast<std::uint8_t>(gKeys.pasted.front())};
  gKeys.pasted.erase(0, 1);
  return true;
}

// Takes queued key events until one gives a key; true when one did.
bool TakeKey() {
  // The rest of an earlier paste goes first, so that keys typed after it do not get in between its
  // characters.
  if (TakePastedChar()) return true;
  auto* t = Term();
  if (!t) return false;
  t->Poll();
  while (auto e = t->TakeTyped()) {
    if (e->kind == platform::InputEvent::Kind::Paste) {
      // Filtered before it is stored, so a text of nothing but control characters leaves nothing
      // to deliver and the loop moves on to the next event.
      std::erase_if(e->paste.text, [](char c) { return !IsPastedChar(c); });
      gKeys.pasted = std::move(e->paste.text);
      if (TakePastedChar()) return true;
      continue;
    }
    if (auto p = Evaluate(e->key, gKeys.altNumeric)) {
      gKeys.pending = *p;
      return true;
    }
  }
  return false;
}

// The text driver's cursor moves of one byte; writes the cell of a printable one.
void DriverPut(std::uint8_t b, int& col, int& row) {
  // Works on the caller's col and row; the terminal's own cursor is set once, after the whole
  // text, by ConsoleWriteText.
  auto nextRow = [&row] {
    if (row >= WindowBottomRow) {
      ScrollUpFrom(WindowTopRow);
      row = WindowBottomRow;
    } else {
      ++row;
    }
  };
  switch (b) {
    case 7:
      return;
    case 8:
      // Only moves, stopping at the window's left edge, and erases nothing. Callers that want a
      // character gone write "\b \b".
      if (col > WindowLeftColumn) --col;
      return;
    case 10:
      // Keeps the column, so a line end needs 13 as well as 10.
      nextRow();
      return;
    case 13:
      col = WindowLeftColumn;
      return;
    default:
      PutCell(col, row, MakeCell(b, CurrentTextAttribute));
      // Wraps as soon as the last column is filled, not at the next character, so writing into the
      // bottom right cell scrolls the window at once.
      if (++col > WindowRightColumn) {
        col = WindowLeftColumn;
        nextRow();
      }
  }
}

// std::cout and std::cin through the driver.
class ConsoleStreamBuf final : public std::streambuf {
 protected:
  int_type overflow(int_type ch) override {
    // An eof argument carries no character; not_eof reports success, where returning eof itself
    // would signal a failure to the stream.
    if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
    char c = traits_type::to_char_type(ch);
    // No put area is ever set up, so single characters arrive here one by one and appear
    // immediately.
    xsputn(&c, 1);
    return ch;
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    // Collects everything into one text so that a write is flushed once. The added '\r' is needed
    // because the driver's line feed does not return to the left edge.
    std::string text;
    for (std::streamsize i = 0; i < n; ++i) {
      if (s[i] == '\n') text += '\r';
      text += s[i];
    }
    ConsoleWriteText(text);
    // Reports all characters as written even without a terminal, so the stream does not go into a
    // failed state.
    return n;
  }
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    if (!Term()) return traits_type::eof();
    // ConsoleReadLine leaves out the line end, so it is put back for readers such as getline. It
    // also keeps line_ from being empty, which makes reading *gptr() valid below.
    line_ = ConsoleReadLine() + "\n";
    // The stream reads directly from line_, so the pointers must be set again after each
    // assignment to it.
    setg(line_.data(), line_.data(), line_.data() + line_.size());
    return traits_type::to_int_type(*gptr());
  }

 private:
  std::string line_;
};

}  // namespace

void SetConsoleCellWatcher(ConsoleCellWatcher watcher) { gWatcher = watcher; }

void InitConsoleState() {
  ConsoleColumns = platform::kConsoleCols;
  ConsoleRows = platform::kConsoleRows;
  IsWindowsNT = true;
  CurrentTextAttribute = 7;
  // Remembered so that ConsoleShowCursor can bring back the size found at start after
  // ConsoleBlockCursor has changed it.
  if (auto* t = Term()) SavedCursorSize = t->CursorSize();
  WindowLeftColumn = 1;
  WindowTopRow = 1;
  WindowRightColumn = ConsoleColumns;
  WindowBottomRow = ConsoleRows;
  WindowTopLeft = 0;
  // Packs the 0-based row into the high byte and the column into the low one: 25 rows of 80
  // columns give 0x184F. The row is capped at 0xFF to fit its byte.
  WindowBottomRight = static_cast<std::uint16_t>(((ConsoleRows > 256 ? 0xFF : ConsoleRows - 1) << 8) |
                                                 ((ConsoleColumns - 1) & 0xFF));
  gKeys = {};
}

void StartConsole() {
  // Ends the program, so the lines after the switch run only when the terminal has started. It
  // writes to standard error directly, as std::cout is not yet on the console.
  auto fail = [](std::string_view msg) {
    std::string line(msg);
    line += '\n';
    platform::WriteStandardError(line);
    std::exit(1);
  };
  switch (platform::StartTerminal()) {
    case platform::TerminalStart::NoTerminal:
      fail("No way to get the console handle");
      break;
    case platform::TerminalStart::NoSettings:
      fail("No way to get console screen buffer info");
      break;
    case platform::TerminalStart::NoCursorAddressing: {
      // Written in the locale's character set: the terminal shows it as it is.
      const char* term = std::getenv("TERM");
      // getenv returns null when TERM is not set, and a string_view must not be made from null,
      // hence the empty text.
      const std::string text = Concat({"A terminál ("_852, "TERM=", term ? term : "",
                                       ") nem tudja a kurzort a képernyőn mozgatni; a programhoz teljes képernyős "
                                       "terminál kell (például xterm)."_852});
      const platform::TerminalCharset cs = platform::CharsetNamed(platform::LocaleCodeset());
      std::string shown;
      // The message is in 852 bytes, and each one is looked up as an index, so it must be made
      // unsigned first.
      for (char c : text) shown += cs.out[static_cast<unsigned char>(c)];
      fail(shown);
      break;
    }
    case platform::TerminalStart::Ok:
      break;
  }
  // Must follow the terminal's start, because it reads the cursor size from it, and come before
  // the streams are attached, because their output relies on the window bounds.
  InitConsoleState();
  AssignConsole(std::cout);
  AssignConsole(std::cin);
}

void ConsoleSetWindow(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2) {
  // A 0 corner would put the window's left or top edge off the console.
  if (x1 < 1 || y1 < 1 || x1 > x2 || x2 > ConsoleColumns || y1 > y2 || y2 > ConsoleRows) return;
  WindowLeftColumn = x1;
  WindowTopRow = y1;
  WindowRightColumn = x2;
  WindowBottomRow = y2;
  // Same packing as in InitConsoleState: the corner (10, 5) becomes row 4 and column 9, so 0x0409.
  WindowTopLeft = static_cast<std::uint16_t>(((y1 - 1) << 8) | (x1 - 1));
  WindowBottomRight = static_cast<std::uint16_t>(((y2 - 1) << 8) | (x2 - 1));
  // Comes last because ConsoleMoveCursor checks and offsets by the new bounds; (1, 1) is the new
  // window's top left corner.
  ConsoleMoveCursor(1, 1);
}

void ConsoleMoveCursor(std::uint8_t x, std::uint8_t y) {
  // Coordinates count within the window: one spanning columns 10 to 20 accepts x from 1 to 11, and
  // x = 3 means screen column 12. A position outside is ignored and the cursor stays.
  if (x == 0 || y == 0 || x > WindowRightColumn - WindowLeftColumn + 1 || y > WindowBottomRow - WindowTopRow + 1)
    return;
  SetScreenCursor1(WindowLeftColumn + x - 1, WindowTopRow + y - 1);
  Show();
}

std::int32_t ConsoleCursorColumn() { return ScreenCursorCol1() - WindowLeftColumn + 1; }
std::int32_t ConsoleCursorRow() { return ScreenCursorRow1() - WindowTopRow + 1; }

void ConsoleClearWindow() {
  for (int r = WindowTopRow; r <= WindowBottomRow; ++r) FillRow(r, WindowLeftColumn, WindowRightColumn);
  SetScreenCursor1(WindowLeftColumn, WindowTopRow);
  Show();
}

void ConsoleClearToLineEnd() {
  // Includes the cell under the cursor and leaves the cursor where it is.
  FillRow(ScreenCursorRow1(), ScreenCursorCol1(), WindowRightColumn);
  Show();
}

void ConsoleDeleteLine() {
  ScrollUpFrom(ScreenCursorRow1());
  Show();
}

void ConsoleInsertLine() {
  int row = ScreenCursorRow1();
  // Goes from the bottom up, the opposite of ScrollUpFrom, because rows move down here and each
  // must be read before it is overwritten.
  for (int r = WindowBottomRow; r > row; --r) CopyRow(r - 1, r);
  FillRow(row, WindowLeftColumn, WindowRightColumn);
  Show();
}

void ConsoleSetForeground(std::uint8_t c) {
  // Takes bits 0 to 3 and bit 7 from c and keeps the background in bits 4 to 6.
  CurrentTextAttribute = static_cast<std::uint8_t>((c & 0x8F) | (CurrentTextAttribute & 0x70));
}
void ConsoleSetBackground(std::uint8_t c) {
  // Only three bits of colour fit: with attribute 0x07, background 1 gives 0x17, and 9 would give
  // the same.
  CurrentTextAttribute = static_cast<std::uint8_t>(((c & 7) << 4) | (CurrentTextAttribute & 0x8F));
}
// The whole attribute can be passed on, since ConsoleSetForeground masks its background bits out
// and keeps the current ones.
void ConsoleBrightText() { ConsoleSetForeground(static_cast<std::uint8_t>(CurrentTextAttribute | 8)); }
// The mask 0x77 clears bit 7 along with the brightness bit 3.
void ConsoleDimText() { ConsoleSetForeground(static_cast<std::uint8_t>(CurrentTextAttribute & 0x77)); }
void ConsoleNormalText() {
  ConsoleSetForeground(7);
  ConsoleSetBackground(0);
}

namespace {
void SetCursorLook(bool visible, int size) {
  if (auto* t = Term()) {
    t->SetCursorVisible(visible);
    // The size is left alone when hiding, so the 0 passed by ConsoleHideCursor is never applied.
    if (visible) t->SetCursorSize(size);
    t->Flush();
  }
}
}  // namespace

void ConsoleShowCursor() { SetCursorLook(true, SavedCursorSize); }
void ConsoleHideCursor() { SetCursorLook(false, 0); }
void ConsoleBlockCursor() { SetCursorLook(true, 99); }

std::uint8_t ExtendedKeyCode(std::uint8_t s, std::uint8_t mods) {
  // Indexed by scan code minus 71, so it has an entry for each code from 71 to 83, including 74,
  // 76 and 78, which nav leaves out.
  static constexpr std::uint8_t kCtrlNav[13] = {119, 141, 132, 142, 115, 143, 116, 78, 117, 145, 118, 146, 147};
  bool fKey = s >= 59 && s <= 68;
  bool f1112 = s == 87 || s == 88;
  bool nav = (s >= 71 && s <= 73) || s == 75 || s == 77 || (s >= 79 && s <= 83);
  auto plus = [s](int n) { return static_cast<std::uint8_t>(s + n); };
  // Alt is tested before Ctrl and Ctrl before Shift, so with several held the first one decides.
  // Scan code 59 gives 104 with Alt, 94 with Ctrl, 84 with Shift and 59 alone.
  if (mods & platform::kModAlt) {
    if (fKey) return plus(45);
    if (f1112) return plus(52);
    if (nav) return plus(80);
    if (s >= 2 && s <= 13) return plus(118);
    if (s == 53) return 164;
    if (s == 28) return 166;
    return s;
  }
  if (mods & platform::kModCtrl) {
    if (fKey) return plus(35);
    if (f1112) return plus(50);
    if (s >= 71 && s <= 83) return kCtrlNav[s - 71];
    if (s == 15) return 148;
    if (s == 53) return 149;
    if (s == 55) return 150;
    return s;
  }
  if (mods & platform::kModShift) {
    if (fKey) return plus(25);
    if (f1112) return plus(48);
    return s;
  }
  if (f1112) return plus(46);
  return s;
}

bool ConsoleIsKeyWaiting() {
  // Stays true between the two halves of an extended key, as its code is still to be fetched.
  if (gKeys.pending.has || !gKeys.pasted.empty()) return true;
  auto* t = Term();
  if (!t) return false;
  t->Poll();
  platform::AltNumericEntry alt = gKeys.altNumeric;  // look ahead on a copy: nothing is taken
  for (const platform::InputEvent& ev : t->Events()) {
    if (ev.kind == platform::InputEvent::Kind::Key && Evaluate(ev.key, alt)) return true;
    // A paste counts only if a character survives the filter; otherwise a caller told that a key
    // waits could block in ConsoleWaitKey.
    if (ev.kind == platform::InputEvent::Kind::Paste &&
        std::any_of(ev.paste.text.begin(), ev.paste.text.end(), IsPastedChar))
      return true;
  }
  return false;
}

char ConsoleWaitKey() {
  auto* t = Term();
  if (!t && !gKeys.pending.has) return 0;
  // Blocks in the terminal's wait until input comes: no wake-ups while idle.
  while (!gKeys.pending.has && !TakeKey()) t->WaitInput(-1);
  // An extended key takes two calls: the first returns 0 and clears only this flag, the second
  // returns the code. For code 75 the caller sees 0, then 75.
  if (gKeys.pending.extended) {
    gKeys.pending.extended = false;
    return 0;
  }
  gKeys.pending.has = false;
  return static_cast<char>(gKeys.pending.code);
}

void ConsoleWait(std::uint16_t ms) {
  if (auto* t = Term()) t->Io().SleepMs(ms);
}

void ConsoleStartTone(std::uint16_t) {
  if (auto* t = Term()) t->Bell();
}
void ConsoleStopTone() {}

bool ConsoleIsFullScreen() {
  return WindowLeftColumn == 1 && WindowTopRow == 1 && WindowRightColumn == ConsoleColumns &&
         WindowBottomRow == ConsoleRows;
}

void ConsoleDisableInputProcessing() {
  if (auto* t = Term()) {
    t->SetMouseInput(false);
    t->SetSignalKeys(false);
  }
}

void ConsoleWriteText(std::string_view text852) {
  if (!Term()) return;
  // The position is read once, carried through all characters and set at the end, so the cursor
  // does not visibly run along with the text.
  int col = ScreenCursorCol1(), row = ScreenCursorRow1();
  for (char c : text852) DriverPut(static_cast<std::uint8_t>(c), col, row);
  SetScreenCursor1(col, row);
  Show();
}

void ConsoleWriteLine(std::string_view text852) {
  std::string s(text852);
  s += "\r\n";
  ConsoleWriteText(s);
}

std::string ConsoleReadLine(std::size_t bufferSize) {
  std::string line;
  std::size_t pos = 0;
  // The test keeps a bufferSize below 2 from wrapping round to a huge limit; up to 2, no character
  // is accepted.
  std::size_t max = bufferSize > 2 ? bufferSize - 2 : 0;
  auto echo = [](std::string_view s) { ConsoleWriteText(s); };
  for (;;) {
    auto c = static_cast<std::uint8_t>(ConsoleWaitKey());
    // Without a terminal ConsoleWaitKey returns 0 at once, so this loop would otherwise spin for
    // ever; what was typed so far is returned.
    if (!Term()) return line;
    if (c == 0) {
      switch (static_cast<std::uint8_t>(ConsoleWaitKey())) {
        case 71:  // Home
          for (; pos > 0; --pos) echo("\b");
          break;
        case 75:  // Left
          if (pos > 0) {
            echo("\b");
            --pos;
          }
          break;
        case 77:  // Right
          // Writing the character again over itself is what moves the cursor right, as the driver
          // has no code for that.
          if (pos < line.size()) echo(std::string_view(&line[pos++], 1));
          break;
        case 79:  // End
          if (pos < line.size()) echo(std::string_view(line).substr(pos));
          pos = line.size();
          break;
        default:
          break;
      }
    } else if (c == 8 || c == 19) {
      // Deletes at the end of the line only; with the cursor further left the key does nothing.
      if (pos == line.size() && pos > 0) {
        echo("\b \b");
        line.pop_back();
        --pos;
      }
    } else if (c == 27 || c == 25) {
      // Brings the cursor to the end first, because the erasing loop steps back once for each
      // character of the whole line.
      if (pos < line.size()) echo(std::string_view(line).substr(pos));
      for (std::size_t i = 0; i < line.size(); ++i) echo("\b \b");
      line.clear();
      pos = 0;
    } else if (c == 13) {
      echo("\r\n");
      return line;
    } else if (c >= 32) {
      // Inside the line a character replaces the one at the cursor, so this works even when the
      // line is at its limit.
      if (pos < line.size()) {
        line[pos++] = static_cast<char>(c);
      } else if (line.size() < max) {
        line += static_cast<char>(c);
        ++pos;
      } else {
        // Skips the echo below, so that a character the full line did not take is not shown.
        continue;
      }
      echo(std::string_view(reinterpret_cast<const char*>(&c), 1));
    }
    // Ctrl+Z and other control characters are ignored.
  }
}

std::streambuf* AssignConsole(std::ios& stream) {
  // Never destroyed: std::cout may still be flushed while the program ends.
  static auto* buf = new ConsoleStreamBuf;
  // Returns the stream's previous buffer, which the caller needs if it wants to put it back. One
  // buffer serves all streams assigned here.
  return stream.rdbuf(buf);
}
