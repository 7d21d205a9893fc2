/*
 * Lets the user pick from a string list, a record list or a string list with a typed filter, and
 * returns a 0-based index or -1. PlaceList fits the frame on the screen, and ListPicker runs the
 * key loop over lines it fetches by index while drawing. SetLines must come before RunPlain;
 * RunFiltered calls it itself, over a working copy. Keys change sel_, top_ or first_, and Refresh
 * clamps, scrolls and repaints. A choice in the filtered list is an index into the copy, so
 * ChosenInSource translates it back through its text.
 */
#include "screen/picklist.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "core/codepage.h"
#include "core/strutil.h"
#include "platform/cp852.h"
#include "screen/colours.h"
#include "screen/fieldedit.h"
#include "screen/keys.h"
#include "screen/mouse.h"
#include "screen/msgbox.h"
#include "screen/window.h"

namespace {

// Keeps codes from 128 up positive where char is signed.
std::uint8_t Byte(char c) { return static_cast<std::uint8_t>(c); }
bool IsMouseClick(std::uint8_t k) { return k == 1 || k == 3 || k == 5 || k == 7; }

// The frame's corner cells. W is the width inside it, X2 - X1 - 1, and Fits tells whether the n
// lines can be shown without scrolling.
struct Layout {
  int X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  int W = 0;
  bool Fits = true;
};

// Places a list of n lines of natural width maxLen; extraRows below the list
// (the filter rows of the column list).
Layout PlaceList(int x, int y, int width, int n, int maxLen, int extraRows) {
  Layout l;
  int w = width > 0 ? width : maxLen;
  w = std::max(w, 4);
  int x2 = x + w + 1;
  // A frame past the right edge moves left to end at ScreenCols - 1 and is narrowed when its left
  // side would fall below column 2. On 80 columns, x = 70 and w = 20 give x2 = 91, then X1 = 58,
  // X2 = 79 and W = 20.
  if (x2 > ScreenCols) {
    x -= x2 - (ScreenCols - 1);
    x2 = ScreenCols - 1;
    x = std::max(x, 2);
  }
  l.W = x2 - x - 1;
  int y2 = y + n + 1 + extraRows;
  if (y2 > 24) y2 = 24;
  const int least = std::min(5, n);
  // The top moves up when fewer than min(5, n) lines would show. With y = 20, n = 10 and extraRows
  // 2, y2 is 24 and y becomes 24 - 5 - 1 - 2 = 16, leaving 5 rows for lines and 2 for the filter.
  if (y2 - y < least + 1 + extraRows) y = std::max(1, y2 - least - 1 - extraRows);
  l.X1 = x;
  l.Y1 = y;
  l.X2 = x2;
  l.Y2 = y2;
  l.Fits = y2 - y - 1 - extraRows >= n;
  return l;
}

// One pop-up list over lines given by index; the column list adds a filter.
class ListPicker {
 public:
  using LineFn = std::function<std::string(int)>;

  ListPicker(std::string_view title, const Layout& l, int maxLen, bool filterRows)
      : maxLen_(maxLen), w_(l.W), filterRows_(filterRows), win_(l.X1, l.Y1, l.X2, l.Y2) {
    win_.SetWindowTitle(title);
    const std::uint8_t inv = InverseAttr(GetTextAttribute());
    if (!l.Fits) win_.EnableVScrollBar(1);
    if (maxLen - 1 > w_) win_.EnableHScrollBar(1);
    win_.SetFrameAttr(inv);
    win_.SetTitleAttr(inv);
    win_.SetWindowTextAttr(inv);
    win_.Draw();
    // Counts list rows alone; the filter's separator and text sit below them in rows rows_ + 1 and
    // rows_ + 2.
    rows_ = l.Y2 - l.Y1 - 1 - (filterRows ? 2 : 0);
  }

  void SetLines(int n, LineFn line) {
    n_ = n;
    // Called again when rows are redrawn, so whatever the function refers to must live as long as
    // the run.
    line_ = std::move(line);
  }

