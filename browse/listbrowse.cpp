/*
 * Shows a scrolling list in the current window and lets the user move through it until an exit key
 * is pressed. The entries come from a record table, from a data file in record order, or from an
 * index in key order between two bounds. Run fills a page of rows, then repeats drawing, reading a
 * key and acting on it. NextEntry and PrevEntry do all the walking, starting from current_ and,
 * with an index, from the index's own position, so GoToRow has to put both on a row's entry before
 * a walk starts there. Row, column, record and key are the caller's variables, changed in place.
 */
#include "browse/listbrowse.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "browse/rowmsg.h"
#include "recfile/locking.h"
#include "screen/colours.h"
#include "screen/keys.h"
#include "screen/menubar.h"
#include "screen/mouse.h"
#include "screen/screen.h"
#include "screen/window.h"

// Only the low byte counts, so a key held as a negative char lands on the bit it is later tested
// with: -56 becomes 200.
TKeySet MakeKeySet(std::initializer_list<int> codes) {
  TKeySet s;
  for (int c : codes) s.set(static_cast<std::size_t>(c & 0xFF));
  return s;
}

namespace {

constexpr int kMaxRows = 25;
// Frame characters equal to these eight blanks switch the spinner off, see Run.
const std::string kBlankFrame(8, ' ');

// One line of the page, with its text kept so that moving the highlight needs no read. The key is
// stored beside the record number because both are needed to find the entry in the index again.
// attrs holds one colour byte per column and is empty for a row in the window's colour.
struct PageRow {
  std::int32_t rec = 0;    // 0: empty row
  std::int32_t shown = 0;  // the record shown at the last full drawing
  std::string key;
  std::string text;
  std::string attrs;
};

// Only a to z change; all other codes, cursor keys among them, pass through as they are.
char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

// The first n characters of key compared with bound (bytes); <0, 0, >0.
int ComparePrefix(const std::string& key, std::string_view bound) {
  // A key that begins with the bound counts as equal: "ABC" against "AB" gives 0, so an upper
  // bound of "AB" lets in every key starting with AB. The shorter key "A" comes out below it.
  return std::string_view(key).substr(0, bound.size()).compare(bound);
}

// One browsing run. Either table_ or file_ is set, not both, and index_ goes with a file only. The
// object keeps references and views to the caller's arguments, so it must not outlive the call
// that made it.
class ListRun {
 public:
  ListRun(TRecordTable* table, TDataFile* file, TIndexFile* index, std::string_view low, std::string_view high,
          int headerRows, int& column, int& row, std::int32_t& current, std::string& currentKey, void* buffer,
          std::string_view hotKeyText, const TKeySet& exitKeys, char& key, std::string_view frameChars,
          const TRowFilter& filter, const TRowFormatter& formatRow, const TRecordReader& reader)
      : table_(table), file_(file), index_(index), low_(low), high_(high), headerRows_(headerRows),
        column_(column), row_(row), current_(current), currentKey_(currentKey), buffer_(buffer),
        hotKeyText_(hotKeyText), exitKeys_(exitKeys), key_(key), frameChars_(frameChars), filter_(filter),
        formatRow_(formatRow), reader_(reader) {}

  void Run();

