// Keys and mouse: every input of the user interface as one-byte key codes.
//
// Characters come as themselves (Enter 13, Esc 27, Tab 9, Backspace 8,
// Ctrl+A..Ctrl+Z 1..26, Ctrl+V as 242). Keys without a character become the
// PC scan code + 128 for the most part (TranslateKey). Mouse activity comes
// as small codes from the mouse state machine of ReadUiKey:
//   5 left pressed, 6 right pressed, 1 / 2 left / right still down,
//   7 / 255 left / right released after it was reported still down,
//   3 / 4 left / right double click (in place of the second release).
// A code of 0 means no key; every reader drops it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "screen/input_link.h"
#include "screen/mouse.h"

// Key codes of keys without a character.
namespace kc {
constexpr std::uint8_t F1 = 187, F10 = 196;
constexpr std::uint8_t ShiftF1 = 212, CtrlF1 = 222, AltF1 = 132;
constexpr std::uint8_t Home = 199, Up = 200, PgUp = 201, Left = 203, Right = 205, End = 207,
                       Down = 208, PgDn = 209, Ins = 210, Del = 211;
constexpr std::uint8_t ShiftTab = 143;
constexpr std::uint8_t Copy = 241, Paste = 242;
constexpr std::uint8_t CtrlLeft = 243, CtrlRight = 244, CtrlEnd = 245, CtrlPgDn = 246,
                       CtrlHome = 247;
constexpr std::uint8_t AltUp = 248, AltDown = 249;
constexpr std::uint8_t Alt1 = 250;  // .. Alt5 254
}  // namespace kc

// Keys queued by the program; ReadUiKey returns them before anything else.
inline std::string TypeAheadKeys;

// Mouse state flags the window layer reads.
inline bool MouseHeld = false;           // the event read continues a button already down
inline bool MouseMoved = false;          // the event read is a move
inline bool RepeatDelayPending = false;  // the next auto-repeat wait is the long one
inline std::uint8_t LastScrollCode = 0;  // last key code made from a scroll-bar click
// When set, the next ReadUiKey returns 241 (copy) and clears it.
inline bool CopyRequested = false;

// The table of keys without a character; 0 for keys and modifier
// combinations outside it.
std::uint8_t TranslateKey(const TKeyEvent& ev);

// The central reader: never waits longer than about 1 ms; 0 when nothing
// happened. A text the terminal pasted reads as the paste code (242).
char ReadUiKey();
// The text the terminal pasted when the code ReadUiKey returned last is the
// paste code of such a paste; none otherwise (the paste code of Shift+Ins or
// Ctrl+V pastes the clipboard). Every ReadUiKey sets it anew.
const std::optional<TTerminalPaste>& LastTerminalPaste();
// Puts the paste code ReadUiKey returned last back into the type-ahead with
// the text the terminal pasted, so that the next ReadUiKey gives the same
// paste: a form hands it so to the editor of the field it starts.
void PushBackTerminalPaste();
// What a key loop does after ReadUiKey gave 0: waits in the terminal's poll
// until a key or mouse event comes, so an idle loop does not wake up at all.
// While a mouse button is down it waits at most kMouseTickMs, the step of the
// mouse's auto-repeat; it returns at once when something is waiting already
// or the mouse machine has a press or release still to report.
inline constexpr int kMouseTickMs = 90;
void WaitUiInput();
// Waits for a non-zero code, through the top window when one is open
// (ReadUiKey and WaitUiInput in turn).
char WaitKey();

// The top window's key reader; the window stack sets it while a window is
// open (empty: no window).
inline std::function<char()> TopWindowGetKey;

// The active menu bar's mouse handling (nullptr: no bar).
class TMenuBarMouse {
 public:
  virtual ~TMenuBarMouse() = default;
  // A left press or hold at the 1-based cell (x, y): the item under it
  // becomes the pressed one (none when no item is there), the bar is redrawn;
  // true when an item is pressed.
  virtual bool PressAt(int x, int y) = 0;
  // Nothing else happened: when an item is pressed and the mouse is still on
  // it, its hot key (else 0); the pressed item is cleared and the bar
  // redrawn unless its own menu loop runs it.
  virtual std::uint8_t ReleaseAt(int x, int y) = 0;
};
inline TMenuBarMouse* ActiveMenuBar = nullptr;

// TypeAheadKeys := keys; the keyboard layer gets one pending key event as
// well, so that a key-waiting test answers true while the queue is not empty.
void SetTypeAhead(std::string_view keys);
// Hands one key event (code in the character) back to the keyboard layer.
void PushKeyEvent(std::uint8_t code, std::uint8_t flags);
// Drops every key event waiting in the keyboard layer and in the console
// text layer; the type-ahead queue is kept.
void FlushKeyboard();
// Clears the last mouse event so that the next read does not see it again.
void ForgetMouseEvent();

// Hot keys for codes 129..255.
void RegisterHotKey(std::uint8_t tag, std::uint8_t code, std::function<void()> action);
void ClearHotKeys(std::uint8_t tag);
void ClearAllHotKeys();
// Runs a hot key's action (or the font-size keys 248 / 249); the code
// becomes 0 when it was taken. A hot key whose action is running is dropped.
bool DispatchHotKey(std::uint8_t& code);

// The whole output state around a window or dialog.
struct TOutputState {
  std::uint16_t WindowTopLeft = 0;
  std::uint16_t WindowBottomRight = 0;
  std::uint8_t CursorColumn = 1;
  std::uint8_t CursorRow = 1;
  std::uint8_t TextAttr = 7;
  std::uint16_t MouseColumn = 1;
  std::uint16_t MouseRow = 1;
  bool MouseVisible = false;
  std::uint16_t CursorState = 1;
};
void SaveOutputState(TOutputState& s);
void RestoreOutputState(const TOutputState& s);
void RestoreMouseState(const TOutputState& s);

// The auto-repeat pause for a button held on a scroll arrow: sleeps 490 ms
// (when RepeatDelayPending) or 90 ms on the monotonic clock, then true when
// the same button is still down and no key is waiting.
bool MouseRepeatWait();

// Monotonic centiseconds (the double-click and auto-repeat clock).
std::int64_t Centiseconds();

// Console control events: Ctrl+C (type 0) requests a copy.
bool CtrlCHandler(std::uint32_t ctrlType);

// Rings the terminal's bell and returns at once (a refused key never holds
// up the keys behind it).
void ErrorBeep();
void PlayNote(int octave, int note, int ms);

// Start-up of the mouse state machine's memory (clears everything).
void ResetMouseMachine();
