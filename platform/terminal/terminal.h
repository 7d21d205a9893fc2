// The terminal under the console: a fixed 80 x 25 console kept in memory,
// shown on an xterm-compatible terminal, and the one queue of key and mouse
// events that every reader of the program takes its input from.
//
// Output. The console is a buffer of 80 x 25 cells (a cell is a 16-bit word:
// low byte the code page 852 character, high byte the attribute, as the screen
// layer keeps its own buffer) plus a cursor (position, visibility, size).
// Writers change the buffer and call Flush, which sends the terminal only the
// cells that differ from what it last received, then the cursor. Characters
// go out as their glyphs (glyphs.h), so no byte below 32 ever reaches the
// terminal from a cell. After Invalidate, or when the terminal reports a size
// change, the next Flush repaints everything.
//
// Input. Poll and WaitInput read the bytes the terminal sent, decode them
// (input_decoder.h) and append the events, in arrival order, to the queue.
// Readers take events of their own kind: TakeKey takes the oldest key event
// and leaves mouse events where they are, TakeMouse the reverse, so the
// console text layer and the key and mouse layer share the queue without
// taking each other's events. A text the terminal pasted (bracketed paste,
// turned on with the other modes) is one event that the key readers take in
// its place among the keys (TakeTyped). The queue keeps at most kMaxQueued events; the
// oldest one is dropped when it is full. Everything runs on the program's
// thread: there is no background reader.
//
// The terminal talks to the world through a TerminalIo: the real one is the
// program's tty in raw mode (tty.h), the fake one (fake_io.h) takes typed bytes
// and an injected clock and reads the output back into cells for tests.
//
// What the terminal can do (alternate screen, cursor visibility and shape,
// 16 or 8 colours) comes from TerminalCaps, read from terminfo by the tty
// layer; the character set it reads and writes (UTF-8 or a single-byte set
// of the locale) from TerminalCharset (charset.h).
//
// Size. The console is 80 x 25; a terminal window smaller than that cannot
// show it. While the terminal reports a smaller size, Flush shows a notice
// asking for a larger window instead of the cells (the cells keep changing
// in memory); once the window is large enough, everything is repainted. A
// size change is taken up at the next read or the next Flush, whichever
// comes first, so a program busy drawing without reading keys shows the
// notice too. While the notice shows, no key or mouse action reaches the
// program: those queued when the window became too small, those read while
// it is, and those sent before it grew again are dropped (Ctrl+C, a signal,
// still ends the program).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/charset.h"
#include "platform/terminal/events.h"
#include "platform/terminal/input_decoder.h"

