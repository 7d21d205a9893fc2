/*
 * Turns terminal key and mouse events into one-byte codes that ReadUiKey returns, 0 meaning
 * nothing to report. ReadUiKey serves the type-ahead first, then runs the mouse machine and the
 * active menu bar, and lets a key event and after it a copy request replace the mouse code. Keys
 * without a character pass through TranslateKey and the hot key table, which may use them up. The
 * mouse machine keeps its state in mm between reads, and WaitUiInput and MouseRepeatWait judge by
 * that same state. The remaining routines handle cursor, pointer and window state, timing and
 * tones.
 */
#include "screen/keys.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "screen/screen.h"
#include "screen/uistart.h"

// --- key translation ---------------------------------------------------------

namespace {

// PC scan codes of the keys the table knows.
constexpr std::uint8_t kScanF1 = 59, kScanF10 = 68, kScanHome = 71, kScanUp = 72, kScanPgUp = 73,
                       kScanLeft = 75, kScanRight = 77, kScanEnd = 79, kScanDown = 80,
                       kScanPgDn = 81, kScanIns = 82, kScanDel = 83, kScanTab = 15;

enum class Mod { None, Shift, Ctrl, Alt, Other };

Mod ModOf(const TKeyEvent& ev) {
  const int n = (ev.Shift ? 1 : 0) + (ev.Ctrl ? 1 : 0) + (ev.Alt ? 1 : 0);
  if (n == 0) return Mod::None;
  if (n > 1) return Mod::Other;
  return ev.Shift ? Mod::Shift : ev.Ctrl ? Mod::Ctrl : Mod::Alt;
}

}  // namespace

// Gives 0 for a key or modifier combination without a code, and for two or more modifiers
// together. The ranges computed from scan codes must stay apart: F1 (scan 59) gives 187 alone, 212
// with Shift, 222 with Ctrl and 132 with Alt.
std::uint8_t TranslateKey(const TKeyEvent& ev) {
  const Mod mod = ModOf(ev);
  if (mod == Mod::Other) return 0;
  const std::uint8_t s = ev.Scan;
  if (s >= kScanF1 && s <= kScanF10) {
    switch (mod) {
      case Mod::None: return static_cast<std::uint8_t>(s + 128);   // 187..196
      case Mod::Shift: return static_cast<std::uint8_t>(s + 153);  // 212..221
      case Mod::Ctrl: return static_cast<std::uint8_t>(s + 163);   // 222..231
      case Mod::Alt: return static_cast<std::uint8_t>(s + 73);     // 132..141
      default: return 0;
    }
  }
  switch (s) {
    case kScanHome: return mod == Mod::None ? kc::Home : mod == Mod::Ctrl ? kc::CtrlHome : 0;
    case kScanUp: return mod == Mod::None ? kc::Up : mod == Mod::Alt ? kc::AltUp : 0;
    case kScanPgUp: return mod == Mod::None ? kc::PgUp : 0;
    case kScanLeft: return mod == Mod::None ? kc::Left : mod == Mod::Ctrl ? kc::CtrlLeft : 0;
    case kScanRight: return mod == Mod::None ? kc::Right : mod == Mod::Ctrl ? kc::CtrlRight : 0;
    case kScanEnd: return mod == Mod::None ? kc::End : mod == Mod::Ctrl ? kc::CtrlEnd : 0;
    case kScanDown: return mod == Mod::None ? kc::Down : mod == Mod::Alt ? kc::AltDown : 0;
    case kScanPgDn: return mod == Mod::None ? kc::PgDn : mod == Mod::Ctrl ? kc::CtrlPgDn : 0;
    case kScanIns:
      return mod == Mod::None ? kc::Ins : mod == Mod::Shift ? kc::Paste : mod == Mod::Ctrl ? kc::Copy : 0;
    case kScanDel: return mod == Mod::None ? kc::Del : 0;
    case kScanTab: return mod == Mod::None ? 9 : mod == Mod::Shift ? kc::ShiftTab : 0;
    default: break;
  }
  // Alt+Q, scan 16, gives 144.
  if (mod == Mod::Alt && s >= 16 && s <= 50) return static_cast<std::uint8_t>(s + 128);  // 144..178
  // Alt+1 to Alt+5, scans 2 to 6. Scan 7 would give 255, the code ReadMouse uses for a released
  // right button.
  if (mod == Mod::Alt && s >= 2 && s <= 6) return static_cast<std::uint8_t>(s + 248);    // 250..254
  return 0;
}

