#include "platform/terminal/terminal.h"

#include <algorithm>

#include "platform/cp852.h"
#include "platform/terminal/glyphs.h"

namespace platform {
namespace {

Terminal* gCurrent = nullptr;

void AppendCursorTo(std::string& out, int col, int row) {
  out += "\x1b[";
  out += std::to_string(row + 1);
  out += ';';
  out += std::to_string(col + 1);
  out += 'H';
}

std::string Base64(std::string_view in) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::size_t i = 0;
  for (; i + 2 < in.size(); i += 3) {
    unsigned v = (static_cast<unsigned char>(in[i]) << 16) | (static_cast<unsigned char>(in[i + 1]) << 8) |
                 static_cast<unsigned char>(in[i + 2]);
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  if (i + 1 == in.size()) {
    unsigned v = static_cast<unsigned char>(in[i]) << 16;
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += "==";
  } else if (i + 2 == in.size()) {
    unsigned v = (static_cast<unsigned char>(in[i]) << 16) | (static_cast<unsigned char>(in[i + 1]) << 8);
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += '=';
  }
  return out;
}

}  // namespace

Terminal* CurrentTerminal() { return gCurrent; }
void SetCurrentTerminal(Terminal* t) { gCurrent = t; }

Terminal::Terminal(TerminalIo& io) : io_(io) { cells_.fill(MakeCell(' ', 7)); }

void Terminal::SetCharset(const TerminalCharset& charset) {
  charset_ = charset;
  decoder_.SetSingleByteInput(charset_.utf8 ? nullptr : &charset_.in);
}

std::string Terminal::TakeSequence() const {
  return caps_.enterScreen + "\x1b[?7l\x1b=\x1b[?1000h\x1b[?1002h\x1b[?1006h\x1b[?2004h\x1b[0m\x1b[2J";
}

std::string Terminal::GiveBackSequence() const {
  std::string s = "\x1b[?2004l\x1b[?1006l\x1b[?1002l\x1b[?1000l\x1b>\x1b[?7h\x1b[0m";
  if (caps_.cursorShapes) s += "\x1b[0 q";
  s += caps_.showCursor;
  s += caps_.leaveScreen;
  return s;
}

void Terminal::Start() {
  if (started_) return;
  io_.SetRaw(true);
  io_.Write(TakeSequence());
  started_ = true;
  shownValid_ = false;
  shownCursorVisible_ = -1;
  shownCursorShape_ = -1;
  MeasureSize();
  // The console is 80 x 25: a smaller window is asked to grow (xterm's
  // window-size request; terminals that do not allow it ignore it).
  if (tooSmall_) io_.Write("\x1b[8;" + std::to_string(kConsoleRows) + ";" + std::to_string(kConsoleCols) + "t");
  Flush();
}

void Terminal::Suspend() {
  if (!started_) return;
  io_.Write(GiveBackSequence());
  io_.SetRaw(false);
  started_ = false;
}

void Terminal::MeasureSize() {
  int cols = 0, rows = 0;
  bool was = tooSmall_;
  if (io_.Size(cols, rows) && cols > 0 && rows > 0) {
    tooSmall_ = cols < kConsoleCols || rows < kConsoleRows;
    if (cols != termCols_ || rows != termRows_) Invalidate();
    termCols_ = cols;
    termRows_ = rows;
  } else {
    tooSmall_ = false;
  }
  if (was != tooSmall_) Invalidate();
}

void Terminal::SetSignalKeys(bool on) {
  signalKeys_ = on;
  io_.SetSignalKeys(on);
}

// A window too small for the console: a plain notice in its top left corner,
// cut to its width, and no cursor.
void Terminal::ShowSizeNotice(int cols, int rows) {
  static constexpr std::string_view kLines[] = {
      "Az ablak túl kicsi ehhez a programhoz."_852,
      "Kérem, nagyítsa legalább 80 oszlop x 25 sorosra!"_852,
  };
  std::string size = "(most " + std::to_string(cols) + " x " + std::to_string(rows) + ")";
  out_.clear();
  out_ += "\x1b[0m\x1b[2J";
  out_ += caps_.hideCursor;
  int row = 0;
  auto line = [&](std::string_view text) {
    if (row >= rows) return;
    AppendCursorTo(out_, 0, row++);
    for (std::size_t i = 0; i < text.size() && static_cast<int>(i) < cols; ++i)
      AppendText(out_, static_cast<std::uint8_t>(text[i]));
  };
  for (std::string_view l : kLines) line(l);
  line(size);
  io_.Write(out_);
  shownCursorVisible_ = 0;
}

void Terminal::Resume() { Start(); }

Cell Terminal::CellAt(int col, int row) const {
  if (col < 0 || col >= kConsoleCols || row < 0 || row >= kConsoleRows) return MakeCell(' ', 7);
  return cells_[static_cast<std::size_t>(row * kConsoleCols + col)];
}

void Terminal::SetCell(int col, int row, Cell c) {
  if (col < 0 || col >= kConsoleCols || row < 0 || row >= kConsoleRows) return;
  cells_[static_cast<std::size_t>(row * kConsoleCols + col)] = c;
}

void Terminal::WriteCells(int index, std::span<const Cell> cells) {
  if (index < 0 || index >= kConsoleCells) return;
  std::size_t n = std::min(cells.size(), static_cast<std::size_t>(kConsoleCells - index));
  std::copy_n(cells.begin(), n, cells_.begin() + index);
}

void Terminal::ReadCells(int index, std::span<Cell> cells) const {
  if (index < 0 || index >= kConsoleCells) return;
  std::size_t n = std::min(cells.size(), static_cast<std::size_t>(kConsoleCells - index));
  std::copy_n(cells_.begin() + index, n, cells.begin());
}

void Terminal::SetCursor(int col, int row) {
  cursorCol_ = std::clamp(col, 0, kConsoleCols - 1);
  cursorRow_ = std::clamp(row, 0, kConsoleRows - 1);
}

void Terminal::SetCursorSize(int percent) { cursorSize_ = std::clamp(percent, 1, 100); }

void Terminal::Flush() {
  if (!started_) return;
  // A busy program reads no input, so the size change is looked for here too:
  // a window shrunk during work gets the notice at the next drawing.
  TakeSizeChange();
  if (tooSmall_) {
    // Shown once for each size; the cells are painted again when it grows.
    if (shownValid_) return;
    ShowSizeNotice(termCols_, termRows_);
    shownValid_ = true;
    return;
  }
  out_.clear();
  bool all = !shownValid_;
  if (all) out_ += "\x1b[0m\x1b[2J";
  int attr = -1;
  int atCol = -1, atRow = -1;
  bool wrote = false;
  for (int row = 0; row < kConsoleRows; ++row) {
    for (int col = 0; col < kConsoleCols; ++col) {
      auto i = static_cast<std::size_t>(row * kConsoleCols + col);
      Cell c = cells_[i];
      if (!all && c == shown_[i]) continue;
      if (!wrote && shownCursorVisible_ != 0) out_ += caps_.hideCursor;  // no cursor flicker while drawing
      wrote = true;
      if (atRow != row || atCol != col) AppendCursorTo(out_, col, row);
      if (CellAttr(c) != attr) {
        attr = CellAttr(c);
        out_ += SgrOf(CellAttr(c), caps_.colours);
      }
      AppendText(out_, CellChar(c));
      atRow = row;
      atCol = col + 1 < kConsoleCols ? col + 1 : -1;  // at the right edge the position is not sure
      shown_[i] = c;
    }
  }
  shownValid_ = true;
  if (wrote) shownCursorVisible_ = 0;
  if (cursorVisible_) {
    int shape = cursorSize_ < 50 ? 3 : 1;  // blinking underline, blinking block
    bool newShape = shape != shownCursorShape_;
    if (newShape && caps_.cursorShapes) {
      out_ += "\x1b[";
      out_ += std::to_string(shape);
      out_ += " q";
    }
    shownCursorShape_ = shape;
    AppendCursorTo(out_, cursorCol_, cursorRow_);
    if (shownCursorVisible_ != 1 || (newShape && !caps_.cursorShapes)) {
      // Without shapes: the block cursor where the terminal has one.
      out_ += shape == 1 && !caps_.cursorShapes && !caps_.blockCursor.empty() ? caps_.blockCursor : caps_.showCursor;
    }
    shownCursorVisible_ = 1;
  } else if (shownCursorVisible_ != 0) {
    out_ += caps_.hideCursor;
    shownCursorVisible_ = 0;
  }
  io_.Write(out_);
}

void Terminal::Bell() {
  if (started_) io_.Write("\a");
}

void Terminal::SetTitle(std::string_view text852) {
  std::string s = "\x1b]2;";
  for (char c : text852) AppendText(s, static_cast<std::uint8_t>(c));
  s += "\x1b\\";
  io_.Write(s);
}

void Terminal::SetClipboard(std::string_view text852) {
  std::string utf8;
  for (char c : text852) AppendUtf8(utf8, kCp852ToUnicode[static_cast<unsigned char>(c)]);
  io_.Write("\x1b]52;c;" + Base64(utf8) + "\x1b\\");
}

void Terminal::Queue(const std::vector<InputEvent>& evs) {
  for (const InputEvent& ev : evs) {
    if (ev.kind == InputEvent::Kind::Mouse && !mouseInput_) continue;
    events_.push_back(ev);
    if (events_.size() > kMaxQueued) events_.pop_front();
  }
}

void Terminal::AfterRead() {
  std::int64_t now = io_.NowMs();
  scratch_.clear();
  if (!inBuf_.empty()) decoder_.Feed(inBuf_, now, scratch_);
  decoder_.Expire(now, scratch_);
  inBuf_.clear();
  // Typed while the notice hid the screen: the program never sees it.
  if (tooSmall_) scratch_.clear();
  Queue(scratch_);
  if (TakeSizeChange()) Flush();
}

bool Terminal::TakeSizeChange() {
  if (!io_.TakeResize()) return false;
  const bool wasSmall = tooSmall_;
  Invalidate();
  MeasureSize();
  if (!wasSmall && tooSmall_) {
    // From now on the notice hides the screen: keys not yet taken would act
    // on something the user cannot see.
    DropKeys();
    DropMice();
  } else if (wasSmall && !tooSmall_) {
    DropTypedWhileSmall();
  }
  return true;
}

void Terminal::DropTypedWhileSmall() {
  // What the terminal sent before it grew was typed at the notice: read
  // and decoded (so that no half sequence is left over), then dropped.
  std::vector<InputEvent> dropped;
  for (int reads = 0; reads < 64; ++reads) {
    std::string bytes;
    if (!io_.Read(bytes, 0) || bytes.empty()) break;
    decoder_.Feed(bytes, io_.NowMs(), dropped);
    dropped.clear();
  }
}

bool Terminal::Poll() {
  inBuf_.clear();
  io_.Read(inBuf_, 0);
  AfterRead();
  return !events_.empty();
}

bool Terminal::WaitInput(int timeoutMs) {
  std::int64_t start = io_.NowMs();
  for (;;) {
    std::int64_t now = io_.NowMs();
    std::int64_t wait = timeoutMs < 0 ? -1 : std::max<std::int64_t>(0, start + timeoutMs - now);
    std::int64_t due = decoder_.Deadline();
    if (due >= 0) {
      std::int64_t w = std::max<std::int64_t>(0, due - now);
      wait = wait < 0 ? w : std::min(wait, w);
    }
    inBuf_.clear();
    io_.Read(inBuf_, static_cast<int>(std::min<std::int64_t>(wait, 1 << 30)));
    AfterRead();
    if (!scratch_.empty()) return true;
    if (timeoutMs >= 0 && io_.NowMs() - start >= timeoutMs) return false;
  }
}

bool Terminal::HasKey() const {
  return std::any_of(events_.begin(), events_.end(),
                     [](const InputEvent& e) { return e.kind == InputEvent::Kind::Key; });
}

bool Terminal::HasMouse() const {
  return std::any_of(events_.begin(), events_.end(),
                     [](const InputEvent& e) { return e.kind == InputEvent::Kind::Mouse; });
}

std::optional<KeyEvent> Terminal::TakeKey() {
  for (auto it = events_.begin(); it != events_.end(); ++it) {
    if (it->kind == InputEvent::Kind::Key) {
      KeyEvent k = it->key;
      events_.erase(it);
      return k;
    }
  }
  return std::nullopt;
}

std::optional<MouseEvent> Terminal::TakeMouse() {
  for (auto it = events_.begin(); it != events_.end(); ++it) {
    if (it->kind == InputEvent::Kind::Mouse) {
      MouseEvent m = it->mouse;
      events_.erase(it);
      return m;
    }
  }
  return std::nullopt;
}

std::optional<InputEvent> Terminal::TakeTyped() {
  for (auto it = events_.begin(); it != events_.end(); ++it) {
    if (it->kind != InputEvent::Kind::Mouse) {
      InputEvent ev = std::move(*it);
      events_.erase(it);
      return ev;
    }
  }
  return std::nullopt;
}

void Terminal::PushKey(const KeyEvent& key) {
  InputEvent ev;
  ev.kind = InputEvent::Kind::Key;
  ev.key = key;
  Queue({ev});
}

void Terminal::DropKeys() {
  std::erase_if(events_, [](const InputEvent& e) { return e.kind != InputEvent::Kind::Mouse; });
}

void Terminal::SetMouseInput(bool on) {
  mouseInput_ = on;
  if (!on) DropMice();
}

void Terminal::DropMice() {
  std::erase_if(events_, [](const InputEvent& e) { return e.kind == InputEvent::Kind::Mouse; });
}

}  // namespace platform
