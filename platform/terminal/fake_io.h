// A terminal for tests: typed bytes in, cells out, and a clock that moves only
// when the program waits or sleeps.
//
// Input: Type queues bytes that are there at once, TypeAt bytes that arrive at
// a later clock time (a sequence split over two arrivals, a key after a
// pause). A wait for input jumps the clock to the next arrival or to the end of
// the wait. A program that waits without limit when nothing more will ever
// come is a test error: the fake stops the test with a message instead of
// hanging.
//
// Output: the bytes written are kept, and a small emulator of exactly the
// sequences Terminal sends (cursor position, colours, erase, cursor show, hide
// and shape, OSC strings, BEL) reads them back into an 80 x 25 screen of
// cells, so tests compare what the terminal would show. Any other control
// byte in the output is recorded as a fault.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/terminal.h"

namespace platform {

class FakeTerminalIo final : public TerminalIo {
 public:
  FakeTerminalIo();

  // --- Input and clock ---
  void Type(std::string_view bytes) { TypeAt(now_, bytes); }
  void TypeAt(std::int64_t ms, std::string_view bytes);
  void Resize();  // a size change, seen at the next read
  // The window's size as the terminal reports it (80 x 25 at first); a
  // change is seen at the next read, as Resize.
  void SetSize(int cols, int rows) {
    cols_ = cols;
    rows_ = rows;
    Resize();
  }
  // Calls of Read: how often the program woke up to look for input.
  long Reads() const { return reads_; }
  void Advance(std::int64_t ms) { now_ += ms; }

  // --- Output ---
  const std::string& Output() const { return output_; }
  void ClearOutput() { output_.clear(); }
  bool Raw() const { return raw_; }
  int RawChanges() const { return rawChanges_; }
  int Bells() const { return bells_; }
  const std::string& Title() const { return title_; }  // as sent (UTF-8)
  // The emulated screen.
  Cell ScreenCell(int col, int row) const { return screen_[static_cast<std::size_t>(row * kConsoleCols + col)]; }
  // The characters of a row as code page 852 bytes (trailing blanks kept).
  std::string ScreenRow(int row) const;
  int ScreenCursorCol() const { return col_; }
  int ScreenCursorRow() const { return row_; }
  bool ScreenCursorVisible() const { return cursorVisible_; }
  int ScreenCursorShape() const { return cursorShape_; }
  // The last window-size request ("CSI 8 ; rows ; cols t"), 0 x 0 when none.
  int RequestedCols() const { return requestedCols_; }
  int RequestedRows() const { return requestedRows_; }
  bool SignalKeys() const { return signalKeys_; }
  bool AlternateScreen() const { return modes_.count(1049) && modes_.at(1049); }
  bool ModeOn(int privateMode) const { return modes_.count(privateMode) && modes_.at(privateMode); }
  // Problems found in the output (raw control bytes, unknown sequences).
  const std::vector<std::string>& Faults() const { return faults_; }

  // --- TerminalIo ---
  void Write(std::string_view bytes) override;
  bool Read(std::string& in, int timeoutMs) override;
  bool TakeResize() override;
  std::int64_t NowMs() override { return now_; }
  void SleepMs(int ms) override { now_ += ms; }
  void SetRaw(bool raw) override;
  bool Size(int& cols, int& rows) override {
    cols = cols_;
    rows = rows_;
    return true;
  }
  void SetSignalKeys(bool on) override { signalKeys_ = on; }

 private:
  void Emulate(std::string_view bytes);
  void Sequence(std::string_view params, char intermediate, char final);

  std::int64_t now_ = 1000000;
  std::multimap<std::int64_t, std::string> arrivals_;
  bool resize_ = false;
  long idleWaits_ = 0;
  long reads_ = 0;
  int cols_ = kConsoleCols, rows_ = kConsoleRows;
  int requestedCols_ = 0, requestedRows_ = 0;
  bool signalKeys_ = true;

  std::string output_;
  std::string parse_;  // an unfinished sequence or UTF-8 character
  bool raw_ = false;
  int rawChanges_ = 0;
  int bells_ = 0;
  std::string title_;
  std::array<Cell, kConsoleCells> screen_{};
  int col_ = 0, row_ = 0;
  std::uint8_t attr_ = 7;
  bool bold_ = false;
  bool cursorVisible_ = true;
  int cursorShape_ = 0;
  std::map<int, bool> modes_;
  std::vector<std::string> faults_;
};

}  // namespace platform
