/*
 * Builds and searches blocks of length-prefixed items and lets the user pick one in a pop-up.
 * Reading goes through RawItem, which returns a view into the caller's block, so the block must
 * stay alive and unchanged while a search or pop-up uses it. PickOption computes the frame and
 * hands it to OptionPopup, whose Run loop changes the choice or the sideways offset and leaves
 * clamping, scrolling and repainting to Show. Item numbers are 1-based, which leaves 0 free for
 * "none".
 */
#include "screen/options.h"

#include <algorithm>

#include "core/strutil.h"
#include "screen/colours.h"
#include "screen/keys.h"
#include "screen/mouse.h"
#include "screen/screen.h"
#include "screen/window.h"

std::vector<char> MakeOptionList(std::initializer_list<std::string_view> items, int width) {
  // The length is stored in one byte, so the width cannot exceed 255.
  const auto w = static_cast<std::size_t>(std::clamp(width, 0, 255));
  // The items "A" and "BC" at width 3 give 8 bytes: 1, 'A' and two blanks, then 2, 'B', 'C' and
  // one blank.
  std::vector<char> block(items.size() * (w + 1), ' ');
  std::size_t at = 0;
  for (std::string_view item : items) {
    item = item.substr(0, std::min(item.size(), w));
    block[at] = static_cast<char>(item.size());
    std::copy(item.begin(), item.end(), block.begin() + static_cast<std::ptrdiff_t>(at + 1));
    at += w + 1;
  }
  return block;
}

namespace {

// The string of item n, as stored (its length byte held to the item width).
std::string_view RawItem(int n, const char* options, int width) {
  // At width 3, item 2 starts at offset 4. The length byte is read unsigned and capped at the
  // width, so the view cannot run into the next item.
  const char* item = options + static_cast<std::ptrdiff_t>(n - 1) * (width + 1);
  const int len = std::min<int>(static_cast<std::uint8_t>(item[0]), std::max(width, 0));
  return {item + 1, static_cast<std::size_t>(len)};
}

}  // namespace

std::string GetOptionItem(int n, const char* options, int width) {
  if (options == nullptr || width < 1) return PadRight("", width);
  return PadRight(RawItem(n, options, width), width);
}

std::int16_t FindOptionByPrefix(std::string_view prefix, const char* options, int totalBytes, int itemBytes) {
  if (options == nullptr || itemBytes < 1) return 0;
  // The division leaves out an incomplete item at the end: 25 bytes of 10-byte items count as 2.
  const int n = totalBytes / itemBytes;
  for (int i = 1; i <= n; ++i) {
    const std::string_view item = RawItem(i, options, itemBytes - 1);
    // An item shorter than the prefix cannot match, since the part compared is then shorter too.
    if (item.substr(0, std::min(item.size(), prefix.size())) == prefix && item.size() >= prefix.size())
      return static_cast<std::int16_t>(i);
  }
  return 0;
}

std::string OptionDescription(std::string_view prefix, const char* options, int totalBytes, int itemBytes) {
  const int n = FindOptionByPrefix(prefix, options, totalBytes, itemBytes);
  // Prefix "HU" and item "HU Magyar" give from = 3 and the result "Magyar". A matching item that
  // ends before its description gives an empty string, while no match gives blanks: 21 - 2 - 2 =
  // 17 for itemBytes 21.
  const int from = static_cast<int>(prefix.size()) + 1;  // 0-based start of the description
  if (n == 0) return StringOfChar(' ', itemBytes - static_cast<int>(prefix.size()) - 2);
  const std::string_view item = RawItem(n, options, itemBytes - 1);
  return from < static_cast<int>(item.size()) ? std::string(item.substr(static_cast<std::size_t>(from))) : "";
}

namespace {

// The running pop-up: its window, the choice, the first item shown and the
// sideways offset.
class OptionPopup {
 public:
  OptionPopup(std::string_view title, int x1, int y1, int x2, int y2, int w, int l, int n, const char* options,
              bool fits)
      : win_(x1, y1, x2, y2), w_(w), l_(l), n_(n), options_(options) {
    win_.SetWindowTitle(title);
    // Scroll bars, title and colours are set before Draw so that the first drawing already has
    // them.
    if (!fits) win_.EnableVScrollBar(1);
    if (w_ < l_) win_.EnableHScrollBar(1);
    const std::uint8_t inv = InverseAttr(GetTextAttribute());
    win_.SetFrameAttr(inv);
    win_.SetTitleAttr(inv);
    win_.SetWindowTextAttr(inv);
    win_.Draw();
    rows_ = std::max(1, y2 - y1 - 1);
  }