namespace platform {

inline constexpr int kConsoleCols = 80;
inline constexpr int kConsoleRows = 25;
inline constexpr int kConsoleCells = kConsoleCols * kConsoleRows;

// Low byte the character, high byte the attribute.
using Cell = std::uint16_t;
constexpr Cell MakeCell(std::uint8_t ch, std::uint8_t attr) {
  return static_cast<Cell>(ch | (attr << 8));
}
constexpr std::uint8_t CellChar(Cell c) { return static_cast<std::uint8_t>(c & 0xFF); }
constexpr std::uint8_t CellAttr(Cell c) { return static_cast<std::uint8_t>(c >> 8); }

// What the terminal is attached to.
class TerminalIo {
 public:
  virtual ~TerminalIo() = default;
  // Sends bytes to the terminal (all of them; failures are ignored).
  virtual void Write(std::string_view bytes) = 0;
  // Waits at most timeoutMs (negative: without limit) until input is there,
  // then appends what can be read without waiting to `in`. True when bytes
  // came; false on timeout (a size change also ends the wait early).
  virtual bool Read(std::string& in, int timeoutMs) = 0;
  // True once after the terminal changed its size.
  virtual bool TakeResize() { return false; }
  // Milliseconds of a monotonic clock.
  virtual std::int64_t NowMs() = 0;
  virtual void SleepMs(int ms) = 0;
  // Raw mode on (keys one by one, no echo) or back to the settings found at
  // start. Ctrl+C and Ctrl+Z stay signals in raw mode unless SetSignalKeys
  // turned them into keys.
  virtual void SetRaw(bool raw) = 0;
  // The terminal window's size in cells; false when it cannot be known.
  virtual bool Size(int& cols, int& rows) {
    (void)cols;
    (void)rows;
    return false;
  }
  // Processed input: on, Ctrl+C interrupts and Ctrl+Z suspends the program;
  // off, both arrive as keys (3 and 26).
  virtual void SetSignalKeys(bool on) { (void)on; }
};

// What the terminal offers, by its terminfo entry. The defaults are those of
// xterm and its kind.
struct TerminalCaps {
  std::string enterScreen = "\x1b[?1049h";  // the alternate screen (may be empty)
  std::string leaveScreen = "\x1b[?1049l";
  std::string hideCursor = "\x1b[?25l";
  std::string showCursor = "\x1b[?25h";
  // The cursor shapes of DECSCUSR ("CSI n SP q"); without them a block
  // cursor is asked for with blockCursor (may be empty).
  bool cursorShapes = true;
  std::string blockCursor;
  // 16: bright colours by SGR 90-97 and 100-107. 8 (the Linux console and
  // other 8-colour terminals): bright foregrounds by bold, bright
  // backgrounds by their normal colour (SgrOf).
  int colours = 16;
};

// Sent when the terminal is taken (alternate screen, no auto-wrap,
// application keypad, SGR mouse reports of presses, releases and drags,
// bracketed paste) and when it is given back (all of it undone, colours
// reset, cursor shown).
inline constexpr std::string_view kTakeSequence =
    "\x1b[?1049h\x1b[?7l\x1b=\x1b[?1000h\x1b[?1002h\x1b[?1006h\x1b[?2004h\x1b[0m\x1b[2J";
inline constexpr std::string_view kGiveBackSequence =
    "\x1b[?2004l\x1b[?1006l\x1b[?1002l\x1b[?1000l\x1b>\x1b[?7h\x1b[0m\x1b[0 q\x1b[?25h\x1b[?1049l";

class Terminal {
 public:
  static constexpr std::size_t kMaxQueued = 1024;

  explicit Terminal(TerminalIo& io);
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  TerminalIo& Io() { return io_; }

  // What the terminal can do and which character set it speaks; set before
  // Start (the defaults: xterm, UTF-8).
  void SetCaps(const TerminalCaps& caps) { caps_ = caps; }
  const TerminalCaps& Caps() const { return caps_; }
  void SetCharset(const TerminalCharset& charset);
  const TerminalCharset& Charset() const { return charset_; }
  // The bytes that take the terminal (alternate screen, no auto-wrap,
  // application keypad, mouse reports, bracketed paste) and that give it back; the tty layer
  // keeps copies for its signal handlers.
  std::string TakeSequence() const;
  std::string GiveBackSequence() const;

  // --- Lifecycle -----------------------------------------------------------
  // Raw mode on, the take sequence sent, the next Flush repaints all.
  void Start();
  // The give-back sequence sent and the terminal settings of the start put
  // back (for a child program, or at the end). Harmless when not started.
  void Suspend();
  // After Suspend: raw mode and the take sequence again, and a full repaint.
  void Resume();
  bool Started() const { return started_; }

  // --- The console buffer --------------------------------------------------
  // All 80 x 25 cells, row by row; index = row * 80 + column (0-based).
  std::span<Cell, kConsoleCells> Cells() { return cells_; }
  std::span<const Cell, kConsoleCells> Cells() const { return cells_; }
  Cell CellAt(int col, int row) const;
  // Cells outside the console are ignored.
  void SetCell(int col, int row, Cell c);
  // Copies cells into the buffer from cell index `index` on, cut at the last
  // cell; ReadCells copies out the same way (cells past the end are left).
  void WriteCells(int index, std::span<const Cell> cells);
  void ReadCells(int index, std::span<Cell> cells) const;