 private:
  // --- Entry steps -----------------------------------------------------------
  void TurnSpinner() {
    // The picture changes on every third read, and phase_ runs 1, 2, 3, 4 and back to 1 as an
    // index into the four characters.
    if (readCount_ % 3 == 0) {
      phase_ = phase_ % 4 + 1;
      readCount_ = 0;
    }
    if (spinnerOn_) PutScreenChars(std::string(1, "/=\\|"[phase_ - 1]), spinRow_, spinCol_);
    ++readCount_;
  }
  void RestoreSpinner() {
    if (spinnerOn_) PutScreenChars(std::string(1, spinSaved_), spinRow_, spinCol_);
  }
  // Reads entry n into the buffer; readOk_ tells whether it was read (a read
  // error of the record file is the engine's fatal error, so a file read that
  // returns was read; OpOk is left as the caller had it there, and a stale
  // false OpOk must not hide the records).
  void ReadEntry(std::int32_t n) {
    TurnSpinner();
    if (table_) {
      // Record numbers here are 16 bits wide. Without the clamp 70000 would wrap to 4464 and fetch
      // some other record; with it the number becomes 32767.
      GetTableRecord(*table_, static_cast<std::int16_t>(std::clamp<std::int32_t>(n, -1, 32767)), buffer_);
      readOk_ = OpOk;
    } else if (reader_) {
      // The raw record goes to scratch_ and is converted into buffer_ only when live, so for a
      // deleted record buffer_ keeps its former content.
      ReadRecord(*file_, n, scratch_.data());
      OpOk = RecordLive;
      if (OpOk) reader_(scratch_.data(), buffer_);
      readOk_ = OpOk;
    } else {
      ReadRecord(*file_, n, buffer_);
      readOk_ = true;
    }
  }
  std::int32_t LastPosition() {
    // Positions start at 1 and slot 0 is not listed, so a file of 10 slots ends at position 9.
    return table_ ? table_->Count : CountRecordSlots(*file_) - 1;
  }
  // The bounds are checked against currentKey_ and the filter looks at buffer_, so the caller must
  // have set the key and read the record of n first.
  bool EntryAccepted(std::int32_t n) {
    if (n == 0) return false;
    if (index_) {
      if (!high_.empty() && ComparePrefix(currentKey_, high_) > 0) return false;
      if (!low_.empty() && ComparePrefix(currentKey_, low_) < 0) return false;
    }
    return !filter_ || filter_(buffer_, n);
  }
  // Puts the index on the exact pair of record and key, which matters when several records share a
  // key. current_ and currentKey_ change only on success. Record 0, an empty row, fails at once.
  bool GoToEntry(std::int32_t n, const std::string& key) {
    if (n <= 0) return false;
    if (!index_) {
      current_ = n;
      return true;
    }
    std::int32_t rec = n;
    // The search gets copies, and the record it returns is compared with the one wanted.
    std::string k = key;
    FindKeyForRecord(*index_, rec, k);
    if (!OpOk || rec != n) return false;
    current_ = n;
    currentKey_ = key;
    return true;
  }
  // Moves to the next acceptable entry and leaves its record in buffer_. On failure current_ and
  // currentKey_ are as before, but buffer_ may hold the last record tried, so a caller that needs
  // the old one must read it again.
  bool NextEntry() {
    if (!index_) {
      for (std::int32_t pos = current_ + 1; pos <= LastPosition(); ++pos) {
        ReadEntry(pos);
        if (readOk_ && RecordLive && EntryAccepted(pos)) {
          current_ = pos;
          return true;
        }
      }
      return false;
    }
    if (current_ != 0 && !high_.empty() && ComparePrefix(currentKey_, high_) > 0) return false;
    std::int32_t savedRec = current_;
    std::string savedKey = currentKey_;
    while (true) {
      std::int32_t rec = 0;
      std::string k;
      MoveToNextKey(*index_, rec, k);
      if (!OpOk) break;
      // Rather than stepping through all keys below the range, jump to the first one not below the
      // low bound. This happens after a rewind: with low bound "M" and a first key "A" the walk
      // goes on at "M" or the next key after it.
      if (!low_.empty() && ComparePrefix(k, low_) < 0) {
        k = std::string(low_);
        FindKeyOrNext(*index_, rec, k);
        if (!OpOk) break;
      }
      // Keys come in order, so nothing after this one can be in range.
      if (!high_.empty() && ComparePrefix(k, high_) > 0) break;
      // Set before the check, because EntryAccepted compares currentKey_.
      currentKey_ = k;
      ReadEntry(rec);
      if (reader_ && !OpOk) break;
      if (EntryAccepted(rec)) {
        current_ = rec;
        return true;
      }
    }
    // The walk has moved the index, so it is put back on the entry it started from; the next step
    // in either direction then starts there.
    currentKey_ = savedKey;
    if (savedRec != 0) GoToEntry(savedRec, savedKey);
    return false;
  }
  // The mirror image of NextEntry: the low bound ends the walk and the high bound makes it jump.
  bool PrevEntry() {
    if (!index_) {
      for (std::int32_t pos = current_ - 1; pos >= 1; --pos) {
        ReadEntry(pos);
        if (readOk_ && RecordLive && EntryAccepted(pos)) {
          current_ = pos;
          return true;
        }
      }
      return false;
    }
    if (current_ != 0 && !low_.empty() && ComparePrefix(currentKey_, low_) < 0) return false;
    std::int32_t savedRec = current_;
    std::string savedKey = currentKey_;
    while (true) {
      std::int32_t rec = 0;
      std::string k;
      MoveToPrevKey(*index_, rec, k);
      if (!OpOk) break;
      if (!high_.empty() && ComparePrefix(k, high_) > 0) {
        // Raising the last byte gives a key just past the range. For the high bound "AB" the
        // search looks for "AC" or later, and one step back from there lands on the last key that
        // starts with AB.
        k = std::string(high_);
        k.back() = static_cast<char>(static_cast<unsigned char>(k.back()) + 1);
        FindKeyOrNext(*index_, rec, k);
        MoveToPrevKey(*index_, rec, k);
        if (!OpOk) break;
      }
      if (!low_.empty() && ComparePrefix(k, low_) < 0) break;
      currentKey_ = k;
      ReadEntry(rec);
      if (reader_ && !OpOk) break;
      if (EntryAccepted(rec)) {
        current_ = rec;
        return true;
      }
    }
    currentKey_ = savedKey;
    if (savedRec != 0) GoToEntry(savedRec, savedKey);
    return false;
  }

