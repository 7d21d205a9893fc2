#include "screen/input_link.h"

#include <chrono>
#include <optional>
#include <thread>

#include "platform/terminal/terminal.h"

namespace {

std::optional<TKeyEvent> pushed;  // the keyboard layer's one handed-back event
platform::AltNumericEntry altNumeric;  // Alt + keypad digits being typed

// A terminal key in the shape of the PC keyboard layer: a key pressed with
// Alt brings no character (Alt+Q is scan 16 alone), and neither does Tab
// with a modifier (Shift+Tab is scan 15 alone). Ctrl+A .. Ctrl+G bring none
// either: their bytes 1..7 are the mouse codes of the key reader, and a key
// never reads as a mouse action (they are keys no part of the system uses).
TKeyEvent FromTerminal(const platform::KeyEvent& k) {
  TKeyEvent ev;
  ev.Char = k.ch;
  ev.Scan = k.scan;
  ev.Shift = (k.mods & platform::kModShift) != 0;
  ev.Ctrl = (k.mods & platform::kModCtrl) != 0;
  ev.Alt = (k.mods & platform::kModAlt) != 0;
  if (ev.Alt && ev.Char >= 32) ev.Char = 0;
  if (k.scan == platform::scan::kTab && k.ch == 9 && k.mods != 0) ev.Char = 0;
  if (ev.Char >= 1 && ev.Char <= 7) ev.Char = 0;
  return ev;
}

// The key event a queued terminal key gives the keyboard layer: none while it
// is part of an Alt + keypad entry (digits, and the Alt release without a
// character), the entered character on the Alt release, else the key.
std::optional<TKeyEvent> Evaluate(const platform::KeyEvent& k, platform::AltNumericEntry& alt) {
  std::uint8_t ch = 0;
  switch (alt.Feed(k, ch)) {
    case platform::AltNumericEntry::Step::Done: {
      TKeyEvent ev;
      ev.Char = ch;
      return ev;
    }
    case platform::AltNumericEntry::Step::Collected:
      return std::nullopt;
    case platform::AltNumericEntry::Step::Other:
      break;
  }
  return FromTerminal(k);
}

}  // namespace

bool KeyEventWaiting() {
  if (pushed) return true;
  platform::Terminal* t = platform::CurrentTerminal();
  if (t == nullptr) return false;
  platform::AltNumericEntry alt = altNumeric;  // looked at on a copy: nothing is taken
  for (const auto& e : t->Events()) {
    if (e.kind == platform::InputEvent::Kind::Paste) return true;
    if (e.kind == platform::InputEvent::Kind::Key && Evaluate(e.key, alt)) return true;
  }
  return false;
}

bool TakeKeyEvent(TKeyEvent& ev) {
  if (pushed) {
    ev = std::move(*pushed);
    pushed.reset();
    return true;
  }
  platform::Terminal* t = platform::CurrentTerminal();
  if (t == nullptr) return false;
  while (auto e = t->TakeTyped()) {
    if (e->kind == platform::InputEvent::Kind::Paste) {
      ev = TKeyEvent{};
      ev.Char = 22;
      ev.Pasted = TTerminalPaste{std::move(e->paste.text), e->paste.whole};
      return true;
    }
    if (auto got = Evaluate(e->key, altNumeric)) {
      ev = *got;
      return true;
    }
  }
  return false;
}

void PushBackKeyEvent(const TKeyEvent& ev) { pushed = ev; }

void DropPushedKeyEvent() { pushed.reset(); }

bool MouseEventWaiting() {
  platform::Terminal* t = platform::CurrentTerminal();
  if (t == nullptr) return false;
  // Wheel turns are no part of the mouse codes: drop them.
  for (const auto& e : t->Events()) {
    if (e.kind != platform::InputEvent::Kind::Mouse) continue;
    if (e.mouse.action != platform::kMouseWheel) return true;
    t->TakeMouse();
    return MouseEventWaiting();
  }
  return false;
}

bool TakeMouseEvent(TMouseEvent& ev) {
  platform::Terminal* t = platform::CurrentTerminal();
  if (t == nullptr || !MouseEventWaiting()) return false;
  const auto m = t->TakeMouse();
  if (!m) return false;
  ev.Buttons = m->buttons;
  ev.X = m->x;
  ev.Y = m->y;
  ev.Action = m->action;
  return true;
}

bool MouseReportsOn() {
  platform::Terminal* t = platform::CurrentTerminal();
  return t != nullptr && t->Started() && t->MouseInput();
}

void WaitForInput(int ms) {
  platform::Terminal* t = platform::CurrentTerminal();
  if (t == nullptr) {
    if (ms > 0) SleepMs(ms);
    return;
  }
  if (ms == 0) t->Poll();
  else t->WaitInput(ms);
}

std::int64_t MonotonicMs() {
  if (platform::Terminal* t = platform::CurrentTerminal()) return t->Io().NowMs();
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void SleepMs(int ms) {
  if (ms <= 0) return;
  if (platform::Terminal* t = platform::CurrentTerminal()) return t->Io().SleepMs(ms);
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