// --- hot keys ---------------------------------------------------------------

namespace {

struct HotKey {
  std::function<void()> Action;
  std::uint8_t Tag = 0;
  // Set while Action runs, so that the same key read inside the action does not start it again.
  bool Busy = false;
};
// Indexed by the key code itself; entries 0 to 128 stay empty because RegisterHotKey refuses those
// codes.
std::array<HotKey, 256> hotKeys;

}  // namespace

void RegisterHotKey(std::uint8_t tag, std::uint8_t code, std::function<void()> action) {
  if (code <= 128) return;
  hotKeys[code].Action = std::move(action);
  hotKeys[code].Tag = tag;
}

void ClearHotKeys(std::uint8_t tag) {
  for (int c = 129; c <= 255; ++c) {
    if (hotKeys[static_cast<std::size_t>(c)].Tag == tag) hotKeys[static_cast<std::size_t>(c)] = HotKey{};
  }
}

void ClearAllHotKeys() {
  for (int c = 129; c <= 255; ++c) hotKeys[static_cast<std::size_t>(c)] = HotKey{};
}

// Sets code to 0 when the key is used up, so the caller passes nothing on. This also happens when
// the action is already running, and for the font size keys when the size is at its limit; only in
// that last case is the result false.
bool DispatchHotKey(std::uint8_t& code) {
  if (code > 128 && hotKeys[code].Action) {
    // The reference stays valid even if the action clears its entry, as the table is a fixed
    // array.
    HotKey& hk = hotKeys[code];
    code = 0;
    if (!hk.Busy) {
      hk.Busy = true;
      // A copy: the action may clear or replace its own entry while it runs.
      auto action = hk.Action;
      action();
      hk.Busy = false;
    }
    return true;
  }
  // Reached only when no hot key is registered for this code.
  if (code == kc::AltUp) {
    code = 0;
    if (FontApiAvailable && FontSize < MaxFontSize) {
      ++FontSize;
      ApplyFontSize(FontSize);
      return true;
    }
    return false;
  }
  if (code == kc::AltDown) {
    code = 0;
    if (FontApiAvailable && MinFontSize < FontSize) {
      --FontSize;
      ApplyFontSize(FontSize);
      return true;
    }
    return false;
  }
  return false;
}

// --- type-ahead and the keyboard layer -------------------------------------------

void PushKeyEvent(std::uint8_t code, std::uint8_t /*flags*/) {
  // The event has no scan code, so ReadUiKey takes a non-zero code as it stands, without
  // translation or hot key dispatch.
  TKeyEvent ev;
  ev.Char = code;
  PushBackKeyEvent(ev);
}

namespace {

std::optional<TTerminalPaste> lastPaste;        // of the code ReadUiKey returned last
std::optional<TTerminalPaste> typedAheadPaste;  // of a paste code put back into the type-ahead

}  // namespace

void SetTypeAhead(std::string_view keys) {
  // A pasted text put back earlier must not attach itself to a paste code among the new keys.
  typedAheadPaste.reset();
  TypeAheadKeys.assign(keys);
  // The keyboard layer holds one pushed-back event, so only the last key pushed here remains
  // there. ReadUiKey drops it once the type-ahead is used up, or that key would be read twice.
  for (std::size_t i = 0; i < keys.size() && i < 15; ++i)
    PushKeyEvent(static_cast<std::uint8_t>(keys[i]), 0);
}

void FlushKeyboard() {
  TKeyEvent ev;
  while (TakeKeyEvent(ev)) {
  }
  while (IsKeyWaiting()) WaitConsoleKey();
}

// --- the mouse state machine -------------------------------------------------------

