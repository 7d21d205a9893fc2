/*
 * Runs two modal pickers, each in a window of its own that is closed before the return. PickRecord
 * hands the work to RecordPicker, which holds one page of rows and moves through the list by
 * driving the cursor kept inside the fetch callback: it places that cursor first, then steps
 * forward or back to collect rows. The search text reaches the callback through the global
 * ListSearchText. RunChoiceMenu keeps its state in locals, and its lambdas work out where an item
 * lies for drawing, for the cursor and for the mouse.
 */
#include "screen/choice.h"

#include <algorithm>
#include <array>
#include <vector>

#include "core/strutil.h"
#include "platform/cp852.h"
#include "screen/colours.h"
#include "screen/fieldedit.h"
#include "screen/keys.h"
#include "screen/msgbox.h"
#include "screen/mouse.h"
#include "screen/window.h"

namespace {

std::uint8_t Byte(char c) { return static_cast<std::uint8_t>(c); }

bool IsMouseClick(std::uint8_t k) { return k == 1 || k == 3 || k == 5 || k == 7; }

// The characters that extend the incremental search.
bool IsSearchChar(std::uint8_t c) {
  if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
  static constexpr std::string_view kPunct = " !%&()*+-./:<=>?@\\_";
  // Text is in code page 852, where an accented letter is one byte from 0x80 up, so a search for a
  // single char is enough in both tables.
  if (c < 0x80) return kPunct.find(static_cast<char>(c)) != std::string_view::npos;
  static constexpr std::string_view kHungarian = "áéíóöőúüűÁÉÍÓÖŐÚÜŰ"_852;
  return kHungarian.find(static_cast<char>(c)) != std::string_view::npos;
}

// --- PickRecord ----------------------------------------------------------------------

constexpr std::size_t kSearchTextMax = 255;

// Holds the visible page. Rows count from 1 and Idx turns them into array positions; only rows
// first_ to last_ carry records, and last_ is 0 until a page has been loaded. The window and the
// fetch function are held by reference and must outlive the picker.
class RecordPicker {
 public:
  RecordPicker(TWindow& window, int rows, const TFetchProc& fetch, bool withSearch)
      : win_(window), h_(rows), fetch_(fetch), withSearch_(withSearch) {}

  bool Empty() const { return last_ == 0; }
  std::int32_t CurrentRec() const { return rec_[Idx(current_)]; }

  // Loads the first page. FillDown reads from the record after the source's cursor, so the cursor
  // is stepped back once to make recNo itself the top row. The step works on a copy, because the
  // source may overwrite the number it is given, while a change made by mode 0 is kept and used.
  void Start(std::int32_t recNo) {
    std::string line;
    bool atEnd = false;
    fetch_(line, 0, recNo, atEnd);
    std::int32_t r = recNo;
    atEnd = false;
    fetch_(line, 2, r, atEnd);
    FillDown(recNo);
    ListSearchText.clear();
  }

