// Input events of the terminal: what the key and mouse readers take from the
// terminal's one event queue (see terminal.h).
//
// A text the terminal pastes (bracketed paste) is one event of its own, so that
// its characters never act as keys: a reader takes it in its place among the
// keys and handles it as a paste.
//
// Keys are described the way a PC keyboard reports them, so that both readers
// can keep the PC conventions: the character the key brings (code page 852, 0
// for none), the key's PC scan code (set 1: F1 is 59, Up 72, 'A' 30 ...), the
// modifiers held, and two flags of the PC keyboard: `keypad` for the keys of
// the numeric keypad, `enhanced` for the grey navigation keys and keypad Enter
// and '/'. A terminal reports no key releases; the one key-up event the queue
// ever holds is the release of Alt that ends an Alt + keypad digit entry.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// Modifier bits of key and mouse events.
inline constexpr std::uint8_t kModShift = 1;
inline constexpr std::uint8_t kModCtrl = 2;
inline constexpr std::uint8_t kModAlt = 4;

// PC scan codes of the keys the terminal reports without a character, and of
// the keys whose identity matters to the readers. Letters, digits and
// punctuation carry the scan code of their key on a US layout.
namespace scan {
inline constexpr std::uint8_t kEsc = 1;
inline constexpr std::uint8_t kDigit1 = 2;   // digits 1..9, 0 are 2..11
inline constexpr std::uint8_t kMinus = 12;
inline constexpr std::uint8_t kEquals = 13;
inline constexpr std::uint8_t kBackspace = 14;
inline constexpr std::uint8_t kTab = 15;
inline constexpr std::uint8_t kEnter = 28;
inline constexpr std::uint8_t kCtrl = 29;
inline constexpr std::uint8_t kSlash = 53;   // also keypad '/'
inline constexpr std::uint8_t kKeypadStar = 55;
inline constexpr std::uint8_t kAlt = 56;
inline constexpr std::uint8_t kSpace = 57;
inline constexpr std::uint8_t kF1 = 59;      // F1..F10 are 59..68
inline constexpr std::uint8_t kF10 = 68;
inline constexpr std::uint8_t kHome = 71;
inline constexpr std::uint8_t kUp = 72;
inline constexpr std::uint8_t kPgUp = 73;
inline constexpr std::uint8_t kKeypadMinus = 74;
inline constexpr std::uint8_t kLeft = 75;
inline constexpr std::uint8_t kKeypad5 = 76;
inline constexpr std::uint8_t kRight = 77;
inline constexpr std::uint8_t kKeypadPlus = 78;
inline constexpr std::uint8_t kEnd = 79;
inline constexpr std::uint8_t kDown = 80;
inline constexpr std::uint8_t kPgDn = 81;
inline constexpr std::uint8_t kIns = 82;
inline constexpr std::uint8_t kDel = 83;
inline constexpr std::uint8_t kF11 = 87;
inline constexpr std::uint8_t kF12 = 88;
}  // namespace scan

// One key press (down = true) or the Alt release described above.
//   plain 'a'        ch 'a'  scan 30  mods 0
//   'A'              ch 'A'  scan 30  mods Shift
//   Ctrl+A           ch 1    scan 30  mods Ctrl
//   Alt+A (ESC a)    ch 'a'  scan 30  mods Alt
//   'ő' (UTF-8)      ch 0x8B scan 0   mods 0
//   F1               ch 0    scan 59
//   Ctrl+Home        ch 0    scan 71  mods Ctrl, enhanced
//   Enter            ch 13   scan 28;  Backspace (DEL or ^H) ch 8 scan 14
//   Tab              ch 9    scan 15;  Shift+Tab ch 9 scan 15 mods Shift
//   Esc              ch 27   scan 1
//   keypad 1         ch '1'  scan 79  keypad
struct KeyEvent {
  std::uint8_t ch = 0;
  std::uint8_t scan = 0;
  std::uint8_t mods = 0;
  bool keypad = false;
  bool enhanced = false;
  bool down = true;

  friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

// Mouse actions; `buttons` is the set of buttons held after the event
// (1 left, 2 right, 4 middle), x and y the 0-based cell.
inline constexpr std::uint8_t kMousePress = 1;
inline constexpr std::uint8_t kMouseRelease = 2;
inline constexpr std::uint8_t kMouseMove = 4;
inline constexpr std::uint8_t kMouseWheel = 8;  // wheel: -1 up, +1 down

struct MouseEvent {
  std::uint16_t x = 0;
  std::uint16_t y = 0;
  std::uint8_t buttons = 0;
  std::uint8_t action = 0;
  std::uint8_t mods = 0;
  std::int8_t wheel = 0;

  friend bool operator==(const MouseEvent&, const MouseEvent&) = default;
};

// A text the terminal pasted, in code page 852 as typed text is (characters
// the code page lacks dropped); control characters (line breaks, tabs, Esc)
// are kept as characters of the text, never keys. `whole` is false when part
// of the text was lost: cut at the decoder's size limit, or a character the
// code page lacks dropped.
struct PasteEvent {
  std::string text;
  bool whole = true;

  friend bool operator==(const PasteEvent&, const PasteEvent&) = default;
};

struct InputEvent {
  enum class Kind : std::uint8_t { Key, Mouse, Paste };
  Kind kind = Kind::Key;
  KeyEvent key;
  MouseEvent mouse;
  PasteEvent paste;
};

// The Alt + numeric keypad entry of a character by its decimal code: keypad
// digits typed with Alt add up (value x 10 + digit); the release of Alt ends
// the entry and gives the value's low byte as the character, unless it is 0
// (a 0 would pass for the lead of an extended key). Both readers of the
// queue (the console text layer and the key and mouse layer) keep one.
class AltNumericEntry {
 public:
  enum class Step {
    Other,      // not part of an entry: the key is the reader's own
    Collected,  // a digit was added, or Alt let go without a character
    Done,       // Alt let go: ch is the character
  };
  Step Feed(const KeyEvent& k, std::uint8_t& ch) {
    if (!k.down) {
      if (k.scan != scan::kAlt || !collecting_) return Step::Collected;
      std::uint32_t v = value_;
      *this = {};
      ch = static_cast<std::uint8_t>(v & 0xFF);
      return ch != 0 ? Step::Done : Step::Collected;
    }
    if ((k.mods & kModAlt) && k.keypad && k.ch >= '0' && k.ch <= '9') {
      collecting_ = true;
      value_ = value_ * 10 + static_cast<std::uint32_t>(k.ch - '0');
      return Step::Collected;
    }
    return Step::Other;
  }

 private:
  bool collecting_ = false;
  std::uint32_t value_ = 0;
};

}  // namespace platform
