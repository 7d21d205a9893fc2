// Menu bars: one-row bars of items, each with a hot key and an action. The
// active bar takes mouse clicks inside the key reader and turns them into its
// items' hot keys; hot keys above 128 run their items' actions from anywhere
// (registered with tag 0, which a new bar clears). Browsers and editors use
// them as hot-key bars at the bottom of the screen.
#pragma once

#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "screen/keys.h"
#include "screen/screen.h"
#include "screen/window.h"

using TMenuAction = std::function<void()>;

class TMenuItem : public TView {
 public:
  // Caption trimmed on both sides; without '~' marks the first occurrence of
  // the hot key's letter (compared upper-cased) is enclosed in '~' marks.
  // Width is the visible length + 1; the stored caption gets a trailing blank.
  // The hot key is registered (tag 0) with the action.
  TMenuItem(int x, int y, std::string_view caption, char hotKey, TMenuAction action);

  char HotKey = 0;
  std::string Caption;
  TMenuAction Action;
  std::int16_t Width = 0;
  TMenuItem* Next = nullptr;
  TMenuItem* Prev = nullptr;
  std::uint8_t State = 0;  // 0 not drawn, 1 drawn normal, 2 drawn pressed
};

class TMenuBar : public TView, public TMenuBarMouse {
 public:
  // InitMenuBar: the bar (1, row)..(ScreenCols, row) without items; the hot
  // keys registered by earlier menu items (tag 0) are removed.
  explicit TMenuBar(int row);
  // Done: the items destroyed, the row under the bar put back, and
  // ActiveMenuBar cleared.
  ~TMenuBar() override;
  void Done() override;

  TMenuItem* Items = nullptr;
  std::bitset<256> HotKeys;
  TMenuItem* Pressed = nullptr;
  TMenuItem* Current = nullptr;
  TSavedRowPtr SavedRow;
  TSavedRowPtr SavedBar;

  // The row operations of the bar.
  void SaveBarRow();
  void RestoreBarRow();
  void SaveBarImage();
  void RestoreBarImage();

  // TMenuBarMouse: the key reader's side of the active bar.
  bool PressAt(int x, int y) override;
  std::uint8_t ReleaseAt(int x, int y) override;

 private:
  friend void AddMenuItem(TMenuBar& bar, std::string_view caption, char hotKey, TMenuAction action);
  std::vector<std::unique_ptr<TMenuItem>> owned_;
  bool done_ = false;
};

// The active bar as a menu bar (nullptr when none, or another kind).
TMenuBar* ActiveBar();

// A new item after the last one (at the bar's X1 when it is the first).
void AddMenuItem(TMenuBar& bar, std::string_view caption, char hotKey, TMenuAction action);
// Centres the items between columns x1 and x2.
void CentreMenuItems(TMenuBar& bar, int x1, int x2);
void DrawMenuItem(TMenuItem& item, bool pressed);
// With full the bar row is blanked and every item drawn anew.
void DrawMenuBar(TMenuBar& bar, bool full);
TMenuItem* MenuItemAtMouse(TMenuBar& bar);
// Lets the user choose an item with its hot key, Left, Right and Enter;
// choice in: the item to start on (1-based), out: the chosen one. The result
// is the chosen item's upper-cased hot key (0 for a bar without items).
char RunMenuBar(TMenuBar& bar, int& choice);
// Makes bar the active one; with redraw the row under it is saved and the bar
// drawn, without it the bar's saved image is put back.
void ActivateMenuBar(TMenuBar* bar, bool redraw);
// Takes the active bar off the screen; with restore its row is put back and
// released, without it the bar's image is kept for ActivateMenuBar.
void DeactivateMenuBar(bool restore);
// Dialogs put the active bar aside and bring it back.
void PushMenuBar(TMenuBar*& saved);
void PopMenuBar(TMenuBar*& saved);