  // Runs the key loop; the picked record, 0 for Esc.
  std::int32_t Run(const TSearchProc& search) {
    for (;;) {
      MoveCursor(1, current_);
      std::uint8_t key = Byte(win_.GetKey());
      if (IsMouseClick(key) && MouseInView(win_)) {
        ClearSearchText();
        const int row = MouseY - win_.Y1;
        // A click on another filled row only selects it, and key 0 then falls through the switch
        // without effect. Code 3 picks only when it lands on the row that is already current.
        if (row != current_ && row >= first_ && row <= last_) {
          current_ = row;
          Redraw();
          key = 0;
        } else if (key == 3 && row == current_) {
          key = 13;
        }
      }
      switch (key) {
        case 13: return CurrentRec();
        case 27: return 0;
        case kc::Home: Move([&] { current_ = first_; }); break;
        case kc::End: Move([&] { current_ = last_; }); break;
        case kc::Up:
          Move([&] {
            if (current_ > first_) --current_;
            else if (current_ == 1) ScrollUp();
          });
          break;
        // Scrolling is tried only from the bottom row of a full page. With h_ 10 and last_ 6 the
        // key does nothing on row 6, since loading that page had already run out of records.
        case kc::Down:
          Move([&] {
            if (current_ < last_) ++current_;
            else if (current_ == h_) ScrollDown();
          });
          break;
        case kc::PgUp: Move([&] { PageUp(); }); break;
        case kc::PgDn:
          Move([&] {
            // FillDown continues after the last row shown. The -1 stands for no wanted record, so
            // the new page starts with its first row current; when nothing follows, the old page
            // and its current row stay.
            Position(rec_[Idx(last_)]);
            FillDown(-1);
          });
          break;
        case 8:
          if (!withSearch_) {
            if (!ListSearchText.empty()) ListSearchText.pop_back();
            IncrementalSearch();
          }
          break;
        case kc::Paste:
          // The pasted characters as if typed one after another; with a
          // search dialog no letter of it is a command.
          if (!withSearch_) {
            for (char c : PastedLineText()) {
              if (ListSearchText.size() >= kSearchTextMax) break;
              if (IsSearchChar(Byte(c))) TypeSearchChar(c);
            }
          }
          break;
        default:
          if (key != 0 && IsSearchChar(key)) {
            if (withSearch_) {
              if (key == 'K' || key == 'k') {
                ListSearchText.clear();
                std::int32_t r = 0;
                if (search(r)) {
                  // The search dialog only reports a number, so the source's cursor is first put
                  // on that record and then moved one back, which makes it the top row of the new
                  // page.
                  Position(r);
                  Back(r);
                  FillDown(r);
                }
              }
            } else {
              TypeSearchChar(static_cast<char>(key));
            }
          }
          break;
      }
    }
  }

  void TakeMessageAway() { RestoreRowMessage(message_, true); }
  // An earlier message is taken away first, because message_ keeps just one saved row and must
  // hold the frame's own cells, not the older text.
  void ShowMessage(std::string_view text) {
    TakeMessageAway();
    ShowRowMessage(win_.Y2, text, InverseAttr(win_.FrameAttr), message_);
  }

 private:
  static std::size_t Idx(int row) { return static_cast<std::size_t>(row - 1); }

  template <class F>
  void Move(F f) {
    ClearSearchText();
    f();
    Redraw();
  }

  // Movement and clicks empty the search text and, without a search dialog,
  // take its row message away.
  void ClearSearchText() {
    ListSearchText.clear();
    if (!withSearch_) TakeMessageAway();
  }

  void Position(std::int32_t recNo) {
    std::string line;
    bool atEnd = false;
    fetch_(line, 3, recNo, atEnd);
  }
  void Back(std::int32_t recNo) {
    std::string line;
    bool atEnd = false;
    fetch_(line, 2, recNo, atEnd);
  }
  // One step of the source: false at the end.
  bool Step(int mode, std::string& line, std::int32_t& recNo) {
    bool atEnd = false;
    line.clear();
    fetch_(line, mode, recNo, atEnd);
    if (line.size() > 78) line.resize(78);
    return !atEnd;
  }

  // The page from the record after the cursor on; the row of record want
  // becomes the current one (the first row when it is not on the page).
  void FillDown(std::int32_t want) {
    // Rows are collected aside and copied only when at least one came, so a step past the end
    // leaves the old page usable. After a first load that finds nothing, last_ is still 0, which
    // is what Empty reports.
    std::vector<std::pair<std::string, std::int32_t>> got;
    std::int32_t r = want;
    std::string line;
    while (static_cast<int>(got.size()) < h_ && Step(1, line, r)) got.emplace_back(line, r);
    if (got.empty()) {
      Redraw();
      return;
    }
    for (std::size_t i = 0; i < got.size(); ++i) {
      text_[i] = got[i].first;
      rec_[i] = got[i].second;
    }
    first_ = 1;
    last_ = static_cast<int>(got.size());
    current_ = 1;
    for (int row = 1; row <= last_; ++row)
      if (rec_[Idx(row)] == want) {
        current_ = row;
        break;
      }
    Redraw();
  }