  // The plain pickers' loop: the chosen index, -1 for Esc.
  int RunPlain(int initial) {
    sel_ = initial >= 0 && initial < n_ ? initial : 0;
    Refresh(true);
    for (;;) {
      MoveCursor(1, sel_ - top_ + 1);
      const std::uint8_t key = Byte(win_.GetKey());
      int result = 0;
      if (PlainKey(key, result)) return result;
    }
  }

  // The column list's loop over a working copy of list.
  int RunFiltered(const TStringList& list, int initial) {
    source_ = &list;
    work_ = list.Lines();
    // The function reads work_ at the time of the call, so ApplyFilter can refill work_ and needs
    // to update n_ but not set a new function.
    SetLines(static_cast<int>(work_.size()), [this](int i) { return work_[static_cast<std::size_t>(i)]; });
    DrawFilterRows();
    sel_ = initial >= 0 && initial < n_ ? initial : 0;
    Refresh(true);
    for (;;) {
      if (filterMode_) MoveCursor(fcur_ + 1, rows_ + 2);
      else MoveCursor(1, sel_ - top_ + 1);
      const std::uint8_t key = Byte(win_.GetKey());
      // Tested before the split by mode, so Enter and Esc end the list from the filter row too.
      if (key == 13) return ChosenInSource();
      if (key == 27) return -1;
      if (key == kc::Paste) {
        // The pasted characters as if typed one after another.
        bool changed = false;
        // TypeFilterChar stands before the || so that it runs for each character even after one
        // has changed the filter. The filter is applied once, after the last.
        for (char c : PastedLineText()) changed = TypeFilterChar(Byte(c)) || changed;
        if (changed) ApplyFilter();
        continue;
      }
      const int row = MouseY - win_.Y1;  // interior row of a click
      const bool click = IsMouseClick(key) && MouseInView(win_);
      if (filterMode_) {
        FilterKey(key, click, row);
        continue;
      }
      if (click && row == rows_ + 2) {
        SwitchMode(true);
        // The 0-based position in the filter text: with X1 = 10, a click at column 13 gives 2, and
        // a click beyond the text goes to its end.
        fcur_ = std::clamp(MouseX - win_.X1 - 1, 0, static_cast<int>(filter_.size()));
        continue;
      }
      if (key == 9) {
        SwitchMode(true);
        fcur_ = static_cast<int>(filter_.size());
        continue;
      }
      // TypeFilterChar also switches to filter mode, so the letters that follow go through
      // FilterKey.
      if (filter_.empty() && IsLetterOrDigit852(static_cast<char>(key))) {
        TypeFilterChar(key);
        ApplyFilter();
        continue;
      }
      if (key == kc::PgUp) {
        // Moves back a page and selects its last line: with 10 rows, top_ 15 becomes 5 and sel_
        // 14. On the first page nothing changes.
        if (top_ >= 1) {
          top_ = std::max(top_ - rows_, 0);
          sel_ = std::min(top_ + rows_ - 1, n_ - 1);
          // top_ is already changed here, so Refresh would see no scroll by itself; true forces
          // the redraw.
          Refresh(true);
        }
        continue;
      }
      if (key == kc::PgDn) {
        // Steps a full page while lines remain below, so the last page may end in blank rows: 25
        // lines in 10 rows give top_ 0, 10 and 20.
        if (top_ + rows_ < n_) {
          top_ += rows_;
          sel_ = top_;
          Refresh(true);
        }
        continue;
      }
      int result = 0;
      // A double click or a release ends here, since PlainKey turns it into Enter. Its result is
      // an index into the working copy, so the source index is looked up instead.
      if (PlainKey(key, result)) return result >= 0 ? ChosenInSource() : -1;
    }
  }

 private:
  enum class Page { None, Up, Down };

