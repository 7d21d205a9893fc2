// Turns the bytes a terminal sends into key and mouse events (events.h).
//
// Understood: UTF-8 text (converted to code page 852; characters the code page
// lacks are dropped), control bytes (Ctrl+letter, Tab, Enter, DEL and ^H as
// Backspace, NUL as Ctrl+@), the CSI and SS3 key sequences of xterm, tmux, rxvt
// and the Linux console with their modifier parameters ("ESC [1;5A" is
// Ctrl+Up), application-keypad keys ("ESC O q" is keypad 1), modifyOtherKeys
// and CSI-u forms, ESC + key as Alt + key, and mouse reports in both the SGR
// (1006) form and the older "ESC [ M b x y" form.
// Unknown sequences are consumed and dropped. A key reported with Ctrl brings
// the character the PC keyboard gives it (Ctrl+A 1, Ctrl+[ 27) or none: Tab,
// digits, other punctuation and the keypad keys with Ctrl have no character,
// so the readers see them as extended keys (Ctrl+Tab, Ctrl+keypad '*').
//
// A lone ESC is a key of its own only when nothing follows it within
// kEscTimeoutMs; a sequence cut short that long is given up the same way (its
// ESC becomes Esc, the rest is read as typed text). A terminal reports no key
// releases, so an Alt + keypad digit entry ends, with the synthetic Alt
// release, at the next other key or after kAltKeypadIdleMs without input.
//
// Bracketed paste: what the terminal sends between "ESC [200~" and "ESC [201~"
// is one paste event (events.h), its bytes decoded as typed text is, its
// control bytes kept as characters of the text; nothing in it is a key. At
// most kMaxPasteBytes of it are kept (the rest is read and dropped, and the
// event says the text is not whole). When the end mark does not come within
// kPasteIdleMs of the last byte, the paste ends with what came and what
// follows is read as keys again.
// Times are milliseconds of a monotonic clock supplied by the caller.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/events.h"

namespace platform {

class InputDecoder {
 public:
  static constexpr int kEscTimeoutMs = 100;
  static constexpr int kAltKeypadIdleMs = 1000;
  static constexpr int kPasteIdleMs = 1000;
  static constexpr std::size_t kMaxPasteBytes = 16384;

  // Decodes bytes that arrived at nowMs; complete events are appended to out.
  void Feed(std::string_view bytes, std::int64_t nowMs, std::vector<InputEvent>& out);

  // Gives up what has timed out by nowMs (see above).
  void Expire(std::int64_t nowMs, std::vector<InputEvent>& out);

  // The clock time at which Expire has work, or -1 when nothing waits.
  std::int64_t Deadline() const;

  // Typed bytes 128..255 of a single-byte terminal set (charset.h): the 852
  // byte of each (index byte - 128), -1 for none. Null: the terminal types
  // UTF-8. The table must outlive the decoder's use of it.
  void SetSingleByteInput(const std::array<std::int16_t, 128>* table) { singleByte_ = table; }

  // Mouse buttons held according to the reports seen so far.
  std::uint8_t MouseButtons() const { return mouseButtons_; }

 private:
  enum class Step { Done, Incomplete };
  void Parse(bool final, std::int64_t nowMs, std::vector<InputEvent>& out);
  Step ParseOne(std::string_view s, bool final, std::size_t& used, std::vector<InputEvent>& got);
  // The event of a mouse report: button code b (xterm's encoding), 1-based
  // cell, and whether the report is a release (SGR 'm').
  InputEvent MouseReport(long b, long x1, long y1, bool release);
  void Emit(const InputEvent& ev, std::int64_t nowMs, std::vector<InputEvent>& out);
  // Inside a paste: takes the pasted bytes from pending_ at pos on; true when
  // the end mark came (the paste event is out), false when all was taken
  // but a tail that may begin the end mark.
  bool TakePasted(std::size_t& pos, std::int64_t nowMs, std::vector<InputEvent>& out);
  void AddPasted(std::string_view bytes);
  void EndPaste(std::int64_t nowMs, std::vector<InputEvent>& out);

  std::string pending_;
  std::int64_t pendingSince_ = 0;
  bool altKeypad_ = false;
  std::int64_t altKeypadLast_ = 0;
  std::uint8_t mouseButtons_ = 0;
  bool pasting_ = false;  // between the start and the end mark of a paste
  std::string pasted_;    // the paste's bytes so far (at most kMaxPasteBytes)
  bool pasteCut_ = false; // bytes past the limit were dropped
  std::int64_t pasteLast_ = 0;
  const std::array<std::int16_t, 128>* singleByte_ = nullptr;
};

// The key event of one byte typed alone (ASCII or control), as listed in
// events.h. Bytes above 127 give a character with scan code 0.
KeyEvent KeyOfByte(std::uint8_t b);

}  // namespace platform
