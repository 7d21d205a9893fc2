/*
 * Draws hot-key bars placed relative to the current text window and gives the screen back
 * afterwards. One bar lives as long as its object, with the earlier bar held aside. The other runs
 * its own key loop until an item, Enter or Esc ends it.
 */
#include "browse/cmdbar.h"

#include <algorithm>
#include <string>

#include "browse/rowmsg.h"
#include "core/codepage.h"
#include "core/strutil.h"
#include "screen/keys.h"
#include "screen/screen.h"

// The window edges count from 0 and screen rows from 1. A bottom of 19 is row 20, its frame is row
// 21 and the bar goes on row 22, or on the last screen row if that is higher up.
TTitleBar::TTitleBar(std::string_view title)
    : TTitleBar(title, std::min(WindowBottom0() + 3, static_cast<int>(ScreenRows)), WindowLeft0() + 1,
                WindowRight0() + 1) {}

TTitleBar::TTitleBar(std::string_view title, int row, int x1, int x2) {
  if (title.empty()) return;
  PushMenuBar(saved_);
  pushed_ = true;
  BuildHotKeyBar(bar_, title, std::clamp(row, 1, static_cast<int>(ScreenRows)), x1, x2);
}

// Undoes the constructor in reverse: the own bar goes first, then the earlier one returns. After
// an empty title neither step runs.
TTitleBar::~TTitleBar() {
  if (bar_) {
    bar_->Done();
    bar_.reset();
  }
  if (pushed_) PopMenuBar(saved_);
}

void RunChoiceBarEsc(std::string_view words, char& key, int& choice, const std::function<char(char)>& alias) {
  const int row = std::min(WindowBottom0() + 3, static_cast<int>(ScreenRows));
  TMenuBar bar(row);
  const int n = WordCount(words);
  AddChoiceWords(bar, words);
  CentreMenuItems(bar, WindowLeft0() + 1, WindowRight0() + 1);
  ActivateMenuBar(&bar, true);
  TOutputState state;
  SaveOutputState(state);
  // Row and centring were worked out from the caller's window, so the switch to the full screen
  // must come after them.
  SetWindow(1, 1, ScreenCols, ScreenRows);
  if (choice < 1 || choice > n) choice = 1;
  TMenuItem* current = bar.Items;
  for (int i = 1; current && current->Next && i < choice; ++i) current = current->Next;
  key = 0;
  if (current) {
    DrawMenuItem(*current, true);
    for (;;) {
      // The alias function receives the upper-cased key, and its answer is not upper-cased again,
      // so it must return upper case to match a hot key.
      char k = UpCase852(WaitKey());
      if (alias) {
        const char a = alias(k);
        if (a != 0) k = a;
      }
      TMenuItem* next = current;
      TMenuItem* hit = nullptr;
      for (TMenuItem* it = bar.Items; it && !hit; it = it->Next)
        if (UpCase852(it->HotKey) == k) hit = it;
      if (hit) {
        next = hit;
        key = UpCase852(hit->HotKey);
      } else if (k == 13) {
        key = UpCase852(current->HotKey);
      } else if (k == 27) {
        key = 27;
      } else if (static_cast<std::uint8_t>(k) == kc::Left && current->Prev) {
        next = current->Prev;
      } else if (static_cast<std::uint8_t>(k) == kc::Right && current->Next) {
        next = current->Next;
      }
      // An arrow at either end leaves next unchanged and does not wrap. A hot key also moves the
      // highlight before the loop ends.
      if (next != current) {
        DrawMenuItem(*current, false);
        DrawMenuItem(*next, true);
        current = next;
      }
      if (key != 0) break;
    }
    // The position is counted from the highlight, so Esc too reports the item last reached.
    int i = 1;
    for (TMenuItem* it = bar.Items; it && it != current; it = it->Next) ++i;
    choice = i;
  }
  RestoreOutputState(state);
  bar.Done();
}