  // The keys of the plain pickers; true with result when the list ends.
  bool PlainKey(std::uint8_t key, int& result) {
    if (IsMouseClick(key) && MouseInView(win_)) {
      const int row = MouseY - win_.Y1;
      if (row >= 1 && row <= rows_ && top_ + row - 1 < n_) {
        sel_ = top_ + row - 1;
        Refresh(false);
        // Codes 3 and 7 select the line and then act as Enter; 1 and 5 match no case below and
        // leave it selected.
        if (key == 3 || key == 7) key = 13;
      }
    }
    const int stepMax = std::max(1, maxLen_ - w_);
    switch (key) {
      case 13: result = sel_; return true;
      case 27: result = -1; return true;
      case kc::Home: sel_ = 0; SetFirst(1); break;
      case kc::End: sel_ = n_ - 1; SetFirst(1); break;
      case kc::Up: --sel_; break;
      case kc::Down: ++sel_; break;
      // sel_ is first set to force the scroll, then Refresh moves it to the far edge of the new
      // page. With 10 rows and top_ 15, sel_ 5 makes top_ 5, and Page::Up then puts sel_ on 14.
      case kc::PgUp: sel_ = std::max(top_ - rows_, 0); Refresh(false, Page::Up); return false;
      // With 15 lines, 10 rows and top_ 0, sel_ 19 is clamped to 14, top_ becomes 5 and Page::Down
      // puts sel_ there, so the last page stays full.
      case kc::PgDn: sel_ = top_ + 2 * rows_ - 1; Refresh(false, Page::Down); return false;
      case kc::Left: SetFirst(std::max(1, first_ - 1)); break;
      case kc::Right:
        if (first_ < maxLen_ - w_ && maxLen_ > w_) SetFirst(first_ + 1);
        break;
      case kc::CtrlLeft:
        if (maxLen_ > w_) SetFirst(std::clamp(first_ - w_ / 2, 1, stepMax));
        break;
      case kc::CtrlRight:
        if (maxLen_ > w_) SetFirst(std::clamp(first_ + w_ / 2, 1, stepMax));
        break;
      default: return false;
    }
    Refresh(false);
    return false;
  }

  void SetFirst(int first) {
    if (first != first_) {
      first_ = first;
      // Remembered until the next Refresh, because a sideways shift changes the text of the whole
      // view and not just the highlighted row.
      redrawAll_ = true;
    }
  }

  void Refresh(bool all, Page page = Page::None) {
    // An empty list is handled apart because std::clamp must not get an upper bound of -1 below
    // its lower bound 0.
    sel_ = n_ == 0 ? 0 : std::clamp(sel_, 0, n_ - 1);
    const int oldTop = top_;
    if (sel_ < top_) top_ = sel_;
    else if (sel_ > top_ + rows_ - 1) top_ = sel_ - rows_ + 1;
    // The outer max keeps sel_ at 0 in an empty list, where n_ - 1 is -1.
    if (page == Page::Up) sel_ = std::max(0, std::min(top_ + rows_ - 1, n_ - 1));
    if (page == Page::Down) sel_ = top_;
    MouseHidden hidden;
    LockScreenUpdate();
    const std::uint8_t attr = win_.TextAttr;
    if (all || redrawAll_ || top_ != oldTop) {
      redrawAll_ = false;
      for (int r = 1; r <= rows_; ++r) {
        const int i = top_ + r - 1;
        std::string text = i < n_ ? line_(i) : std::string();
        // A line that ends before the sideways offset shows as blanks: "abc" with first_ 5 gives
        // an empty text, and substr gets no start past the end.
        text = static_cast<int>(text.size()) >= first_ ? text.substr(static_cast<std::size_t>(first_ - 1)) : "";
        WriteAt(1, r, PadRight(text, w_), attr);
      }
      // The rows were just written in the plain colour, so there is no old highlight to take off.
      highlighted_ = 0;
    }
    if (highlighted_ != 0) FillScreenAttr(w_, win_.Y1 + highlighted_, win_.X1 + 1, attr);
    highlighted_ = 0;
    if (n_ > 0) {
      highlighted_ = sel_ - top_ + 1;
      FillScreenAttr(w_, win_.Y1 + highlighted_, win_.X1 + 1, InverseAttr(attr));
      // The bar gets a 1-based position, while sel_ counts from 0.
      win_.DrawVScrollBar(sel_ + 1, n_);
    }
    UnlockScreenUpdate();
  }

  // --- the filter of the column list ---

  void DrawFilterRows() {
    std::string line(static_cast<std::size_t>(w_), static_cast<char>(0xC4));  // '─'
    // With w_ 20 the label takes columns 8 to 12. Widths 4 and 5 give a position of 0, so the line
    // stays without it.
    const int at = w_ / 2 - 2;  // 1-based position of "[tab]"
    if (at >= 1 && at - 1 + 5 <= w_) line.replace(static_cast<std::size_t>(at - 1), 5, "[tab]");
    WriteAt(1, rows_ + 1, line, win_.TextAttr);
    DrawFilterText();
  }