  int Run(int initial) {
    choice_ = initial >= 1 && initial <= n_ ? initial : 1;
    Show(true);
    for (;;) {
      MoveCursor(1, choice_ - top_ + 1);
      std::uint8_t key = static_cast<std::uint8_t>(win_.GetKey());
      if ((key == 1 || key == 3 || key == 5 || key == 7) && MouseInView(win_)) {
        // The first item row is Y1 + 1: with top_ 4, a click there gives 4 + 1 - 1 = 4. Rows below
        // the last item are ignored.
        const int item = top_ + (MouseY - win_.Y1) - 1;
        if (item >= 1 && item <= n_) {
          choice_ = item;
          Show(false);
          // Codes 3 and 7 finish the pick as Enter does; 1 and 5 leave the choice moved and the
          // loop reads on.
          if (key == 3 || key == 7) key = 13;
        }
      }
      const int bottom = top_ + rows_ - 1;
      bool all = false;
      switch (key) {
        case 13: return choice_;
        case 27: return 0;
        case kc::Up: --choice_; break;
        case kc::Down: ++choice_; break;
        // The first press goes to the edge of the view, the next a page beyond it: with 10 rows,
        // top_ 11 and choice 15, PgUp gives 11, then 1. Show clamps a result outside 1..n_.
        case kc::PgUp: choice_ = choice_ == top_ ? choice_ - rows_ : top_; break;
        case kc::PgDn: choice_ = choice_ == bottom ? choice_ + rows_ : bottom; break;
        case kc::Home: choice_ = 1; SetOffset(1); all = true; break;
        case kc::End: choice_ = n_; SetOffset(1); all = true; break;
        // A changed offset shifts the text of the whole view, so SetOffset's result asks Show for
        // a full redraw.
        case kc::Left: all = SetOffset(std::max(1, h_ - 1)); break;
        case kc::Right:
          if (w_ < l_ && h_ < l_ - w_) all = SetOffset(h_ + 1);
          break;
        case kc::CtrlLeft: all = SetOffset(std::max(1, h_ - w_ / 2)); break;
        case kc::CtrlRight:
          if (w_ < l_ && h_ < l_ - w_) all = SetOffset(std::max(1, std::min(h_ + w_ / 2, l_ - w_)));
          break;
        default: continue;
      }
      Show(all);
    }
  }

 private:
  bool SetOffset(int h) {
    const bool changed = h != h_;
    h_ = h;
    return changed;
  }

  // Holds the choice in 1..n and in view; redraws every row when asked or
  // when the view moved, then marks the choice's row.
  void Show(bool all) {
    choice_ = std::clamp(choice_, 1, n_);
    const int oldTop = top_;
    // Scrolls by the least amount that brings the choice into view: with 5 rows, top_ 1 and choice
    // 6, top_ becomes 2.
    if (choice_ < top_) top_ = choice_;
    else if (choice_ > top_ + rows_ - 1) top_ = choice_ - rows_ + 1;
    // Lives to the end of the function, so the pointer comes back after UnlockScreenUpdate.
    MouseHidden hidden;
    LockScreenUpdate();
    const std::uint8_t attr = win_.TextAttr;
    if (all || top_ != oldTop || marked_ == 0) {
      for (int r = 1; r <= rows_; ++r) {
        const int item = top_ + r - 1;
        std::string text;
        if (item <= n_) {
          const std::string full = GetOptionItem(item, options_, l_);
          // h_ is 1-based. The test keeps the start of substr inside the string; otherwise the row
          // stays blank.
          if (h_ <= static_cast<int>(full.size())) text = full.substr(static_cast<std::size_t>(h_ - 1));
        }
        WriteAt(1, r, PadRight(text, w_), attr);
      }
    } else {
      // The view has not moved, so the texts are still right and recolouring the old and new rows
      // is enough.
      FillScreenAttr(w_, win_.Y1 + marked_, win_.X1 + 1, attr);
    }
    marked_ = choice_ - top_ + 1;
    FillScreenAttr(w_, win_.Y1 + marked_, win_.X1 + 1, InverseAttr(attr));
    win_.DrawVScrollBar(choice_, n_);
    UnlockScreenUpdate();
  }

  TWindow win_;
  int w_, l_, n_;
  const char* options_;
  int rows_ = 1;
  int choice_ = 1, top_ = 1, h_ = 1;
  int marked_ = 0;  // window row shown as the choice, 0 none yet
};

}  // namespace

std::int16_t PickOption(std::string_view title, int x, int y, int width, const char* options, int totalBytes,
                        int itemBytes, int initial) {
  // Without an item size or an item there is nothing to show or to divide by.
  if (options == nullptr || itemBytes < 1 || totalBytes < itemBytes) return 0;
  const int n = totalBytes / itemBytes;
  const int l = itemBytes - 1;
  int w = std::max(width > 0 ? width : l, 4);
  int x2 = x + w + 1;
  if (x2 > ScreenCols) {
    // On 80 columns, x = 70 and w = 20 give x2 = 91 and an excess of 12, so the frame moves to
    // columns 58 to 79.
    const int excess = x2 - (ScreenCols - 1);
    x2 = ScreenCols - 1;
    x = std::max(x - excess, 2);
  }
  // Taken back from the edges, because x stops at column 2 and a very wide window shrinks: on 80
  // columns a w of 100 ends as 76.
  w = x2 - x - 1;
  int y2 = std::min(y + n + 1, 24);
  // With y = 22 and n = 10, y2 is 24 and only one row would show; y moves to 24 - 5 - 1 = 18,
  // which gives 5 rows and, as 5 < 10, a scroll bar.
  const int least = std::min(n, 5);
  if (y2 - y < least + 1) y = std::max(1, y2 - least - 1);
  const bool fits = y2 - y - 1 >= n;
  OptionPopup popup(title, x, y, x2, y2, w, l, n, options, fits);
  return static_cast<std::int16_t>(popup.Run(initial));
}