namespace {

struct MouseMachine {
  // Stays after it was handled: ReadMouse works from it again when no new event has come, which is
  // how a held button keeps reporting.
  TMouseEvent Last;
  std::uint16_t HeldButton = 0;
  // Button of the last release, waiting for a second press; 0 when no double click can follow.
  std::uint16_t LastButton = 0;
  std::int64_t LastReleaseTime = 0;  // monotonic centiseconds
  // Code the release will report, 7 left or 255 right; 0 until the press has been reported as
  // still down.
  std::uint8_t HoldCode = 0;
  std::uint8_t DoubleClickCode = 0;
};
MouseMachine mm;

// The click window of a double click, in centiseconds.
constexpr std::int64_t kDoubleClickCs = 24;

// A left click read step by step gives 5 for the press, 1 on each read while it stays down, and 7
// for the release; the right button gives 6, 2 and 255.
std::uint8_t ReadMouse() {
  std::uint8_t code = 0;
  MouseHeld = false;
  TMouseEvent ev;
  if (TakeMouseEvent(ev)) {
    mm.Last = ev;
    if (ev.Action == kMouseRelease) mm.LastReleaseTime = Centiseconds();
  }
  MouseMoved = mm.Last.Action == kMouseMove;
  MouseX = static_cast<std::uint16_t>(mm.Last.X + 1);
  MouseY = static_cast<std::uint16_t>(mm.Last.Y + 1);
  const std::uint16_t buttons = mm.Last.Buttons;
  if (buttons == 1 || buttons == 2) {
    const bool left = buttons == 1;
    // HoldCode is tested too because a move clears HeldButton: a drag that began after a "still
    // down" report goes on as 1 instead of a new press.
    if (mm.HoldCode != 0 || mm.HeldButton != 0) {
      code = left ? 1 : 2;
      mm.HoldCode = left ? 7 : 255;
    } else {
      code = left ? 5 : 6;
    }
    MouseHeld = mm.HeldButton == buttons;
    ApplyCursorState(MouseHeld ? 0 : CursorState);
    mm.HeldButton = buttons;
    // With a release at 1000 centiseconds, a press of the same button read at 1020 counts as a
    // double click, one at 1024 does not. This read gives 0, the next one gives 5 because
    // LastButton is now cleared, and the release then gives 3, or 4 for the right button.
    if (mm.LastButton == buttons && std::llabs(Centiseconds() - mm.LastReleaseTime) < kDoubleClickCs &&
        !MouseEventWaiting()) {
      mm.LastButton = 0;
      mm.HeldButton = 0;
      MouseHeld = false;
      code = 0;
      mm.DoubleClickCode = left ? 3 : 4;
    }
  } else if (mm.HeldButton != 0) {
    MouseHeld = false;
    ApplyCursorState(CursorState);
    // A button released before its "still down" code was read has HoldCode 0, so its release
    // reports 0 unless a double click is pending.
    code = mm.DoubleClickCode != 0 ? mm.DoubleClickCode : mm.HoldCode;
    mm.HoldCode = 0;
    mm.DoubleClickCode = 0;
    mm.LastButton = mm.HeldButton;
    mm.HeldButton = 0;
  } else {
    mm.HoldCode = 0;
  }
  // A move cancels a pending double click, and with HeldButton cleared the release that ends a
  // drag reports 0.
  if (MouseMoved) {
    mm.DoubleClickCode = 0;
    mm.LastButton = 0;
    mm.HeldButton = 0;
    MouseHeld = mm.Last.Buttons == 1;
  }
  return code;
}

}  // namespace

void ResetMouseMachine() {
  mm = MouseMachine{};
  MouseHeld = false;
  MouseMoved = false;
  RepeatDelayPending = false;
  LastScrollCode = 0;
}

// Leaves the held button in place, so without a new event the next ReadMouse takes the release
// branch.
void ForgetMouseEvent() { mm.Last = TMouseEvent{}; }

// --- the readers ---------------------------------------------------------------------

const std::optional<TTerminalPaste>& LastTerminalPaste() { return lastPaste; }