  void DrawFilterText() { WriteAt(1, rows_ + 2, PadRight(filter_, w_), win_.TextAttr); }

  void SwitchMode(bool filter) {
    filterMode_ = filter;
    ForgetMouseEvent();
  }

  void ApplyFilter() {
    // Rebuilt from the source each time and not narrowed from the last result, so erasing a
    // character brings lines back. Both sides are upper-cased, and the filter may match anywhere
    // in a line.
    work_.clear();
    if (filter_.empty()) {
      work_ = source_->Lines();
    } else {
      const std::string f = UpperCase852(filter_);
      for (const auto& line : source_->Lines())
        if (UpperCase852(line).find(f) != std::string::npos) work_.push_back(line);
    }
    n_ = static_cast<int>(work_.size());
    // The old positions referred to the previous contents of work_, so selection, scroll and
    // sideways offset start over.
    top_ = 0;
    sel_ = 0;
    first_ = 1;
    DrawFilterText();
    Refresh(true);
  }

  int ChosenInSource() const {
    // With no matching line, Enter gives -1, the same as Esc.
    if (n_ == 0) return -1;
    const std::string& text = work_[static_cast<std::size_t>(sel_)];
    const auto& lines = source_->Lines();
    // Found by text, so among equal lines the first is returned: choosing the last of "A", "B",
    // "B" gives 1.
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (lines[i] == text) return static_cast<int>(i);
    return -1;
  }

  void FilterKey(std::uint8_t key, bool click, int row) {
    const int len = static_cast<int>(filter_.size());
    if (click) {
      if (row == rows_ + 2) {
        fcur_ = std::clamp(MouseX - win_.X1 - 1, 0, len);
      } else if (row >= 1 && row <= rows_) {
        SwitchMode(false);
        int result = 0;
        // A double click or a release is passed on as 5, so from the filter it selects the line
        // without ending the list. PlainKey returns false for 1 and 5, which is why its result can
        // be dropped.
        PlainKey(key == 3 || key == 7 ? 5 : key, result);
      }
      return;
    }
    switch (key) {
      case 9:
        // Without a match there is no line to go to, so Tab empties the filter, brings the whole
        // list back and stays in the filter.
        if (n_ == 0) {
          filter_.clear();
          fcur_ = 0;
          ApplyFilter();
        } else {
          SwitchMode(false);
        }
        return;
      case kc::Up:
        // On the first line Up does nothing and the cursor stays in the filter.
        if (sel_ > 0) {
          SwitchMode(false);
          --sel_;
          Refresh(false);
        }
        return;
      case kc::Down:
        SwitchMode(false);
        // Goes straight to the line after the selected one; Refresh holds it to the last line.
        ++sel_;
        Refresh(false);
        return;
      case 8:
        if (fcur_ > 0) {
          filter_.erase(static_cast<std::size_t>(fcur_ - 1), 1);
          --fcur_;
        }
        ApplyFilter();
        return;
      case kc::Del:
        if (fcur_ < len) filter_.erase(static_cast<std::size_t>(fcur_), 1);
        ApplyFilter();
        return;
      case kc::Left: fcur_ = std::max(0, fcur_ - 1); return;
      case kc::Right: fcur_ = std::min(len, fcur_ + 1); return;
      case kc::Home: fcur_ = 0; return;
      case kc::End: fcur_ = len; return;
      default: break;
    }
    if (TypeFilterChar(key)) ApplyFilter();
  }

