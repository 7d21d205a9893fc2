#include "platform/terminal/input_decoder.h"

#include <array>

#include "platform/terminal/glyphs.h"

namespace platform {
namespace {

// PC scan codes of the ASCII characters on a US layout (0: none).
constexpr std::array<std::uint8_t, 128> kAsciiScan = [] {
  std::array<std::uint8_t, 128> t{};
  auto row = [&t](const char* keys, std::uint8_t first) {
    for (std::uint8_t i = 0; keys[i] != 0; ++i) t[static_cast<unsigned char>(keys[i])] = first + i;
  };
  row("1234567890-=", 2);
  row("!@#$%^&*()_+", 2);
  row("qwertyuiop[]", 16);
  row("QWERTYUIOP{}", 16);
  row("asdfghjkl;'`", 30);
  row("ASDFGHJKL:\"~", 30);
  row("zxcvbnm,./", 44);
  row("ZXCVBNM<>?", 44);
  t['\\'] = 43;
  t['|'] = 43;
  t[' '] = scan::kSpace;
  return t;
}();

KeyEvent Key(std::uint8_t ch, std::uint8_t sc, std::uint8_t mods = 0, bool enhanced = false, bool keypad = false) {
  KeyEvent k;
  k.ch = ch;
  k.scan = sc;
  k.mods = mods;
  k.enhanced = enhanced;
  k.keypad = keypad;
  return k;
}

InputEvent KeyInput(const KeyEvent& k) {
  InputEvent ev;
  ev.kind = InputEvent::Kind::Key;
  ev.key = k;
  return ev;
}

// xterm's modifier parameter: 1 + (1 Shift, 2 Alt, 4 Ctrl, 8 Meta).
std::uint8_t ModsOfParam(int p) {
  if (p < 2) return 0;
  int bits = p - 1;
  std::uint8_t m = 0;
  if (bits & 1) m |= kModShift;
  if (bits & 2) m |= kModAlt;
  if (bits & 4) m |= kModCtrl;
  if (bits & 8) m |= kModAlt;
  return m;
}

// A key named by the final byte of a CSI or SS3 sequence (cursor keys,
// F1..F4, the keypad 5); scan 0 when the final names none of them.
KeyEvent KeyOfFinal(char f) {
  switch (f) {
    case 'A': return Key(0, scan::kUp, 0, true);
    case 'B': return Key(0, scan::kDown, 0, true);
    case 'C': return Key(0, scan::kRight, 0, true);
    case 'D': return Key(0, scan::kLeft, 0, true);
    case 'H': return Key(0, scan::kHome, 0, true);
    case 'F': return Key(0, scan::kEnd, 0, true);
    case 'E': case 'G': return Key(0, scan::kKeypad5, 0, false, true);
    case 'P': return Key(0, scan::kF1);
    case 'Q': return Key(0, scan::kF1 + 1);
    case 'R': return Key(0, scan::kF1 + 2);
    case 'S': return Key(0, scan::kF1 + 3);
    default: return Key(0, 0);
  }
}

// Keys of the "CSI n ~" form.
KeyEvent KeyOfTilde(int n) {
  switch (n) {
    case 1: case 7: return Key(0, scan::kHome, 0, true);
    case 2: return Key(0, scan::kIns, 0, true);
    case 3: return Key(0, scan::kDel, 0, true);
    case 4: case 8: return Key(0, scan::kEnd, 0, true);
    case 5: return Key(0, scan::kPgUp, 0, true);
    case 6: return Key(0, scan::kPgDn, 0, true);
    case 11: case 12: case 13: case 14: case 15:
      return Key(0, static_cast<std::uint8_t>(scan::kF1 + n - 11));
    case 17: case 18: case 19: case 20: case 21:
      return Key(0, static_cast<std::uint8_t>(scan::kF1 + 5 + n - 17));
    case 23: return Key(0, scan::kF11);
    case 24: return Key(0, scan::kF12);
    default: return Key(0, 0);
  }
}

// Keys of the application keypad (SS3 final byte).
KeyEvent KeyOfKeypad(char f) {
  static constexpr std::uint8_t kDigitScan[10] = {82, 79, 80, 81, 75, 76, 77, 71, 72, 73};
  if (f >= 'p' && f <= 'y') {
    int d = f - 'p';
    return Key(static_cast<std::uint8_t>('0' + d), kDigitScan[d], 0, false, true);
  }
  switch (f) {
    case 'j': return Key('*', scan::kKeypadStar, 0, false, true);
    case 'k': return Key('+', scan::kKeypadPlus, 0, false, true);
    case 'l': return Key(',', scan::kDel, 0, false, true);
    case 'm': return Key('-', scan::kKeypadMinus, 0, false, true);
    case 'n': return Key('.', scan::kDel, 0, false, true);
    case 'o': return Key('/', scan::kSlash, 0, true, true);
    case 'M': return Key(13, scan::kEnter, 0, true, true);
    case 'X': return Key('=', scan::kEquals, 0, false, true);
    default: return KeyOfFinal(f);
  }
}

// The character an ASCII key brings with Ctrl held, as the PC keyboard gives
// it: letters and [ \ ] their control codes, ^ and _ 30 and 31, Enter line
// feed, Esc, Backspace and Space themselves; every other key (Tab, digits,
// the other punctuation) none, so that it reads as an extended key (Ctrl+Tab
// #0 148, Ctrl+/ #0 149, Ctrl+1 #0 2).
std::uint8_t CtrlCharOf(long cp, std::uint8_t plain) {
  if ((cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= '_')) return static_cast<std::uint8_t>(cp & 0x1F);
  if (cp == '\r') return '\n';
  if (cp == 0x1B || cp == 0x08 || cp == 0x7F || cp == ' ' || cp == '\n') return plain;
  return 0;
}

// A character given by its code point with modifiers (modifyOtherKeys, CSI u).
KeyEvent KeyOfCodePoint(long cp, std::uint8_t mods) {
  KeyEvent k;
  if (cp >= 0 && cp < 128) {
    k = KeyOfByte(static_cast<std::uint8_t>(cp));
    if (mods & kModCtrl) k.ch = CtrlCharOf(cp, k.ch);
  } else {
    int b = Cp852ByteOf(static_cast<char32_t>(cp));
    if (b < 0) return Key(0, 0);
    k = Key(static_cast<std::uint8_t>(b), 0);
  }
  k.mods |= mods;
  return k;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Parameters of a CSI sequence: numbers separated by ';' (empty ones are 0).
std::vector<long> Params(std::string_view p) {
  std::vector<long> out{0};
  for (char c : p) {
    if (c == ';') {
      out.push_back(0);
    } else if (IsDigit(c)) {
      if (out.back() < 100000) out.back() = out.back() * 10 + (c - '0');
    }
  }
  return out;
}

long ParamAt(const std::vector<long>& ps, std::size_t i) { return i < ps.size() ? ps[i] : 0; }

// The marks around a bracketed paste.
constexpr std::string_view kPasteStart = "\x1b[200~";
constexpr std::string_view kPasteEnd = "\x1b[201~";

}  // namespace

KeyEvent KeyOfByte(std::uint8_t b) {
  switch (b) {
    case 0x00: return Key(0, 3, kModCtrl);  // Ctrl+@
    case 0x08: case 0x7F: return Key(8, scan::kBackspace);
    case 0x09: return Key(9, scan::kTab);
    case 0x0A: return Key(10, scan::kEnter, kModCtrl);
    case 0x0D: return Key(13, scan::kEnter);
    case 0x1B: return Key(27, scan::kEsc);
    case 0x1C: return Key(b, 43, kModCtrl);
    case 0x1D: return Key(b, 27, kModCtrl);
    case 0x1E: return Key(b, 7, kModCtrl);
    case 0x1F: return Key(b, 12, kModCtrl);
    default: break;
  }
  if (b < 0x20) return Key(b, kAsciiScan[static_cast<std::size_t>('a' + b - 1)], kModCtrl);
  if (b < 0x80) return Key(b, kAsciiScan[b], (b >= 'A' && b <= 'Z') ? kModShift : 0);
  return Key(b, 0);
}

void InputDecoder::Feed(std::string_view bytes, std::int64_t nowMs, std::vector<InputEvent>& out) {
  pending_.append(bytes);
  if (pasting_) pasteLast_ = nowMs;
  Parse(false, nowMs, out);
  if (!pending_.empty()) pendingSince_ = nowMs;
}

void InputDecoder::Expire(std::int64_t nowMs, std::vector<InputEvent>& out) {
  if (pasting_) {
    // The end mark never came: the paste is what came, a tail that looked
    // like the start of the end mark included.
    if (nowMs - pasteLast_ >= kPasteIdleMs) {
      AddPasted(pending_);
      pending_.clear();
      EndPaste(nowMs, out);
    }
  } else if (!pending_.empty() && nowMs - pendingSince_ >= kEscTimeoutMs) {
    Parse(true, nowMs, out);
  }
  if (altKeypad_ && nowMs - altKeypadLast_ >= kAltKeypadIdleMs) {
    KeyEvent up = Key(0, scan::kAlt);
    up.down = false;
    out.push_back(KeyInput(up));
    altKeypad_ = false;
  }
}

std::int64_t InputDecoder::Deadline() const {
  std::int64_t d = -1;
  if (pasting_) d = pasteLast_ + kPasteIdleMs;
  else if (!pending_.empty()) d = pendingSince_ + kEscTimeoutMs;
  if (altKeypad_) {
    std::int64_t a = altKeypadLast_ + kAltKeypadIdleMs;
    if (d < 0 || a < d) d = a;
  }
  return d;
}

void InputDecoder::Emit(const InputEvent& ev, std::int64_t nowMs, std::vector<InputEvent>& out) {
  if (ev.kind != InputEvent::Kind::Mouse) {
    // Any other key, and a paste, ends an Alt + keypad entry.
    const KeyEvent& k = ev.key;
    bool altDigit = ev.kind == InputEvent::Kind::Key && k.keypad && (k.mods & kModAlt) && k.ch >= '0' && k.ch <= '9';
    if (altKeypad_ && !altDigit) {
      KeyEvent up = Key(0, scan::kAlt);
      up.down = false;
      out.push_back(KeyInput(up));
      altKeypad_ = false;
    }
    if (altDigit) {
      altKeypad_ = true;
      altKeypadLast_ = nowMs;
    }
  }
  out.push_back(ev);
}

InputEvent InputDecoder::MouseReport(long b, long x1, long y1, bool release) {
  MouseEvent m;
  m.x = static_cast<std::uint16_t>(x1 > 0 ? x1 - 1 : 0);
  m.y = static_cast<std::uint16_t>(y1 > 0 ? y1 - 1 : 0);
  if (b & 4) m.mods |= kModShift;
  if (b & 8) m.mods |= kModAlt;
  if (b & 16) m.mods |= kModCtrl;
  static constexpr std::uint8_t kBit[4] = {1, 4, 2, 0};  // left, middle, right, none
  std::uint8_t bit = kBit[b & 3];
  if (b & 64) {
    m.action = kMouseWheel;
    m.wheel = (b & 1) ? 1 : -1;
  } else if (b & 32) {
    m.action = kMouseMove;
  } else if (!release && bit != 0) {
    m.action = kMousePress;
    mouseButtons_ |= bit;
  } else {
    // The older form's release names no button: all are up.
    m.action = kMouseRelease;
    mouseButtons_ = bit != 0 ? static_cast<std::uint8_t>(mouseButtons_ & ~bit) : 0;
  }
  m.buttons = mouseButtons_;
  InputEvent ev;
  ev.kind = InputEvent::Kind::Mouse;
  ev.mouse = m;
  return ev;
}

void InputDecoder::AddPasted(std::string_view bytes) {
  std::size_t room = kMaxPasteBytes - std::min(pasted_.size(), kMaxPasteBytes);
  if (bytes.size() > room) pasteCut_ = true;
  pasted_.append(bytes.substr(0, std::min(bytes.size(), room)));
}

// The pasted bytes become code page 852 text as typed bytes do (UTF-8 or the
// terminal's single-byte set); bytes below 128 stay themselves, control bytes
// included.
void InputDecoder::EndPaste(std::int64_t nowMs, std::vector<InputEvent>& out) {
  InputEvent ev;
  ev.kind = InputEvent::Kind::Paste;
  ev.paste.whole = !pasteCut_;
  std::string& text = ev.paste.text;
  std::string_view s = pasted_;
  for (std::size_t i = 0; i < s.size();) {
    auto b0 = static_cast<std::uint8_t>(s[i]);
    if (b0 < 0x80) {
      text += static_cast<char>(b0);
      ++i;
      continue;
    }
    int b = -1;
    if (singleByte_ != nullptr) {
      b = (*singleByte_)[static_cast<std::size_t>(b0 - 0x80)];
      ++i;
    } else {
      std::size_t len = (b0 & 0xE0) == 0xC0 ? 2 : (b0 & 0xF0) == 0xE0 ? 3 : (b0 & 0xF8) == 0xF0 ? 4 : 1;
      char32_t cp = b0 & (len == 2 ? 0x1F : len == 3 ? 0x0F : 0x07);
      std::size_t k = 1;
      for (; k < len && i + k < s.size() && (static_cast<std::uint8_t>(s[i + k]) & 0xC0) == 0x80; ++k)
        cp = (cp << 6) | (static_cast<std::uint8_t>(s[i + k]) & 0x3F);
      if (len > 1 && k == len) b = Cp852ByteOf(cp);
      i += k;
    }
    if (b >= 0x80) text += static_cast<char>(b);
    else ev.paste.whole = false;
  }
  pasting_ = false;
  pasteCut_ = false;
  std::string().swap(pasted_);
  Emit(ev, nowMs, out);
}

bool InputDecoder::TakePasted(std::size_t& pos, std::int64_t nowMs, std::vector<InputEvent>& out) {
  std::string_view rest = std::string_view(pending_).substr(pos);
  std::size_t end = rest.find(kPasteEnd);
  if (end != std::string_view::npos) {
    AddPasted(rest.substr(0, end));
    pos += end + kPasteEnd.size();
    EndPaste(nowMs, out);
    return true;
  }
  std::size_t keep = std::min(rest.size(), kPasteEnd.size() - 1);
  while (keep > 0 && !kPasteEnd.starts_with(rest.substr(rest.size() - keep))) --keep;
  AddPasted(rest.substr(0, rest.size() - keep));
  pos += rest.size() - keep;
  return false;
}

void InputDecoder::Parse(bool final, std::int64_t nowMs, std::vector<InputEvent>& out) {
  std::size_t pos = 0;
  std::vector<InputEvent> got;
  while (pos < pending_.size()) {
    if (pasting_) {
      if (!TakePasted(pos, nowMs, out)) break;
      continue;
    }
    if (std::string_view(pending_).substr(pos).starts_with(kPasteStart)) {
      pasting_ = true;
      pasteLast_ = nowMs;
      pos += kPasteStart.size();
      continue;
    }
    std::size_t used = 0;
    got.clear();
    Step st = ParseOne(std::string_view(pending_).substr(pos), final, used, got);
    if (st == Step::Incomplete) break;
    for (const InputEvent& ev : got) Emit(ev, nowMs, out);
    pos += used;
  }
  pending_.erase(0, pos);
}

InputDecoder::Step InputDecoder::ParseOne(std::string_view s, bool final, std::size_t& used,
                                          std::vector<InputEvent>& got) {
  auto b0 = static_cast<std::uint8_t>(s[0]);
  auto withAlt = [](KeyEvent k) {
    if (k.scan != 0) k.mods |= kModAlt;  // Alt + a letter the US layout lacks: the letter alone
    return k;
  };

  if (b0 == 0x1B) {
    if (s.size() == 1) {
      if (!final) return Step::Incomplete;
      got.push_back(KeyInput(KeyOfByte(0x1B)));
      used = 1;
      return Step::Done;
    }
    char c1 = s[1];
    if (c1 == '[' || c1 == 'O') {
      // CSI or SS3: parameter bytes, intermediates, one final byte.
      std::size_t i = 2;
      if (c1 == '[' && i < s.size() && s[i] == 'M') {
        // The older mouse report: ESC [ M, then the button code, column and
        // row, each as a byte 32 higher (row and column 1-based). Its three
        // bytes are never keys.
        if (s.size() < 6) {
          if (!final) return Step::Incomplete;
          used = s.size();
          return Step::Done;
        }
        used = 6;
        long b = static_cast<unsigned char>(s[3]) - 32L;
        long x = static_cast<unsigned char>(s[4]) - 32L;
        long y = static_cast<unsigned char>(s[5]) - 32L;
        if (b >= 0 && x >= 1 && y >= 1) got.push_back(MouseReport(b, x, y, (b & 3) == 3 && !(b & 64)));
        return Step::Done;
      }
      bool mouse = c1 == '[' && i < s.size() && s[i] == '<';
      bool linuxF = c1 == '[' && i < s.size() && s[i] == '[';
      if (mouse || linuxF) ++i;
      std::size_t paramStart = i;
      while (i < s.size() && i < 64) {
        auto c = static_cast<std::uint8_t>(s[i]);
        if (linuxF || (c >= 0x40 && c <= 0x7E)) break;
        if (c < 0x20 || c > 0x3F) break;  // not a parameter or intermediate byte
        ++i;
      }
      if (i >= s.size()) {
        if (!final) return Step::Incomplete;
        // Given up: ESC + '[' or 'O' alone is Alt + that key; longer ones restart.
        if (s.size() == 2) {
          got.push_back(KeyInput(withAlt(KeyOfByte(static_cast<std::uint8_t>(c1)))));
          used = 2;
        } else {
          got.push_back(KeyInput(KeyOfByte(0x1B)));
          used = 1;
        }
        return Step::Done;
      }
      auto fin = static_cast<std::uint8_t>(s[i]);
      used = i + 1;
      if (fin < 0x40 || fin > 0x7E) {  // malformed: drop what was read, keep the odd byte
        used = i;
        return Step::Done;
      }
      std::string_view params = s.substr(paramStart, i - paramStart);
      std::vector<long> ps = Params(params);
      char f = static_cast<char>(fin);
      if (linuxF) {  // Linux console F1..F5: ESC [ [ A..E
        if (f >= 'A' && f <= 'E') got.push_back(KeyInput(Key(0, static_cast<std::uint8_t>(scan::kF1 + (f - 'A')))));
        return Step::Done;
      }
      if (mouse) {
        if ((f != 'M' && f != 'm') || ps.size() < 3) return Step::Done;
        got.push_back(MouseReport(ps[0], ps[1], ps[2], f == 'm'));
        return Step::Done;
      }
      KeyEvent k;
      if (c1 == 'O') {
        k = KeyOfKeypad(f);
        if (k.scan == 0 && f >= 'a' && f <= 'd') {  // rxvt: Ctrl + cursor key
          k = KeyOfFinal(static_cast<char>(f - 'a' + 'A'));
          k.mods |= kModCtrl;
        }
        k.mods |= ModsOfParam(static_cast<int>(ParamAt(ps, 0)));
        // Keypad keys bring no character with Ctrl (keypad Enter stays Enter).
        if (k.keypad && (k.mods & kModCtrl) && k.scan != scan::kEnter) k.ch = 0;
      } else if (f == '~' || f == '^' || f == '$' || f == '@') {
        long n = ParamAt(ps, 0);
        if (n == 27 && ps.size() >= 3) {  // modifyOtherKeys: CSI 27 ; mods ; code ~
          k = KeyOfCodePoint(ps[2], ModsOfParam(static_cast<int>(ps[1])));
        } else {
          k = KeyOfTilde(static_cast<int>(n));
          k.mods |= ModsOfParam(static_cast<int>(ParamAt(ps, 1)));
        }
        if (f == '^') k.mods |= kModCtrl;
        if (f == '$') k.mods |= kModShift;
        if (f == '@') k.mods |= kModCtrl | kModShift;
      } else if (f == 'u') {
        k = KeyOfCodePoint(ParamAt(ps, 0), ModsOfParam(static_cast<int>(ParamAt(ps, 1))));
      } else if (f == 'Z') {
        k = Key(9, scan::kTab, kModShift);
        k.mods |= ModsOfParam(static_cast<int>(ParamAt(ps, 1)));
      } else if (f >= 'a' && f <= 'd') {  // rxvt: Shift + cursor key
        k = KeyOfFinal(static_cast<char>(f - 'a' + 'A'));
        k.mods |= kModShift;
      } else {
        k = KeyOfFinal(f);
        k.mods |= ModsOfParam(static_cast<int>(ParamAt(ps, 1)));
      }
      if (k.scan != 0 || k.ch != 0) got.push_back(KeyInput(k));
      return Step::Done;
    }
    // What follows the ESC, parsed on its own, with Alt added to its keys.
    auto altOfRest = [&]() {
      std::size_t inner = 0;
      std::vector<InputEvent> sub;
      Step st = ParseOne(s.substr(1), final, inner, sub);
      if (st == Step::Incomplete) return st;
      for (InputEvent& ev : sub) {
        if (ev.kind == InputEvent::Kind::Key) ev.key = withAlt(ev.key);
        got.push_back(ev);
      }
      used = 1 + inner;
      return Step::Done;
    };
    if (c1 == 0x1B) {
      // ESC ESC [ ... and ESC ESC O ... are Alt + a key sequence; any other
      // ESC ESC is an Esc followed by whatever the second ESC starts.
      if (s.size() == 2 && !final) return Step::Incomplete;
      if (s.size() >= 3 && (s[2] == '[' || s[2] == 'O')) {
        return altOfRest();
      }
      got.push_back(KeyInput(KeyOfByte(0x1B)));
      used = 1;
      return Step::Done;
    }
    // ESC + one typed key: Alt + that key.
    return altOfRest();
  }

  if (b0 < 0x80) {
    got.push_back(KeyInput(KeyOfByte(b0)));
    used = 1;
    return Step::Done;
  }

  if (singleByte_ != nullptr) {  // a byte of the terminal's own single-byte set
    used = 1;
    std::int16_t b = (*singleByte_)[static_cast<std::size_t>(b0 - 0x80)];
    if (b >= 0x80) got.push_back(KeyInput(Key(static_cast<std::uint8_t>(b), 0)));
    return Step::Done;
  }

  // UTF-8.
  std::size_t len = (b0 & 0xE0) == 0xC0 ? 2 : (b0 & 0xF0) == 0xE0 ? 3 : (b0 & 0xF8) == 0xF0 ? 4 : 0;
  if (len == 0) {  // a stray continuation or invalid lead byte
    used = 1;
    return Step::Done;
  }
  char32_t cp = b0 & (len == 2 ? 0x1F : len == 3 ? 0x0F : 0x07);
  for (std::size_t k = 1; k < len; ++k) {
    if (k >= s.size()) {
      if (!final) return Step::Incomplete;
      used = k;
      return Step::Done;
    }
    auto c = static_cast<std::uint8_t>(s[k]);
    if ((c & 0xC0) != 0x80) {
      used = k;
      return Step::Done;
    }
    cp = (cp << 6) | (c & 0x3F);
  }
  used = len;
  int b = Cp852ByteOf(cp);
  if (b >= 0x80) got.push_back(KeyInput(Key(static_cast<std::uint8_t>(b), 0)));
  return Step::Done;
}

}  // namespace platform
