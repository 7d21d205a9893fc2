/*
 * Plays a timed script of typed bytes to a program and rebuilds the screen from the bytes the
 * program writes. Read delivers the input, and waiting in it moves the clock now_ instead of
 * taking real time. Write keeps the raw output and hands it to Emulate, which draws characters at
 * the cursor and passes complete CSI sequences to Sequence. Unknown sequences and stray control
 * bytes are added to faults_, and parsing goes on.
 */
#include "platform/terminal/fake_io.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/terminal/glyphs.h"

namespace platform {

FakeTerminalIo::FakeTerminalIo() { screen_.fill(MakeCell(' ', 7)); }

void FakeTerminalIo::TypeAt(std::int64_t ms, std::string_view bytes) {
  arrivals_.emplace(ms, std::string(bytes));
}

void FakeTerminalIo::Resize() { resize_ = true; }

bool FakeTerminalIo::TakeResize() {
  bool r = resize_;
  resize_ = false;
  return r;
}

void FakeTerminalIo::SetRaw(bool raw) {
  if (raw != raw_) ++rawChanges_;
  raw_ = raw;
}

// A pending resize makes it return false with no bytes taken, again and again until TakeResize
// clears the flag.
bool FakeTerminalIo::Read(std::string& in, int timeoutMs) {
  ++reads_;
  if (resize_) return false;
  if (!arrivals_.empty() && arrivals_.begin()->first <= now_ + std::max(timeoutMs, 0)) {
    if (timeoutMs >= 0 || arrivals_.begin()->first > now_) now_ = std::max(now_, arrivals_.begin()->first);
    idleWaits_ = 0;
    // Takes what is due at the new time and no more: with the clock at 1000000, arrivals at
    // 1000030 and 1000050 and a timeout of 100, the clock stops at 1000030 and the second stays
    // queued.
    while (!arrivals_.empty() && arrivals_.begin()->first <= now_) {
      in += arrivals_.begin()->second;
      arrivals_.erase(arrivals_.begin());
    }
    return true;
  }
  if (timeoutMs < 0) {
    if (arrivals_.empty()) {
      std::fprintf(stderr, "FakeTerminalIo: the program waits for input that the test never types\n");
      std::abort();
    }
    now_ = arrivals_.begin()->first;
    return Read(in, 0);
  }
  // Counts timed-out waits with nothing queued since the last delivery, so that even a loop
  // polling with timeout 0, which never moves the clock, ends.
  if (arrivals_.empty() && ++idleWaits_ > 100000) {
    std::fprintf(stderr, "FakeTerminalIo: the program keeps waiting for input that the test never types\n");
    std::abort();
  }
  now_ += timeoutMs;
  return false;
}

void FakeTerminalIo::Write(std::string_view bytes) {
  output_.append(bytes);
  Emulate(bytes);
}

std::string FakeTerminalIo::ScreenRow(int row) const {
  std::string s;
  for (int c = 0; c < kConsoleCols; ++c) s += static_cast<char>(CellChar(ScreenCell(c, row)));
  return s;
}

// parse_ still holds what an earlier write left unfinished. i stands at the start of the current
// item and a break leaves it there, so the erase at the end keeps an incomplete item, to be parsed
// again from its first byte.
void FakeTerminalIo::Emulate(std::string_view bytes) {
  parse_.append(bytes);
  std::size_t i = 0;
  while (i < parse_.size()) {
    auto b = static_cast<std::uint8_t>(parse_[i]);
    if (b == 0x1B) {
      if (i + 1 >= parse_.size()) break;
      char c1 = parse_[i + 1];
      if (c1 == '[') {
        std::size_t j = i + 2;
        while (j < parse_.size() && static_cast<std::uint8_t>(parse_[j]) >= 0x30 &&
               static_cast<std::uint8_t>(parse_[j]) <= 0x3F)
          ++j;
        char inter = 0;
        if (j < parse_.size() && parse_[j] == ' ') inter = parse_[j++];
        if (j >= parse_.size()) break;
        // j is past the intermediate by now, so that is taken off the length: in "ESC [ 2 SP q" j
        // is 4, and 4 - 2 - 1 leaves the one character "2".
        Sequence(std::string_view(parse_).substr(i + 2, j - (i + 2) - (inter ? 1 : 0)), inter, parse_[j]);
        i = j + 1;
      } else if (c1 == ']') {  // OSC ... ESC '\'
        std::size_t end = parse_.find("\x1b\\", i + 2);
        if (end == std::string::npos) break;
        std::string_view body = std::string_view(parse_).substr(i + 2, end - (i + 2));
        for (char c : body)
          if (static_cast<std::uint8_t>(c) < 0x20) faults_.push_back("control byte inside OSC");
        if (body.substr(0, 2) == "2;") title_ = std::string(body.substr(2));
        i = end + 2;
      } else if (c1 == '=' || c1 == '>') {
        modes_[-1] = c1 == '=';  // application keypad
        i += 2;
      } else {
        faults_.push_back(std::string("unknown escape ") + c1);
        i += 2;
      }
      continue;
    }
    if (b == 0x07) {
      ++bells_;
      ++i;
      continue;
    }
    if (b < 0x20 || b == 0x7F) {
      faults_.push_back("raw control byte " + std::to_string(b));
      ++i;
      continue;
    }
    std::size_t len = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : 4;
    if (i + len > parse_.size()) break;
    // The lead byte gives its low bits, each further byte six more: C3 A9 becomes 3 x 64 + 41 =
    // 233, 'é'.
    char32_t cp = len == 1 ? b : b & (len == 2 ? 0x1F : len == 3 ? 0x0F : 0x07);
    for (std::size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<std::uint8_t>(parse_[i + k]) & 0x3F);
    int glyph = GlyphByte(cp);
    if (glyph < 0) faults_.push_back("character without a glyph");
    screen_[static_cast<std::size_t>(row_ * kConsoleCols + col_)] =
        MakeCell(static_cast<std::uint8_t>(glyph < 0 ? '?' : glyph), attr_);
    if (col_ < kConsoleCols - 1) ++col_;  // no auto-wrap: the last column is written over
    i += len;
  }
  parse_.erase(0, i);
}

void FakeTerminalIo::Sequence(std::string_view params, char intermediate, char final) {
  bool priv = !params.empty() && params[0] == '?';
  if (priv) params.remove_prefix(1);
  // Starts with one 0, so ps[0] exists even without parameters and an empty one reads as 0.
  std::vector<int> ps{0};
  for (char c : params) {
    if (c == ';') ps.push_back(0);
    else if (c >= '0' && c <= '9') ps.back() = ps.back() * 10 + (c - '0');
  }
  if (intermediate == ' ' && final == 'q') {
    cursorShape_ = ps[0];
    return;
  }
  switch (final) {
    case 'H':
      // Positions are 1-based, 0 or none meaning 1, and are held inside the screen: "5;10" gives
      // row 4, column 9.
      row_ = std::clamp((ps[0] ? ps[0] : 1) - 1, 0, kConsoleRows - 1);
      col_ = std::clamp((ps.size() > 1 && ps[1] ? ps[1] : 1) - 1, 0, kConsoleCols - 1);
      return;
    case 't':
      if (ps.size() == 3 && ps[0] == 8) {
        requestedRows_ = ps[1];
        requestedCols_ = ps[2];
        return;
      }
      break;
    case 'J':
      if (ps[0] == 2) screen_.fill(MakeCell(' ', attr_));
      else faults_.push_back("unexpected erase");
      return;
    case 'm':
      // Codes act from left to right on attr_: "0;1;34;40" gives 7, then 15, then 9 (bright blue),
      // which the black background leaves at 9.
      for (int p : ps) {
        if (p == 0) {
          attr_ = 7;
          bold_ = false;
        } else if (p == 1) {  // bold: bright on 8-colour terminals
          bold_ = true;
          attr_ = static_cast<std::uint8_t>(attr_ | 8);
        } else if (p >= 30 && p <= 37) {
          attr_ = static_cast<std::uint8_t>((attr_ & 0xF0) | AnsiColour(p - 30) | (bold_ ? 8 : 0));
        }
        else if (p >= 90 && p <= 97) attr_ = static_cast<std::uint8_t>((attr_ & 0xF0) | 8 | AnsiColour(p - 90));
        else if (p >= 40 && p <= 47) attr_ = static_cast<std::uint8_t>((attr_ & 0x0F) | (AnsiColour(p - 40) << 4));
        else if (p >= 100 && p <= 107)
          attr_ = static_cast<std::uint8_t>((attr_ & 0x0F) | ((8 | AnsiColour(p - 100)) << 4));
        else faults_.push_back("unexpected colour " + std::to_string(p));
      }
      return;
    case 'h':
    case 'l':
      if (!priv) break;
      for (int p : ps) {
        modes_[p] = final == 'h';
        if (p == 25) cursorVisible_ = final == 'h';
      }
      return;
    default:
      break;
  }
  faults_.push_back(std::string("unknown sequence ") + final);
}

}  // namespace platform
