/*
 * Builds one-row menu bars, draws them, and turns mouse clicks and keys into their items' hot
 * keys. A bar owns its items and links them in a list, which drawing, mouse hit tests and the key
 * loop all walk from left to right. Each item remembers how it was last drawn, so repeated draws
 * touch only what changed. Add items before centring them, and activate the bar last, since
 * activation saves the screen row that the bar then covers.
 */
#include "screen/menubar.h"

#include <algorithm>

#include "core/codepage.h"
#include "core/strutil.h"
#include "screen/colours.h"
#include "screen/mouse.h"

namespace {

std::uint8_t Byte(char c) { return static_cast<std::uint8_t>(c); }

int VisibleLength(std::string_view caption) {
  return static_cast<int>(std::count_if(caption.begin(), caption.end(), [](char c) { return c != '~'; }));
}

TMenuItem* LastItem(TMenuBar& bar) {
  TMenuItem* last = bar.Items;
  while (last != nullptr && last->Next != nullptr) last = last->Next;
  return last;
}

}  // namespace

// --- Items ------------------------------------------------------------------------

TMenuItem::TMenuItem(int x, int y, std::string_view caption, char hotKey, TMenuAction action)
    : HotKey(hotKey), Action(std::move(action)) {
  std::string text = TrimBoth(caption);
  // A caption that brings its own '~' marks is kept as it is. If the hot key's letter does not
  // occur, no marks are added and nothing is highlighted.
  if (text.find('~') == std::string::npos) {
    const char hot = UpCase852(hotKey);
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (UpCase852(text[i]) == hot) {
        // The closing mark goes in first; inserting the opening one first would shift the letter
        // away from index i. "File" with 'f' becomes "~F~ile".
        text.insert(i + 1, 1, '~');
        text.insert(i, 1, '~');
        break;
      }
    }
  }
  // The extra column is the gap to the next item: "~F~ile" shows 4 characters, so Width is 5 and
  // an item at x = 1 covers columns 1 to 5.
  Width = static_cast<std::int16_t>(VisibleLength(text) + 1);
  SetViewBounds(*this, x, y, x + Width - 1, y);
  Caption = (text + " ").substr(0, 30);
  State = 0;
  RegisterHotKey(0, Byte(hotKey), Action);
}

void DrawMenuItem(TMenuItem& item, bool pressed) {
  // Paints only on a change of look: State 0 always paints, 1 only when pressed, 2 only when
  // released. Setting State to 0 therefore forces a repaint.
  const bool draw = !item.Caption.empty() &&
                    (item.State == 0 || (pressed && item.State == 1) || (!pressed && item.State == 2));
  item.State = pressed ? 2 : 1;
  if (!draw) return;
  MouseHidden hidden;
  const std::uint8_t b7 = StyleAttr(7), b8 = StyleAttr(8);
  const std::uint8_t base = pressed ? InverseAttr(b7) : b7;
  const std::uint8_t hotAttr = pressed ? MakeAttr(b7 & 0x0F, b8 & 0x0F) : b8;
  std::string attrs(static_cast<std::size_t>(std::max<int>(0, item.Width)), static_cast<char>(base));
  std::string text;
  bool hot = false;
  for (char c : item.Caption) {
    // A '~' toggles the highlight and takes no column, so text.size() is the column of the next
    // visible character. The size check keeps captions longer than Width inside attrs.
    if (c == '~') {
      hot = !hot;
      continue;
    }
    if (hot && text.size() < attrs.size()) attrs[text.size()] = static_cast<char>(hotAttr);
    text += c;
  }
  text = CenterText(text, item.Width);
  LockScreenUpdate();
  PutScreenChars(ToDisplayCodePage(text), item.Y1, item.X1);
  PutScreenAttrRun(attrs, item.Y1, item.X1);
  UnlockScreenUpdate();
}

// --- Bars -------------------------------------------------------------------------

TMenuBar* ActiveBar() { return dynamic_cast<TMenuBar*>(ActiveMenuBar); }

TMenuBar::TMenuBar(int row) {
  SetViewBounds(*this, 1, row, ScreenCols, row);
  ClearHotKeys(0);
}