  // --- The page --------------------------------------------------------------
  void FormatPageRow(int i) {
    // The formatter may return the text, a byte 0xFF and then one colour byte per column: "AB",
    // 0xFF and two bytes colour two columns. Without the 0xFF the whole string is text and attrs
    // stays empty. Each part is cut to 80 characters.
    PageRow& p = page_[static_cast<std::size_t>(i)];
    std::string s = formatRow_(headerRows_ + i, column_, buffer_, p.rec);
    auto cut = s.find('\xff');
    p.text = s.substr(0, std::min<std::size_t>(cut, s.size())).substr(0, 80);
    p.attrs = cut == std::string::npos ? std::string() : s.substr(cut + 1, 80);
  }
  // Row i takes over the current entry. buffer_ must hold that entry's record, as it does right
  // after a successful step or a ReadEntry.
  void Fill(int i) {
    PageRow& p = page_[static_cast<std::size_t>(i)];
    p.rec = current_;
    p.key = currentKey_;
    FormatPageRow(i);
  }
  // shown is left alone on purpose of comparison: DrawPage needs it to see that the screen differs
  // from the page.
  void ClearPage() {
    for (PageRow& p : page_) {
      p.rec = 0;
      p.key.clear();
      p.text.clear();
      p.attrs.clear();
    }
  }
  bool PageIsEmpty() const {
    for (int i = 1; i <= rows_; ++i)
      if (page_[static_cast<std::size_t>(i)].rec != 0) return false;
    return true;
  }
  bool GoToRow(int i) {
    const PageRow& p = page_[static_cast<std::size_t>(i)];
    return GoToEntry(p.rec, p.key);
  }
  // Fills rows from..rows_ forward with NextEntry; Row follows when track.
  void FillForward(int from, bool track) {
    // Rows after the last entry found are not touched, so they must already be empty when this is
    // called.
    for (int i = from; i <= rows_; ++i) {
      if (!NextEntry()) break;
      Fill(i);
      if (track) row_ = i;
    }
  }
  // With current_ at 0 and the index rewound, NextEntry finds the first entry in range. Filling
  // leaves the position on the last row, hence the return to row 1 at the end.
  bool GoFirst() {
    row_ = 1;
    current_ = 0;
    currentKey_ = std::string(low_);
    if (index_) RewindIndex(*index_);
    ClearPage();
    FillForward(1, false);
    if (PageIsEmpty()) return false;
    GoToRow(row_);
    return true;
  }
  // From the entry reached by the first PrevEntry: rows - 1 more back, then
  // the page filled forward with the highlight on the last filled row.
  void PageBackFrom() {
    // With 10 rows and a page that began at entry 4, the caller has stepped to entry 3. Two more
    // steps reach entry 1, the third fails, and the page shows entries 1 to 10 with the highlight
    // on 10.
    ClearPage();
    for (int i = 1; i < rows_; ++i)
      if (!PrevEntry()) break;
    // A failed PrevEntry can leave another record in buffer_, and Fill formats what is there.
    ReadEntry(current_);
    Fill(1);
    row_ = 1;
    FillForward(2, true);
    GoToRow(row_);
  }
  // Starts behind the last entry and steps back once. Without an index that is one position past
  // the end; with one, the code counts on a step back from a rewound index giving the last key.
  bool GoLast() {
    row_ = 1;
    currentKey_ = std::string(high_);
    if (index_) {
      current_ = 0;
      RewindIndex(*index_);
    } else {
      current_ = LastPosition() + 1;
    }
    if (!PrevEntry()) return false;
    PageBackFrom();
    return true;
  }