  void PageUp() {
    if (last_ == 0) return;
    Position(rec_[Idx(first_)]);
    std::vector<std::pair<std::string, std::int32_t>> got;  // bottom row first
    std::int32_t r = rec_[Idx(first_)];
    std::string line;
    while (static_cast<int>(got.size()) < h_ && Step(2, line, r)) got.emplace_back(line, r);
    // Already on the first page: the page stays, the first row current.
    if (got.empty()) {
      current_ = 1;
      return;
    }
    // Stepping back delivered the rows bottom first. A short result is then filled up from below:
    // with h_ 10 and the fourth record on top, the steps give 3, 2, 1, which become 1, 2, 3, and
    // reading on after 3 adds records 4 to 10.
    std::reverse(got.begin(), got.end());
    if (static_cast<int>(got.size()) < h_) {
      r = got.back().second;
      Position(r);
      while (static_cast<int>(got.size()) < h_ && Step(1, line, r)) got.emplace_back(line, r);
    }
    for (std::size_t i = 0; i < got.size(); ++i) {
      text_[i] = got[i].first;
      rec_[i] = got[i].second;
    }
    first_ = 1;
    last_ = static_cast<int>(got.size());
    current_ = 1;
  }

  // Drops the top row and appends the next record at the bottom. The current row number does not
  // change, so the highlight lands on the new record. At the end of the list nothing is touched.
  void ScrollDown() {
    if (last_ == 0) return;
    Position(rec_[Idx(last_)]);
    std::int32_t r = rec_[Idx(last_)];
    std::string line;
    if (!Step(1, line, r)) return;
    for (int row = 1; row < last_; ++row) {
      text_[Idx(row)] = text_[Idx(row + 1)];
      rec_[Idx(row)] = rec_[Idx(row + 1)];
    }
    text_[Idx(last_)] = line;
    rec_[Idx(last_)] = r;
  }

  void ScrollUp() {
    if (last_ == 0) return;
    Position(rec_[Idx(first_)]);
    std::int32_t r = rec_[Idx(first_)];
    std::string line;
    if (!Step(2, line, r)) return;
    if (last_ < h_) ++last_;
    // Runs from the bottom up so that a row is copied before it is overwritten. A short page has
    // just grown by one row; on a full page the bottom record drops out.
    for (int row = last_; row > 1; --row) {
      text_[Idx(row)] = text_[Idx(row - 1)];
      rec_[Idx(row)] = rec_[Idx(row - 1)];
    }
    text_[0] = line;
    rec_[0] = r;
  }

  // A character of the incremental search: the search text grows by it
  // (while it is shorter than kSearchTextMax) and the list goes to the
  // first record that matches.
  void TypeSearchChar(char c) {
    if (ListSearchText.size() < kSearchTextMax) ListSearchText += c;
    IncrementalSearch();
  }

  // Searches for the whole of ListSearchText after each change to it. With no match the page and
  // the shown message stay, and the text keeps what was typed. On a match Back steps from where
  // the search left the source's cursor, so mode 4 has to leave it on the found record for that
  // record to become the top row.
  void IncrementalSearch() {
    std::string line;
    std::int32_t r = 0;
    bool atEnd = false;
    fetch_(line, 4, r, atEnd);
    if (r == 0) return;
    ShowMessage(ListSearchText);
    Back(r);
    FillDown(r);
  }

  void Redraw() {
    MouseHidden hidden;
    LockScreenUpdate();
    const std::uint8_t attr = GetTextAttribute();
    const int w = WindowWidth();
    for (int row = 1; row <= h_; ++row) {
      // Each row is blanked first, so a shorter text or an unfilled row leaves nothing of the
      // previous page behind.
      FillWindowCells(1, row, w, ' ', attr);
      if (row >= first_ && row <= last_) WriteAt(1, row, text_[Idx(row)], attr);
    }
    if (last_ > 0) FillScreenAttr(w, WindowToScreenRow(current_), WindowToScreenColumn(1), StyleAttr(10));
    UnlockScreenUpdate();
  }

  TWindow& win_;
  int h_;
  const TFetchProc& fetch_;
  bool withSearch_;
  std::array<std::string, kPickRecordMaxRows> text_{};
  std::array<std::int32_t, kPickRecordMaxRows> rec_{};
  int first_ = 1, last_ = 0, current_ = 1;
  TSavedRowPtr message_;
};

}  // namespace