TMenuBar::~TMenuBar() { Done(); }

void TMenuBar::Done() {
  // The destructor calls Done again, so a second call must not restore the row once more.
  if (done_) return;
  done_ = true;
  // These pointers refer to items held in owned_, so they are cleared before the items are
  // destroyed.
  Pressed = nullptr;
  Current = nullptr;
  Items = nullptr;
  owned_.clear();
  RestoreBarRow();
  SavedBar.reset();
  ActiveMenuBar = nullptr;
}

void TMenuBar::SaveBarRow() { SaveScreenRow(Y1, SavedRow, true); }

void TMenuBar::RestoreBarRow() {
  if (SavedRow) RestoreRowMessage(SavedRow, true);
}

void TMenuBar::SaveBarImage() {
  // An image already held is kept until RestoreBarImage puts it back.
  if (!SavedBar) SaveScreenRow(Y1, SavedBar, true);
}

void TMenuBar::RestoreBarImage() {
  if (SavedBar) RestoreRowMessage(SavedBar, true);
}

bool TMenuBar::PressAt(int /*x*/, int /*y*/) {
  // The arguments are unused because the hit test asks the mouse layer itself. A press beside the
  // items gives nullptr, which also clears an earlier press.
  Pressed = MenuItemAtMouse(*this);
  DrawMenuBar(*this, false);
  return Pressed != nullptr;
}

std::uint8_t TMenuBar::ReleaseAt(int /*x*/, int /*y*/) {
  std::uint8_t code = 0;
  // The hot key has to be read before Pressed is cleared. Dragging off the item before release
  // cancels the click and gives 0.
  if (Pressed != nullptr && !MouseOutsideView(*Pressed)) code = Byte(Pressed->HotKey);
  Pressed = nullptr;
  // Current is set only while RunMenuBar runs; that loop then does the highlighting.
  if (Current == nullptr) DrawMenuBar(*this, false);
  return code;
}

void AddMenuItem(TMenuBar& bar, std::string_view caption, char hotKey, TMenuAction action) {
  TMenuItem* last = LastItem(bar);
  const int x = last == nullptr ? bar.X1 : last->X1 + last->Width;
  // The items are held by pointer, so the Prev and Next links stay valid when the vector grows.
  bar.owned_.push_back(std::make_unique<TMenuItem>(x, bar.Y1, caption, hotKey, std::move(action)));
  TMenuItem* item = bar.owned_.back().get();
  bar.HotKeys.set(Byte(hotKey));
  item->Prev = last;
  if (last == nullptr) bar.Items = item;
  else last->Next = item;
}

void CentreMenuItems(TMenuBar& bar, int x1, int x2) {
  TMenuItem* last = LastItem(bar);
  if (last == nullptr) return;
  // The right column of the last item, which equals the total width as long as the items start at
  // column 1. With d = 20 and columns 1 to 80, newX1 is 1 + 40 - 10 = 31, newX2 is 50 and the
  // items shift by 30.
  const int d = last->X1 + last->Width - 1;
  const int newX1 = std::max(1, x1 + (x2 - x1 + 1) / 2 - d / 2);
  const int newX2 = std::min(d + newX1 - 1, static_cast<int>(ScreenCols));
  // Taken from the old bar.X1, so it must come before the bar's bounds are overwritten.
  const int shift = newX1 - bar.X1;
  for (TMenuItem* it = bar.Items; it != nullptr; it = it->Next)
    SetViewBounds(*it, it->X1 + shift, it->Y1, it->X2 + shift, it->Y2);
  bar.X1 = static_cast<std::int16_t>(newX1);
  bar.X2 = static_cast<std::int16_t>(newX2);
}

void DrawMenuBar(TMenuBar& bar, bool full) {
  LockScreenUpdate();
  if (full) {
    MouseHidden hidden;
    FillScreenRun(bar.X2 - bar.X1 + 1, ' ', bar.Y1, bar.X1, StyleAttr(7));
    for (TMenuItem* it = bar.Items; it != nullptr; it = it->Next) it->State = 0;
  }
  for (TMenuItem* it = bar.Items; it != nullptr; it = it->Next)
    DrawMenuItem(*it, it == bar.Pressed && !MouseOutsideView(*it));
  UnlockScreenUpdate();
}