  // When no row has a new record number and the column is the same, only the old and the new
  // highlighted rows are recoloured. Otherwise everything is drawn again, and shown, shownRow_ and
  // shownColumn_ are brought up to date for the next comparison.
  void DrawPage(bool highlight) {
    bool changed = column_ != shownColumn_;
    for (int i = 1; i <= kMaxRows && !changed; ++i)
      if (page_[static_cast<std::size_t>(i)].rec != page_[static_cast<std::size_t>(i)].shown) changed = true;
    std::uint8_t attr = GetTextAttribute();
    // Changes colours only; the text must already be on the screen. A highlighted row ignores its
    // own colours, and a short attrs is filled up with the window's colour.
    auto paintRow = [&](int i, bool lit) {
      const PageRow& p = page_[static_cast<std::size_t>(i)];
      int y = headerRows_ + i;
      int sy = WindowToScreenRow(y), sx = WindowToScreenColumn(1);
      if (lit) {
        ColourScreenRect(sx, sy, sx + width_ - 1, sy, InverseAttr(attr));
      } else if (!p.attrs.empty()) {
        std::string a = p.attrs.substr(0, static_cast<std::size_t>(width_));
        a.resize(static_cast<std::size_t>(width_), static_cast<char>(attr));
        PutScreenAttrRun(a, sy, sx);
      } else {
        ColourScreenRect(sx, sy, sx + width_ - 1, sy, attr);
      }
    };
    if (!changed) {
      if (shownRow_ >= 1 && shownRow_ <= rows_ && page_[static_cast<std::size_t>(shownRow_)].rec != 0)
        paintRow(shownRow_, false);
      if (highlight && row_ >= 1 && row_ <= rows_) paintRow(row_, true);
      RestoreSpinner();
      shownRow_ = row_;
      return;
    }
    bool reformat = column_ != shownColumn_;
    // From here to UnlockScreenUpdate there must be no early return, or the lock and the hidden
    // cursor would remain.
    LockScreenUpdate();
    RawHideCursor();
    ClearWindow();
    for (int h = 1; h <= headerRows_; ++h) {
      // Headings are formatted with a copy, so the formatter cannot shift the column for the rows
      // below. Record number 0 tells it that a heading is wanted.
      int col = column_;
      std::string s = formatRow_(h, col, buffer_, 0);
      s.resize(static_cast<std::size_t>(width_), ' ');
      WriteAt(1, h, s, BrightAttr(attr));
    }
    for (int i = 1; i <= rows_; ++i) {
      PageRow& p = page_[static_cast<std::size_t>(i)];
      if (p.rec == 0) {
        WriteAt(1, headerRows_ + i, std::string(static_cast<std::size_t>(width_), ' '), attr);
        continue;
      }
      // The stored texts were made for the former column, so each row's record is read and
      // formatted again.
      if (reformat) {
        std::int32_t keep = current_;
        std::string keepKey = currentKey_;
        ReadEntry(p.rec);
        FormatPageRow(i);
        current_ = keep;
        currentKey_ = keepKey;
      }
      std::string text = p.text;
      text.resize(static_cast<std::size_t>(width_), ' ');
      WriteAt(1, headerRows_ + i, text, attr);
      paintRow(i, highlight && i == row_);
    }
    RestoreSpinner();
    for (PageRow& p : page_) p.shown = p.rec;
    shownRow_ = row_;
    shownColumn_ = column_;
    RawShowCursor();
    UnlockScreenUpdate();
  }

