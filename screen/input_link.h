// The key and mouse layer's link to the terminal's input event queue.
//
// The terminal layer decodes what the terminal sends into one queue of key
// and mouse events; the console text layer reads keys from the same queue.
// This link hands the key and mouse layer its events in the shape it works
// with, keeps the one pushed-back key event of the keyboard layer, and gives
// the monotonic clock and the sleep that every wait of the layer uses.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// A text the terminal pasted (bracketed paste), in code page 852; Whole is
// false when part of it was lost on the way (too long, or a character the
// code page lacks).
struct TTerminalPaste {
  std::string Text;
  bool Whole = true;
};

// A key press: the character in code page 852 (0 when the key brings none),
// the PC keyboard scan code of the key (0 when unknown), and the shift state.
// A text the terminal pasted comes as Ctrl+V (Char 22), the paste key, with
// the text in Pasted.
struct TKeyEvent {
  std::uint8_t Char = 0;
  std::uint8_t Scan = 0;
  bool Shift = false;
  bool Ctrl = false;
  bool Alt = false;
  std::optional<TTerminalPaste> Pasted;
};

// Mouse actions.
constexpr std::uint16_t kMousePress = 1;
constexpr std::uint16_t kMouseRelease = 2;
constexpr std::uint16_t kMouseMove = 4;
// A mouse event: the buttons held after it (1 left, 2 right, 4 middle), the
// 0-based cell, and the action.
struct TMouseEvent {
  std::uint16_t Buttons = 0;
  std::uint16_t X = 0;
  std::uint16_t Y = 0;
  std::uint16_t Action = 0;
};

// Whether a key event waits (the pushed-back one or one in the queue; a
// paste is one).
bool KeyEventWaiting();
// Takes the next key event (the pushed-back one first); false when none.
bool TakeKeyEvent(TKeyEvent& ev);
// The keyboard layer keeps one pushed-back event; a new one replaces it.
void PushBackKeyEvent(const TKeyEvent& ev);
// Drops the pushed-back event, if any.
void DropPushedKeyEvent();

bool MouseEventWaiting();
bool TakeMouseEvent(TMouseEvent& ev);
// The terminal sends mouse reports and the console layer has not switched
// mouse input off.
bool MouseReportsOn();

// Reads what the terminal sent, waiting at most ms milliseconds for it
// (negative: until something comes).
void WaitForInput(int ms);

// Monotonic time in milliseconds and a sleep; both follow the terminal
// layer's clock, which tests replace.
std::int64_t MonotonicMs();
void SleepMs(int ms);