TMenuItem* MenuItemAtMouse(TMenuBar& bar) {
  for (TMenuItem* it = bar.Items; it != nullptr; it = it->Next)
    if (!MouseOutsideView(*it)) return it;
  return nullptr;
}

char RunMenuBar(TMenuBar& bar, int& choice) {
  TOutputState state;
  SaveOutputState(state);
  // Item bounds are screen coordinates, so the cursor moves below need a window that covers the
  // whole screen.
  SetWindow(1, 1, ScreenCols, ScreenRows);
  if (bar.Items == nullptr) {
    RestoreOutputState(state);
    return 0;
  }
  // A choice outside 1..number of items leaves the first item selected.
  TMenuItem* current = bar.Items;
  {
    int n = 1;
    for (TMenuItem* it = bar.Items; it != nullptr; it = it->Next, ++n)
      if (n == choice) current = it;
  }
  bar.Current = current;
  DrawMenuItem(*current, true);
  MoveCursor(current->X1 + 1, current->Y1);
  char key = 0;
  for (bool done = false; !done;) {
    key = UpCase852(ReadUiKey());
    if (key == 0) {
      WaitUiInput();
      continue;
    }
    TMenuItem* next = current;
    TMenuItem* hit = nullptr;
    for (TMenuItem* it = bar.Items; it != nullptr && hit == nullptr; it = it->Next)
      if (UpCase852(it->HotKey) == key) hit = it;
    // Hot keys are tested before Enter and the arrows, so an item may use one of those codes
    // itself. With equal hot keys the first item wins. Left and Right stop at the ends, and other
    // keys, Esc included, leave the loop running.
    if (hit != nullptr) {
      next = hit;
      key = UpCase852(hit->HotKey);
      done = true;
    } else if (key == 13) {
      key = UpCase852(current->HotKey);
      done = true;
    } else if (Byte(key) == kc::Left) {
      if (current->Prev != nullptr) next = current->Prev;
    } else if (Byte(key) == kc::Right) {
      if (current->Next != nullptr) next = current->Next;
    }
    // Also runs when a hot key ends the loop, so the highlight and the returned choice both match
    // the chosen item.
    if (next != current) {
      DrawMenuItem(*current, false);
      DrawMenuItem(*next, true);
      current = next;
      bar.Current = current;
      MoveCursor(current->X1 + 1, current->Y1);
    }
  }
  int n = 1;
  for (TMenuItem* it = bar.Items; it != nullptr && it != current; it = it->Next) ++n;
  choice = n;
  bar.Current = nullptr;
  RestoreOutputState(state);
  return UpCase852(key);
}

void ActivateMenuBar(TMenuBar* bar, bool redraw) {
  ActiveMenuBar = bar;
  if (bar == nullptr) return;
  if (!redraw) {
    bar->RestoreBarImage();
    return;
  }
  // The row is saved afresh, before the bar is drawn; saved later, it would contain the bar
  // itself.
  bar->SavedRow.reset();
  bar->SaveBarRow();
  for (TMenuItem* it = bar->Items; it != nullptr; it = it->Next) it->State = 0;
  DrawMenuBar(*bar, true);
}

void DeactivateMenuBar(bool restore) {
  if (ActiveMenuBar == nullptr) return;
  if (TMenuBar* bar = ActiveBar(); bar != nullptr) {
    if (restore) {
      bar->RestoreBarRow();
    } else {
      // The image must be taken while the bar is still on screen, before the row under it is put
      // back.
      bar->SaveBarImage();
      if (bar->SavedRow) RestoreRowMessage(bar->SavedRow, false);
    }
  }
  ActiveMenuBar = nullptr;
}

void PushMenuBar(TMenuBar*& saved) {
  // Read first, because deactivating clears ActiveMenuBar. It is nullptr when no bar was active,
  // and PopMenuBar then leaves none active.
  saved = ActiveBar();
  DeactivateMenuBar(true);
}

void PopMenuBar(TMenuBar*& saved) { ActivateMenuBar(saved, true); }