  // Returns codes from 8 up, except 255, with small letters made capital. Lower codes are used up
  // here: 3 is turned into a key, 5 moves the highlight to the row under the mouse, and the others
  // are dropped.
  char ReadBrowserKey() {
    while (true) {
      char c = WaitKey();
      auto code = static_cast<std::uint8_t>(c);
      if (code >= 8 && code != 255) return AsciiUpper(c);
      if (code == 3) {
        // With a window open, code 3 counts only while the mouse is inside it. It then stands for
        // Enter, or for J when J is an exit key and Enter is not.
        if (TopWindow && !MouseInWindow()) continue;
        if (exitKeys_.test('J') && !exitKeys_.test(13)) return 'J';
        return 13;
      }
      if (code == 5) {
        int x = MouseX - WindowLeft0();
        int r = MouseY - WindowTop0() - headerRows_;
        if (x >= 1 && x <= width_ && r >= 1 && r <= rows_ && page_[static_cast<std::size_t>(r)].rec != 0) {
          row_ = r;
          DrawPage(true);
        }
      }
    }
  }
  bool MouseInWindow() const {
    return MouseX > WindowLeft0() && MouseX <= WindowRight0() + 1 && MouseY > WindowTop0() &&
           MouseY <= WindowBottom0() + 1;
  }

  // Gets only keys that are not exit keys. Moves inside the page change row_ alone, so current_
  // and the index may be on another entry; each case that walks calls GoToRow first.
  void Act(std::uint8_t k) {
    switch (k) {
      case kc::Up:
        if (row_ > 1 && page_[static_cast<std::size_t>(row_ - 1)].rec != 0) {
          --row_;
        } else if (row_ == 1 && GoToRow(1) && PrevEntry()) {
          // Moves the last row to the top and the others down by one, then Fill(1) overwrites it.
          // shown travels with its row, so the refilled row no longer matches its shown, and that
          // makes DrawPage repaint.
          std::rotate(page_.begin() + 1, page_.begin() + rows_, page_.begin() + rows_ + 1);
          Fill(1);
        }
        break;
      case kc::Down:
        if (row_ < rows_ && page_[static_cast<std::size_t>(row_ + 1)].rec != 0) {
          ++row_;
        } else if (row_ == rows_ && GoToRow(rows_) && NextEntry()) {
          // The same the other way: the top row goes to the bottom and is refilled there.
          std::rotate(page_.begin() + 1, page_.begin() + 2, page_.begin() + rows_ + 1);
          Fill(rows_);
        }
        break;
      case kc::PgUp:
        if (GoToRow(1) && PrevEntry()) PageBackFrom();
        break;
      case kc::PgDn:
        // A page whose last row is empty already shows the end of the list. Otherwise the new page
        // begins with the entry after the last row, so the two pages share no row.
        if (page_[static_cast<std::size_t>(rows_)].rec != 0 && GoToRow(rows_) && NextEntry()) {
          ClearPage();
          row_ = 1;
          Fill(1);
          FillForward(2, false);
          GoToRow(1);
        }
        break;
      case kc::Home:
        if (!GoFirst()) empty_ = true;
        break;
      case kc::End:
        if (!GoLast()) empty_ = true;
        break;
      case kc::Left:
        if (column_ > 1) --column_;
        break;
      case kc::Right:
        ++column_;
        break;
      case kc::CtrlLeft:
        // In a window 78 wide the step is 39: column 50 goes to 11, and column 20 stops at 1.
        column_ = std::max(1, column_ - width_ / 2);
        break;
      case kc::CtrlRight:
        column_ += width_ / 2;
        break;
      case 0:
        break;
      default:
        ErrorBeep();
    }
  }