void PushBackTerminalPaste() {
  // Must come before the assignment, since SetTypeAhead clears typedAheadPaste. The call has to
  // precede the next ReadUiKey, which clears lastPaste.
  SetTypeAhead(std::string(1, static_cast<char>(kc::Paste)));
  typedAheadPaste = lastPaste;
}

char ReadUiKey() {
  lastPaste.reset();
  // Lets the terminal be read even for callers that only poll, and keeps their loop from spinning.
  if (TypeAheadKeys.empty() && !KeyEventWaiting() && !MouseEventWaiting()) WaitForInput(1);
  if (!TypeAheadKeys.empty()) {
    const char c = TypeAheadKeys.front();
    TypeAheadKeys.erase(0, 1);
    if (TypeAheadKeys.empty()) DropPushedKeyEvent();
    if (static_cast<std::uint8_t>(c) == kc::Paste) lastPaste = std::exchange(typedAheadPaste, std::nullopt);
    return c;
  }
  std::uint8_t code = 0;
  if (MousePresent) code = ReadMouse();
  if (!KeyEventWaiting() && ActiveMenuBar != nullptr) {
    if (code == 1 || code == 5) {
      if (ActiveMenuBar->PressAt(MouseX, MouseY)) code = 0;
    } else if (code == 0) {
      // Asked on every read without a mouse code while no key waits; a hot key code it returns is
      // run at once.
      code = ActiveMenuBar->ReleaseAt(MouseX, MouseY);
      DispatchHotKey(code);
    }
  }
  TKeyEvent ev;
  if (TakeKeyEvent(ev)) {
    // A key ends the click in progress; if the button is still down, the next ReadMouse starts
    // again with a new press.
    mm.HeldButton = 0;
    mm.LastButton = 0;
    mm.DoubleClickCode = 0;
    mm.HoldCode = 0;
    code = ev.Char;
    if (code == 0) {
      code = TranslateKey(ev);
      DispatchHotKey(code);
    } else if (code == 22) {
      code = kc::Paste;
      lastPaste = std::move(ev.Pasted);
    }
  }
  if (CopyRequested) {
    code = kc::Copy;
    CopyRequested = false;
    // The code is no longer a paste, so no pasted text may go with it.
    lastPaste.reset();
  }
  return static_cast<char>(code);
}

void WaitUiInput() {
  if (!TypeAheadKeys.empty() || CopyRequested || KeyEventWaiting() || MouseEventWaiting()) return;
  // A press or release the machine has not reported yet is read without new
  // input (the second press of a double click reads as 0 first).
  if (MousePresent && mm.Last.Buttons != mm.HeldButton) return;
  // Right after a press the "still down" code follows without new input.
  if (MousePresent && mm.HeldButton != 0 && mm.HoldCode == 0) return;
  // With a button down it wakes at each tick so that the "still down" code repeats; otherwise it
  // sleeps until input comes.
  WaitForInput(MousePresent && mm.HeldButton != 0 ? kMouseTickMs : -1);
}

char WaitKey() {
  for (;;) {
    const char c = TopWindowGetKey ? TopWindowGetKey() : ReadUiKey();
    if (c != 0) return c;
    WaitUiInput();
  }
}

// --- mouse pointer and cursor ------------------------------------------------------

bool MouseDetected() { return MouseReportsOn(); }

void InitMouseState() {
  MousePresent = MouseDetected();
  MouseX = 1;
  MouseY = 1;
  ShowMouse();
}

void ShowMouse() {
  if (MousePresent) MouseVisible = true;
}

void HideMouse() {
  if (MousePresent && MouseVisible) MouseVisible = false;
}

// Changes only the stored position, which the next ReadMouse overwrites from the last mouse event.
void SetMousePosition(int x, int y) {
  if (!MousePresent) return;
  MouseX = static_cast<std::uint16_t>(x);
  MouseY = static_cast<std::uint16_t>(y);
}

void ShowCursor() {
  RawShowCursor();
  CursorState = 1;
}

void HideCursor() {
  RawHideCursor();
  CursorState = 0;
}

void HalfBlockCursor() {
  RawBlockCursor();
  CursorState = 2;
}

