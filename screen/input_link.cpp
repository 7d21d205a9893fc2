#include "screen/input_link.h"

#include <chrono>
#include <optional>
#include <thread>

#include "platform/terminal/terminal.h"

namespace {

std::optional<TKeyEvent> pushed;  // the keyboard layer's one handed-back event

// A terminal key in the shape of the PC keyboard layer: a key pressed with
// Alt brings no character (Alt+Q is scan 16 alone), and neither does Tab
// with a modifier (Shift+Tab is scan 15 alone).
TKeyEvent FromTerminal(const platform::KeyEvent& k) {
  TKeyEvent ev;
  ev.Char = k.ch;
  ev.Scan = k.scan;
  ev.Shift = (k.mods & platform::kModShift) != 0;
  ev.Ctrl = (k.mods & platform::kModCtrl) != 0;
  ev.Alt = (k.mods & platform::kModAlt) != 0;
  if (ev.Alt && ev.Char >= 32) ev.Char = 0;
  if (k.scan == platform::scan::kTab && k.ch == 9 && k.mods != 0) ev.Char = 0;
  return ev;
}

// Drops key-up events (the Alt release after an Alt + keypad entry, which
// only the console text layer uses) at the head of the key events.
void SkipKeyUps(platform::Terminal& t) {
  for (const auto& e : t.Events()) {
    if (e.kind != platform::InputEvent::Kind::Key) continue;
    if (e.key.down) return;
    t.TakeKey();
    SkipKeyUps(t);
    return;
  }
}

}  // namespace

bool KeyEventWaiting() {
  if (pushed) return true;
  platform::Terminal* t = platform::CurrentTerminal();
  if (t == nullptr) return false;
  SkipKeyUps(*t);
  return t->HasKey();
}

bool TakeKeyEvent(TKeyEvent& ev) {
  if (pushed) {
    ev = *pushed;
    pushed.reset();
    return true;
  }
  platform::Terminal* t = platform::CurrentTerminal();
  if (t == nullptr) return false;
  SkipKeyUps(*t);
  const auto k = t->TakeKey();
  if (!k) return false;
  ev = FromTerminal(*k);
  return true;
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
  if (ms <= 0) t->Poll();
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