  // The result for a list with nothing to show: row 0, record 0 and key 0, with an empty page
  // drawn.
  void EmptyEnding() {
    row_ = 0;
    column_ = 1;
    current_ = 0;
    ClearPage();
    DrawPage(false);
    key_ = 0;
  }

  void Finish() {
    // Reads the highlighted record once more, since buffer_ may hold a record from filling the
    // page; the caller gets the record that belongs to row_. With row 0 buffer_ stays as it is.
    if (row_ >= 1 && row_ <= rows_ && GoToRow(row_)) ReadEntry(current_);
    RecordLockingOn = savedLocking_;
    SetTextAttribute(savedAttr_);
    if (bar_) {
      bar_->Done();
      bar_.reset();
    }
    ActivateMenuBar(savedBar_, false);
    RestoreSpinner();
  }

  TRecordTable* table_;
  TDataFile* file_;
  TIndexFile* index_;
  std::string_view low_, high_;
  int headerRows_;
  int& column_;
  int& row_;
  std::int32_t& current_;
  std::string& currentKey_;
  void* buffer_;
  std::string_view hotKeyText_;
  const TKeySet& exitKeys_;
  char& key_;
  std::string_view frameChars_;
  const TRowFilter& filter_;
  const TRowFormatter& formatRow_;
  const TRecordReader& reader_;