  // Cursor: 0-based position (kept inside the console), visibility, and size
  // in percent of the cell (below 50 an underline, otherwise a block).
  void SetCursor(int col, int row);
  int CursorCol() const { return cursorCol_; }
  int CursorRow() const { return cursorRow_; }
  void SetCursorVisible(bool visible) { cursorVisible_ = visible; }
  bool CursorVisible() const { return cursorVisible_; }
  void SetCursorSize(int percent);
  int CursorSize() const { return cursorSize_; }

  // Brings the terminal up to date with the buffer and the cursor.
  void Flush();
  // The next Flush repaints every cell and sends the cursor's shape and
  // visibility again (the terminal may have been reset meanwhile).
  void Invalidate() {
    shownValid_ = false;
    shownCursorVisible_ = -1;
    shownCursorShape_ = -1;
  }
  // The terminal window is smaller than the console (as last measured: at
  // Start, Resume and after each size change); the notice is shown.
  bool TooSmall() const { return tooSmall_; }
  // Measures the terminal window again (the tty layer does it on a size change).
  void MeasureSize();

  // The terminal's bell (BEL: a command, not cell content).
  void Bell();
  // The terminal's window title (OSC 2); code page 852 text, shown through
  // the glyph table.
  void SetTitle(std::string_view text852);
  // Puts code page 852 text on the terminal's clipboard (OSC 52).
  void SetClipboard(std::string_view text852);

  // --- Input ---------------------------------------------------------------
  // Reads and decodes what the terminal has sent, without waiting; also runs
  // the decoder's timeouts and repaints after a size change. True when the
  // queue holds an event.
  bool Poll();
  // Waits at most timeoutMs (negative: without limit) until at least one new
  // event has been queued. True when one was.
  bool WaitInput(int timeoutMs);

  const std::deque<InputEvent>& Events() const { return events_; }
  bool HasKey() const;
  bool HasMouse() const;
  // The oldest key (mouse) event, taken out of the queue.
  std::optional<KeyEvent> TakeKey();
  std::optional<MouseEvent> TakeMouse();
  // The oldest key or paste event, taken out of the queue.
  std::optional<InputEvent> TakeTyped();
  // Adds a key event at the end of the queue (keys handed back by a reader).
  void PushKey(const KeyEvent& key);
  // Drops every queued key and paste (mouse) event.
  void DropKeys();
  void DropMice();
  // With mouse input off, mouse reports are read and dropped, never queued.
  void SetMouseInput(bool on);
  bool MouseInput() const { return mouseInput_; }
  // Processed input (see TerminalIo::SetSignalKeys); on at first.
  void SetSignalKeys(bool on);
  bool SignalKeys() const { return signalKeys_; }

 private:
  void Queue(const std::vector<InputEvent>& evs);
  void AfterRead();
  // Measures again after the terminal reported a size change; true when it
  // did. Keys and mouse actions typed while the notice shows are dropped.
  bool TakeSizeChange();
  void DropTypedWhileSmall();
  void ShowSizeNotice(int cols, int rows);
  void AppendText(std::string& out, std::uint8_t byte) const { out += charset_.out[byte]; }

  TerminalIo& io_;
  InputDecoder decoder_;
  std::deque<InputEvent> events_;
  std::vector<InputEvent> scratch_;
  std::string inBuf_;

  std::array<Cell, kConsoleCells> cells_{};
  std::array<Cell, kConsoleCells> shown_{};
  bool shownValid_ = false;
  int cursorCol_ = 0, cursorRow_ = 0;
  bool cursorVisible_ = true;
  int cursorSize_ = 25;
  // What the terminal was last told about the cursor (-1: unknown).
  int shownCursorVisible_ = -1, shownCursorShape_ = -1;
  bool started_ = false;
  bool mouseInput_ = true;
  bool signalKeys_ = true;
  TerminalCaps caps_;
  TerminalCharset charset_ = Utf8Charset();
  bool tooSmall_ = false;
  int termCols_ = 0, termRows_ = 0;  // as last measured (0: unknown)
  std::string out_;
};

// The terminal of the program (set up by StartTerminal in tty.h, or by a test
// around a fake). Null when there is none.
Terminal* CurrentTerminal();
void SetCurrentTerminal(Terminal* t);

}  // namespace platform