  // A typed character: in the list, a letter or digit starts the filter
  // when it is empty; in the filter, printable ASCII other than the blank or
  // a letter goes in at the cursor while there is room. True when the filter
  // changed (the caller applies it).
  bool TypeFilterChar(std::uint8_t c) {
    if (!filterMode_) {
      // In the list with a filter already set, a typed character changes nothing, and so a paste
      // there is ignored as well.
      if (!filter_.empty() || !IsLetterOrDigit852(static_cast<char>(c))) return false;
      SwitchMode(true);
      filter_.assign(1, static_cast<char>(c));
      fcur_ = 1;
      return true;
    }
    const bool typed = (c > 32 && c < 127) || IsLetterOrDigit852(static_cast<char>(c));
    // Stops the cursor from being typed past the last column: with w_ 20, the last position that
    // accepts a character is 18.
    if (!typed || fcur_ + 1 >= w_) return false;
    filter_.insert(static_cast<std::size_t>(fcur_), 1, static_cast<char>(c));
    // Inserting into a full text pushes its last character out, so the filter stays within its
    // row.
    if (static_cast<int>(filter_.size()) > w_) filter_.resize(static_cast<std::size_t>(w_));
    ++fcur_;
    return true;
  }

  int maxLen_;
  int w_;
  bool filterRows_;
  TWindow win_;
  int rows_ = 0;
  int n_ = 0;
  LineFn line_;
  // sel_ and top_ are 0-based line indices; first_ is the 1-based first character shown, moved by
  // sideways scrolling.
  int sel_ = 0, top_ = 0, first_ = 1;
  int highlighted_ = 0;  // window row shown selected, 0 none
  bool redrawAll_ = false;

  // The caller's list, not owned. RunFiltered sets it before ApplyFilter and ChosenInSource can
  // use it.
  const TStringList* source_ = nullptr;
  std::vector<std::string> work_;
  bool filterMode_ = false;
  std::string filter_;
  int fcur_ = 0;
};

int LongestLine(const TStringList& list) {
  // Lengths in bytes serve as columns, since code page 852 has one byte per character.
  int m = 0;
  for (const auto& line : list.Lines()) m = std::max(m, static_cast<int>(line.size()));
  return m;
}

}  // namespace

std::int32_t PickFromStringList(std::string_view title, int x, int y, int width, const TStringList& list,
                                std::int32_t initial) {
  if (list.Count() == 0) {
    AskButtons("Nincs választék!"_852, "");
    return -1;
  }
  const int maxLen = LongestLine(list);
  const Layout l = PlaceList(x, y, width, list.Count(), maxLen, 0);
  ListPicker picker(title, l, maxLen, false);
  picker.SetLines(list.Count(), [&list](int i) { return list.Get(i); });
  return picker.RunPlain(initial);
}

std::int32_t PickFromRecordList(std::string_view title, int x, int y, int width, const TRECLIST& list,
                                std::int32_t recSize, const TFormatLineProc& formatLine, std::int32_t initial) {
  // The larger of the two sizes, so the buffer holds a record of either length.
  const std::size_t size = static_cast<std::size_t>(std::max(recSize, list.RecSize()));
  std::vector<std::byte> rec(size);
  auto line = [&](int i) {
    std::string s;
    // The buffer is shared by all calls, so it is cleared to keep bytes of the previous record out
    // of this line. A record that cannot be read gives an empty line.
    std::fill(rec.begin(), rec.end(), std::byte{0});
    if (list.GetRecord(i, rec.data())) formatLine(s, rec.data());
    return s;
  };
  const int n = list.Count();
  // Measures the first line alone, so longer lines further down widen neither the pop-up nor its
  // sideways range.
  const int maxLen = n > 0 ? static_cast<int>(line(0).size()) : 0;
  const Layout l = PlaceList(x, y, width, n, maxLen, 0);
  ListPicker picker(title, l, maxLen, false);
  picker.SetLines(n, line);
  const int chosen = picker.RunPlain(initial);
  // An empty list has no line to choose.
  return chosen >= n ? -1 : chosen;
}

std::int32_t PickFromColumnList(std::string_view title, int x, int y, int width, const TStringList& list,
                                std::int32_t initial) {
  if (list.Count() == 0) {
    AskButtons("Nincs választék!"_852, "");
    return -1;
  }
  const int maxLen = LongestLine(list);
  // The 2 reserves the filter's rows and must go with the true given to ListPicker, which takes
  // the same two rows off the list.
  const Layout l = PlaceList(x, y, width, list.Count(), maxLen, 2);
  ListPicker picker(title, l, maxLen, true);
  return picker.RunFiltered(list, initial);
}