  // Element 0 is never filled, so looking up row 0 gives record 0.
  std::array<PageRow, kMaxRows + 1> page_{};  // rows 1..25
  std::vector<unsigned char> scratch_ = std::vector<unsigned char>(MaxRecordLen + 1);
  int rows_ = 0, width_ = 0;
  int shownRow_ = 0, shownColumn_ = 0;
  bool empty_ = false;
  bool readOk_ = false;
  bool spinnerOn_ = false;
  int spinCol_ = 1, spinRow_ = 1, phase_ = 1, readCount_ = 0;
  char spinSaved_ = ' ';
  bool savedLocking_ = false;
  std::uint8_t savedAttr_ = 7;
  TMenuBar* savedBar_ = nullptr;
  std::unique_ptr<TMenuBar> bar_;
};

// Sets up the page around the caller's record if it can still be found and accepted, else from the
// first entry, then runs the key loop. Every way out goes through Finish, which restores the
// locking switch, the text colour, the menu bar and the character under the spinner.
void ListRun::Run() {
  savedBar_ = ActiveBar();
  ClearPage();
  std::int32_t lastHighlighted = current_;
  int l = WindowLeft0() + 1, r = WindowRight0() + 1;
  spinCol_ = l + (r - l) / 2;
  spinRow_ = std::min(WindowBottom0() + 2, static_cast<int>(ScreenRows));
  spinnerOn_ = frameChars_ != kBlankFrame;
  if (spinnerOn_) {
    std::string c;
    ReadRowChars(spinCol_, spinCol_, spinRow_, c);
    spinSaved_ = c.empty() ? ' ' : c[0];
  }
  savedLocking_ = RecordLockingOn;
  RecordLockingOn = false;
  savedAttr_ = GetTextAttribute();
  DimText();

  width_ = WindowWidth();
  // The upper limit keeps row numbers inside page_; the lower one covers headings that fill the
  // window, which then counts as an empty list.
  rows_ = std::clamp(WindowHeight() - headerRows_, 0, kMaxRows);
  if (row_ > rows_) row_ = rows_;
  if (column_ < 1 || column_ > width_) column_ = 1;

  bool any = rows_ > 0 && (table_ ? table_->Count > 0 : CountUsedRecords(*file_) > 0);
  if (!any) {
    EmptyEnding();
    Finish();
    return;
  }
  if (!GoToEntry(current_, currentKey_)) current_ = 0;
  bool accepted = false;
  if (current_ != 0) {
    ReadEntry(current_);
    accepted = readOk_ && RecordLive && EntryAccepted(current_);
  }
  if (accepted) {
    if (row_ < 1) row_ = 1;
    Fill(row_);
    // Fills upwards from the highlighted row, so the record stays on the line where the caller had
    // it.
    for (int i = row_ - 1; i >= 1; --i) {
      if (!PrevEntry()) break;
      Fill(i);
    }
    // Too few entries above leave empty rows at the top. With row_ at 5 and two entries before it,
    // rows 1 and 2 are empty; two rotations move them to the end and row_ becomes 3.
    while (row_ > 1 && page_[1].rec == 0) {
      std::rotate(page_.begin() + 1, page_.begin() + 2, page_.begin() + rows_ + 1);
      --row_;
    }
    GoToRow(row_);
    FillForward(row_ + 1, false);
    GoToRow(row_);
  } else if (!GoFirst()) {
    EmptyEnding();
    Finish();
    return;
  }
  if (PageIsEmpty()) {
    EmptyEnding();
    Finish();
    return;
  }
  if (!hotKeyText_.empty())
    BuildHotKeyBar(bar_, hotKeyText_, std::min(WindowBottom0() + 3, static_cast<int>(ScreenRows)),
                   WindowLeft0() + 1, WindowRight0() + 1);

  while (true) {
    DrawPage(exitKeys_.any());
    MoveCursor(1, headerRows_ + std::max(row_, 1));
    if (empty_ || PageIsEmpty()) {
      EmptyEnding();
      break;
    }
    // With no exit keys the list is only drawn, without highlight, and the call returns key 1.
    if (exitKeys_.none()) {
      key_ = 1;
      break;
    }
    char k = ReadBrowserKey();
    auto code = static_cast<std::uint8_t>(k);
    if (!exitKeys_.test(code)) {
      Act(code);
      if (empty_) {
        EmptyEnding();
        break;
      }
    }
    key_ = k;
    std::int32_t now = page_[static_cast<std::size_t>(std::max(row_, 0))].rec;
    // When code 2 is among the exit keys, a move that puts the highlight on another record ends
    // the run with key 2. A key that leaves the record the same does not.
    if (exitKeys_.test(2) && !exitKeys_.test(code) && code > 2 && now != lastHighlighted) key_ = 2;
    lastHighlighted = now;
    auto kc2 = static_cast<std::uint8_t>(key_);
    if (exitKeys_.test(kc2) || kc2 <= 2) break;
  }
  // Moves inside the page did not touch current_ and currentKey_, so the highlighted row's values
  // are copied to the caller here.
  if (row_ >= 1) {
    current_ = page_[static_cast<std::size_t>(row_)].rec;
    currentKey_ = page_[static_cast<std::size_t>(row_)].key;
  }
  Finish();
}

}  // namespace

void BrowseRecordTable(TRecordTable& table, int headerRows, int& column, int& row, std::int32_t& current,
                       void* buffer, std::string_view hotKeyText, const TKeySet& exitKeys, char& key,
                       std::string_view frameChars, const TRowFilter& filter, const TRowFormatter& formatRow) {
  std::string scratchKey;
  TRecordReader none;
  ListRun run(&table, nullptr, nullptr, {}, {}, headerRows, column, row, current, scratchKey, buffer, hotKeyText,
              exitKeys, key, frameChars, filter, formatRow, none);
  run.Run();
}

void BrowseDataFile(TDataFile& file, TIndexFile* index, std::string_view lowKey, std::string_view highKey,
                    int headerRows, int& column, int& row, std::int32_t& current, std::string& currentKey,
                    void* buffer, std::string_view hotKeyText, const TKeySet& exitKeys, char& key,
                    std::string_view frameChars, const TRowFilter& filter, const TRowFormatter& formatRow,
                    const TRecordReader& reader) {
  // Without an index the file is listed in record order and both key bounds are ignored.
  ListRun run(nullptr, &file, index, lowKey, highKey, headerRows, column, row, current, currentKey, buffer,
              hotKeyText, exitKeys, key, frameChars, filter, formatRow, reader);
  run.Run();
}