void PickRecord(int x1, int y1, int x2, int y2, std::string_view title, std::string_view /*frameChars*/,
                std::uint8_t /*back*/, std::uint8_t /*fore*/, const TFetchProc& fetch, const TSearchProc& search,
                std::int32_t& recNo) {
  // The page holds at most 20 rows: a taller window is cut to that height.
  y2 = std::clamp(y2, y1 + 2, y1 + kPickRecordMaxRows + 1);
  // The arrays of RecordPicker rely on this range of 1 to 20: y1 5 with y2 40 is cut to y2 26 and
  // gives 20 rows, and the lower limit y1 + 2 leaves one.
  const int h = y2 - y1 - 1;
  TWindow win(x1, y1, x2, y2);
  win.SetWindowTitle(title);
  win.SetTitleAttr(win.FrameAttr);
  win.SetWindowTextAttr(StyleAttr(9));
  win.EnableVScrollBar(1);
  win.Draw();
  const bool withSearch = static_cast<bool>(search);
  RecordPicker picker(win, h, fetch, withSearch);
  if (withSearch) picker.ShowMessage("K-keresés"_852);
  picker.Start(recNo);
  if (picker.Empty()) {
    AskButtons("Nincs!", "");
    recNo = 0;
  } else {
    recNo = picker.Run(search);
  }
  // The message lies over the window's bottom row, so that row is put back while the window still
  // stands.
  picker.TakeMessageAway();
  win.Done();
}

TKeySet MakeKeySet(std::string_view codes) {
  TKeySet set;
  for (char c : codes) set.set(Byte(c));
  return set;
}