// Leaves CursorState alone, so ReadMouse can hide the cursor while a button is held and bring back
// the recorded shape afterwards.
void ApplyCursorState(std::uint16_t s) {
  if (s == 0) RawHideCursor();
  else if (s == 2) RawBlockCursor();
  else RawShowCursor();
}

// --- output state ------------------------------------------------------------------------

void SaveOutputState(TOutputState& s) {
  s.WindowTopLeft = GetWindowTopLeft();
  s.WindowBottomRight = GetWindowBottomRight();
  s.CursorColumn = static_cast<std::uint8_t>(CursorColumn());
  s.CursorRow = static_cast<std::uint8_t>(CursorRow());
  s.TextAttr = GetTextAttribute();
  s.MouseColumn = MouseX;
  s.MouseRow = MouseY;
  s.MouseVisible = MouseVisible;
  s.CursorState = CursorState;
}

void RestoreMouseState(const TOutputState& s) {
  if (!MousePresent) return;
  SetMousePosition(s.MouseColumn, s.MouseRow);
  if (s.MouseVisible) ShowMouse();
  else HideMouse();
}

void RestoreOutputState(const TOutputState& s) {
  StoreWindowTopLeft(s.WindowTopLeft);
  StoreWindowBottomRight(s.WindowBottomRight);
  // The packed corners are 0-based, one coordinate per byte, and SetWindow gets them 1-based:
  // 0x0502 becomes 3 and 6.
  SetWindow((s.WindowTopLeft & 0xFF) + 1, (s.WindowTopLeft >> 8) + 1, (s.WindowBottomRight & 0xFF) + 1,
            (s.WindowBottomRight >> 8) + 1);
  MoveCursor(s.CursorColumn, s.CursorRow);
  SetTextAttribute(s.TextAttr);
  RestoreMouseState(s);
  CursorState = s.CursorState;
  ApplyCursorState(CursorState);
}

// --- timing --------------------------------------------------------------------------------

std::int64_t Centiseconds() { return MonotonicMs() / 10; }

// Paces an action that repeats while the button is held: true when, after the wait, the same
// button is still down, the mouse has not moved and no key waits.
bool MouseRepeatWait() {
  if (!MousePresent || !MouseVisible || !MouseHeld || KeyEventWaiting()) return false;
  // More than 48 or more than 8 centiseconds: 490 or 90 ms, slept, not spun.
  const std::int64_t waitMs = RepeatDelayPending ? 490 : 90;
  const std::int64_t start = MonotonicMs();
  for (;;) {
    const std::int64_t left = waitMs - (MonotonicMs() - start);
    if (left <= 0) break;
    SleepMs(static_cast<int>(left));
  }
  RepeatDelayPending = false;
  WaitForInput(0);
  TMouseEvent ev;
  // Kept in mm.Last so that the next ReadMouse still sees a release taken here, unless a newer
  // event replaces it.
  if (TakeMouseEvent(ev)) mm.Last = ev;
  return !KeyEventWaiting() && mm.Last.Buttons == mm.HeldButton && mm.Last.Action != kMouseMove;
}

// Control type 0 is Ctrl+C; ReadUiKey later turns the request into the copy code.
bool CtrlCHandler(std::uint32_t ctrlType) {
  CopyRequested = ctrlType == 0;
  return CopyRequested;
}

// The bell rings on its own: nothing waits for it, so the keys typed after a
// refused one are handled at once.
void ErrorBeep() {
  StartTone(500);
  StopTone();
}

// Each octave doubles the base frequency and each note above 1 adds a semitone: octave 3, note 10
// is 261 times 1.6818, a tone of 439 Hz. With ms 0 the tone is left sounding.
void PlayNote(int octave, int note, int ms) {
  double f = 32.625;
  for (int i = 0; i < octave; ++i) f *= 2;
  for (int i = 1; i < note; ++i) f *= 1.059463094;
  StartTone(static_cast<int>(std::lround(f)));
  if (ms != 0) {
    WaitMilliseconds(ms);
    StopTone();
  }
}