char RunChoiceMenu(int count, int x, int y, bool horizontal, std::string_view title, std::uint8_t back,
                   std::uint8_t fore, std::span<const std::string> items, const TKeySet& exitKeys,
                   std::int16_t& current, bool restoreScreen) {
  // An item list shorter than count lowers it. With no items the key loop is skipped, current
  // comes back as 1 and the result is #0.
  count = std::clamp(count, 0, std::min(25, static_cast<int>(items.size())));
  auto item = [&](int i) -> std::string_view {
    std::string_view s = items[static_cast<std::size_t>(i - 1)];
    return s.substr(0, std::min<std::size_t>(s.size(), 40));
  };
  auto hot1 = [&](int i) { return item(i).size() > 0 ? Byte(item(i)[0]) : std::uint8_t{0}; };
  auto hot2 = [&](int i) { return item(i).size() > 1 ? Byte(item(i)[1]) : std::uint8_t{0}; };
  auto caption = [&](int i) { return item(i).size() > 2 ? item(i).substr(2) : std::string_view{}; };
  if (current < 1 || current > count) current = 1;

  const std::uint8_t attr = MakeAttr(back, fore), hiAttr = MakeAttr(fore, back);
  int x2 = 0, y2 = y, capWidth = 0;
  std::vector<int> cols(static_cast<std::size_t>(count) + 1, 1);
  if (!horizontal) {
    // A box that would pass row 25 is moved up to end there: 10 items at y 15 would reach row 27,
    // so y becomes 13.
    if (y + count + 2 > 25) y = std::max(1, 23 - count);
    x2 = x + static_cast<int>(title.size()) + 3;
    for (int i = 1; i <= count; ++i) x2 = std::max(x2, x + static_cast<int>(item(i).size()) - 2);
    x2 += 3;
    y2 = y + count + 2;
    for (int i = 1; i <= count; ++i) capWidth = std::max(capWidth, static_cast<int>(caption(i).size()));
  } else {
    // The bar reaches to the right edge of the current window. Captions stand one blank apart:
    // lengths 4 and 6 put the first three items at columns 1, 6 and 13. The two hot key characters
    // are part of an item's size, hence the - 1.
    x2 = WindowRight0() + 1;
    for (int i = 2; i <= count; ++i)
      cols[static_cast<std::size_t>(i)] = cols[static_cast<std::size_t>(i - 1)] + static_cast<int>(item(i - 1).size()) - 1;
  }
  TWindow win(x, y, x2, y2);
  if (horizontal) {
    win.SetFrameStyle(kBlankFrameStyle);
    SetIncludeBorder(win);  // a one-row bar: its cells are its inside
  }
  if (!title.empty()) win.SetWindowTitle(title);
  win.SetFrameAttr(attr);
  win.SetTitleAttr(attr);
  win.SetWindowTextAttr(attr);
  win.Draw();

  // Centres the widest caption: with x 10, no title and a caption of 12, x2 is 25 and the column
  // is 2, one blank from either side of the frame.
  const int vCol = (x2 - x - capWidth) / 2 + 1;
  auto place = [&](int i, int& col, int& row, int& width) {
    if (horizontal) {
      col = cols[static_cast<std::size_t>(i)];
      row = 1;
      width = static_cast<int>(TrimRight(caption(i)).size());
    } else {
      col = vCol;
      row = i + 1;
      width = capWidth;
    }
  };
  auto drawItem = [&](int i, bool highlighted) {
    int col = 0, row = 0, width = 0;
    place(i, col, row, width);
    if (horizontal) {
      WriteAt(col, row, caption(i), attr);
      if (highlighted) FillScreenAttr(width, WindowToScreenRow(row), WindowToScreenColumn(col), hiAttr);
    } else {
      WriteAt(col, row, PadRight(caption(i), capWidth), highlighted ? hiAttr : attr);
    }
  };
  LockScreenUpdate();
  for (int i = 1; i <= count; ++i) drawItem(i, false);
  if (count > 0) drawItem(current, true);
  UnlockScreenUpdate();

  auto select = [&](int i) {
    if (i == current) return;
    LockScreenUpdate();
    // The old item is redrawn plain while current still names it; after the assignment its number
    // would be lost.
    drawItem(current, false);
    current = static_cast<std::int16_t>(i);
    drawItem(current, true);
    UnlockScreenUpdate();
  };
  // The item under the mouse, 0 when none.
  auto itemAtMouse = [&]() {
    if (horizontal) {
      const int c = MouseX - win.X1 + 1;
      for (int i = count; i >= 1; --i)
        if (c >= cols[static_cast<std::size_t>(i)] && c < cols[static_cast<std::size_t>(i)] + static_cast<int>(item(i).size()) - 2)
          return i;
      return 0;
    }
    const int i = MouseY - win.Y1 - 1;
    return i >= 1 && i <= count ? i : 0;
  };

  std::uint8_t key = 0;
  for (bool done = count == 0; !done;) {
    int col = 0, row = 0, width = 0;
    place(current, col, row, width);
    MoveCursor(col, row);
    key = Byte(win.GetKey());
    if (exitKeys.test(key)) break;
    int hit = 0;
    // First hot keys of the whole list go before second ones: if B is the second key of item 1 and
    // the first of item 2, it chooses item 2. Keys are compared exactly, so case matters.
    for (int i = 1; i <= count && hit == 0; ++i)
      if (hot1(i) != 0 && hot1(i) == key) hit = i;
    for (int i = 1; i <= count && hit == 0; ++i)
      if (hot2(i) != 0 && hot2(i) == key) hit = i;
    if (hit != 0) {
      select(hit);
      break;
    }
    if (IsMouseClick(key) && MouseInView(win)) {
      if (const int i = itemAtMouse(); i != 0) {
        select(i);
        // Codes 3 and 7 on an item act as Enter. Other clicks inside the window go back to
        // waiting, so they never reach the beep below.
        if (key == 3 || key == 7) key = 13;
      }
      if (key != 13) continue;
    }
    switch (key) {
      case 13:
        key = hot1(current) != 0 ? hot1(current) : hot2(current);
        done = true;
        break;
      case kc::Home: select(1); break;
      case kc::End: select(count); break;
      case kc::Up:
      case kc::Left: select(current > 1 ? current - 1 : count); break;
      case kc::Down:
      case kc::Right: select(current < count ? current + 1 : 1); break;
      default: ErrorBeep(); break;
    }
  }
  // Has to be set before Done, which closes the window.
  if (!restoreScreen) win.KeepImageOnClose();
  win.Done();
  return static_cast<char>(key);
}
