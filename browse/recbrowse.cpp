/*
 * Runs record forms as a chain of windows linked by CurrentForm and Parent, and lets the user work
 * on the records of the current one. ActivateFormDefinition adds a definition to the chain and
 * DeactivateFormDefinition takes it off. RunFormList gives the data file to BrowseDataFile, which
 * calls back to read, filter and format rows; those callbacks use CurrentForm unchecked, so a
 * definition must be current first. The place in the list (record, key, row, column) stays in the
 * definition between runs, which lets BrowseRecords come back to it after an action.
 */
#include "browse/recbrowse.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "browse/recedit.h"
#include "browse/reckeys.h"
#include "browse/rowmsg.h"
#include "core/numtext.h"
#include "core/strutil.h"
#include "platform/cp852.h"
#include "recfile/locking.h"
#include "screen/colours.h"
#include "screen/keys.h"
#include "screen/screen.h"
#include "screen/window.h"

// Element 1 of both arrays is a top row: the detail box has one, the list window has none.
bool IsDetailLayout(const TFormDefinition& def) { return def.DetailCorners[1] >= 1 && def.ListWindow[1] == 0; }
bool HasDetailWindow(const TFormDefinition& def) { return def.IsDetail(); }

// FormatFormRow looks a heading up by its screen row, so the texts must fill the indexes from 1
// without a gap for this count to match the rows they take.
int ListHeadingRows(const TFormDefinition& def) {
  int n = 0;
  for (int i = 1; i <= 9; ++i)
    if (!def.Texts[static_cast<std::size_t>(i)].empty()) ++n;
  return n;
}

namespace {

// Whether the ring around the current window is dimmed / brightened when a
// definition over parent comes and goes.
bool RingFollows(const TFormDefinition* parent) {
  if (!parent) return false;
  if (!parent->IsDetail()) return true;
  const auto& c = parent->DetailCorners;
  // Over a detail parent the ring follows only if the current window is as high as the inside of
  // its box: corner rows 5 and 15 leave 15 - 5 - 1 = 9 rows.
  return WindowHeight() == c[3] - c[1] - 1;
}

// Takes the frame's corners and selects the area inside it: columns 1 to 80 give a window from 2
// to 79.
void SetInterior(int x1, int y1, int x2, int y2) { SetWindow(x1 + 1, y1 + 1, x2 - 1, y2 - 1); }

}  // namespace

void ActivateFormDefinition(TFormDefinition& def) {
  // A definition that is already current gets no parent, so the chain can't point back to itself.
  def.Parent = CurrentForm != &def ? CurrentForm : nullptr;
  // Must come before the new window opens, while the current window is still the one whose ring is
  // to be dimmed.
  if (RingFollows(def.Parent)) ColourWindowRing(DimmedAttr(GetTextAttribute()));
  CurrentForm = &def;
  def.FilterOn = 0;
  const std::uint8_t attr = GetTextAttribute();
  if (!def.IsDetail()) {
    const auto& w = def.ListWindow;
    OpenEntryForm(def.First, def.FormSave, def.Title, w[0], w[1], w[2], w[3], static_cast<std::uint8_t>(def.FrameStyle),
                  attr);
    ShowRecordCount();
    return;
  }
  const auto& c = def.DetailCorners;
  def.DetailWindow = std::make_unique<TWindow>(c[0], c[1], c[2], c[3]);
  TWindow& win = *def.DetailWindow;
  win.SetFrameAttr(BrightenedAttr(attr));
  win.SetTitleAttr(BrightenedAttr(attr));
  win.SetWindowTextAttr(attr);
  win.SetFrameStyle(def.FrameStyle);
  win.SetWindowTitle(def.Title);
  win.EnableVScrollBar(1);
  win.Draw();
  // Column 0 marks the list as not yet drawn; ShowDetailListOnce tests for it, and row 0 keeps
  // HighlightListRow from colouring anything.
  def.ListColumn = 0;
  def.ListRow = 0;
}

// Closes what the definition opened, then makes its parent current; does nothing when no
// definition is current.
void DeactivateFormDefinition() {
  TFormDefinition* def = CurrentForm;
  if (!def) return;
  if (def->FormSave) CloseEntryWindow(def->FormSave);
  if (def->DetailWindow) {
    def->DetailWindow->Done();
    def->DetailWindow.reset();
  }
  CurrentForm = def->Parent;
  // Tested only after the definition's own windows are closed, so the height compared and the ring
  // brightened belong to the window that is current by then.
  if (RingFollows(def->Parent)) ColourWindowRing(BrightenedAttr(GetTextAttribute()));
  def->Parent = nullptr;
}

// A detail box takes precedence, then an open entry window; the plain list window is used when
// neither is there.
void SelectFormWindow(TFormDefinition& def) {
  CurrentForm = &def;
  if (def.IsDetail()) {
    const auto& c = def.DetailCorners;
    SetInterior(c[0], c[1], c[2], c[3]);
  } else if (def.FormSave) {
    ReenterEntryWindow(def.FormSave);
  } else {
    SelectListWindow(def);
  }
}

void SelectListWindow(TFormDefinition& def) {
  CurrentForm = &def;
  const auto& w = def.ListWindow;
  SetInterior(w[0], w[1], w[2], w[3]);
}

void ShowRecordCount() {
  TFormDefinition* def = CurrentForm;
  if (!def || !RecordBrowser.CountOn || def->ShowCount == 0 || !def->DataFile.IsOpen()) return;
  const std::int32_t n = CountUsedRecords(def->DataFile);
  // The "!" tells the user that a filter is on; the blank in its place overwrites an earlier "!".
  // The number counts the used records of the file, not those passing the filter.
  const std::string text = FormatPicture("######", n) + (def->FilterOn ? "!" : " ");
  const int row = WindowTop0();  // the top frame line, 1-based
  if (row < 1) return;
  // The 0-based right edge read as a 1-based column is one less: with the interior ending at
  // column 79, end is 78, and a text of 7 characters starts at 72.
  const int end = WindowRight0();  // one column left of the interior's last
  PutScreenText(ToDisplayCodePage(text), row, end - static_cast<int>(text.size()) + 1, GetTextAttribute());
}

void HighlightListRow() {
  TFormDefinition* def = CurrentForm;
  if (!def || !def->IsDetail() || def->ListRow <= 0) return;
  const auto& c = def->DetailCorners;
  // Top frame row, then headings, then the 1-based list row: 5 + 2 + 3 gives screen row 10. A
  // result on or below the bottom frame is not coloured.
  const int y = c[1] + ListHeadingRows(*def) + def->ListRow;
  if (y >= c[3]) return;
  ColourScreenRect(c[0] + 1, y, c[2] - 1, y, InverseAttr(GetTextAttribute()));
}

void ShowDetailListOnce() {
  TFormDefinition* def = CurrentForm;
  if (!def || !IsDetailLayout(*def) || def->ListColumn == 1) return;
  // Set before the run, since it is both the "drawn" mark and the scroll position passed to the
  // browser. The empty key set makes the run show one page and return.
  def->ListColumn = 1;
  std::vector<unsigned char> buffer(static_cast<std::size_t>(std::max<std::int32_t>(def->TotalSize, 1)));
  RunFormList(*def, buffer.data(), "", TKeySet{}, nullptr, def->ListRowFormat);
}

std::string FormatFormRow(int screenRow, int& column, const unsigned char* formBuffer, std::int32_t recNo) {
  const TFormDefinition& def = *CurrentForm;
  std::string row;
  if (recNo == -1) {
    row.assign(255, ' ');
  } else if (screenRow >= 1 && screenRow <= 9 && !def.Texts[static_cast<std::size_t>(screenRow)].empty()) {
    row = def.Texts[static_cast<std::size_t>(screenRow)];
  } else {
    for (const TListColumn& c : def.ColumnLayout) {
      // Pads up to the column's start: for column 10 a row of 4 characters grows to 9. A row
      // already past that point is not cut, and the value follows directly.
      if (static_cast<int>(row.size()) < c.Column - 1) row.resize(static_cast<std::size_t>(c.Column - 1), ' ');
      const TEntryField& f = *c.Field;
      if (f.DisplayType == 'S') {
        row += FormatPicture(c.Mask, FieldValueOf(f, formBuffer));
      } else if (f.DisplayType == 'B') {
        // EntryDisplayText takes its picture from the field, so a temporary field carries the
        // list's own mask and the real field keeps its picture.
        TEntryField shown;
        shown.DisplayType = f.DisplayType;
        shown.StorageType = f.StorageType;
        shown.Width = f.Width;
        shown.Size = f.Size;
        shown.BufferOffset = f.BufferOffset;
        shown.Picture = c.Mask;
        row += EntryDisplayText(shown, formBuffer);
      } else {
        row += FillMask(c.Mask, FormatStoredValue(f, formBuffer));
      }
    }
    if (IsDetailLayout(def) && def.FirstText) {
      // The label is laid under the row and shows only through blanks or past its end: row "AB  C"
      // with label "x | |y" becomes "AB| Cy".
      const std::string& label = def.FirstText->Label;
      for (std::size_t i = 0; i < label.size(); ++i) {
        if (i >= row.size()) row += label[i];
        else if (row[i] == ' ' && label[i] != ' ') row[i] = label[i];
      }
    }
  }
  // The order matters: an empty row first gives 0, then 1, so substr starts at 0. The corrected
  // value goes back to the caller: column 80 on a row of 60 characters becomes 60.
  if (column > static_cast<int>(row.size())) column = static_cast<int>(row.size());
  if (column < 1) column = 1;
  return row.substr(static_cast<std::size_t>(column - 1));
}

// With a filter on, only the filter fields decide and the key bounds are not looked at; otherwise
// the bounds do.
bool RecordPassesFilter(const unsigned char* formBuffer, std::int32_t recNo) {
  const TFormDefinition& def = *CurrentForm;
  if (recNo == 0) return false;
  if (def.FilterOn) {
    const unsigned char* filter = def.FilterBuffer.data();
    // A filter buffer shorter than the form could be read past its end, so it counts as no
    // condition.
    if (def.FilterBuffer.size() < static_cast<std::size_t>(def.TotalSize)) return true;
    for (TEntryField* f = def.First; f; f = f->Next) {
      if (!f->FilterActive || f->Size <= 0) continue;
      const std::size_t at = static_cast<std::size_t>(f->BufferOffset - 1);
      if (f->StorageType == 'C') {
        const bool digits = f->DisplayType == 'N' || f->DisplayType == 'S';
        for (int i = 0; i < f->Size; ++i) {
          const unsigned char want = filter[at + static_cast<std::size_t>(i)];
          // Blank and zero bytes match anything at their position: "A B" accepts "AXB". In digit
          // fields '0' does too, so "0012" accepts "9912".
          if (want == ' ' || want == 0 || (digits && want == '0')) continue;
          if (formBuffer[at + static_cast<std::size_t>(i)] != want) return false;
        }
      } else {
        const long double want = FieldValueOf(*f, filter);
        // Zero means no condition here, so a numeric field can't be filtered for the value 0.
        if (want != 0 && want != FieldValueOf(*f, formBuffer)) return false;
      }
    }
    return true;
  }
  if (!def.LowKey.empty() || !def.HighKey.empty()) {
    // Only as many characters as the bound has are compared, so both ends are inclusive by prefix:
    // with bounds "B" and "D", "DZZ" passes and "E" fails. This also applies the bounds when the
    // list is walked without an index.
    const std::string key = BuildFormKey(def.CurIndex, formBuffer);
    if (!def.LowKey.empty() && key.substr(0, def.LowKey.size()) < def.LowKey) return false;
    if (!def.HighKey.empty() && key.substr(0, def.HighKey.size()) > def.HighKey) return false;
  }
  return true;
}

// AfterRead runs on the filled form buffer with locking suspended, so browsing takes no record
// locks. OpOk is set last, so a failure left by the hook doesn't reach the browser.
void ReadListRecord(const void* raw, void* formBuffer) {
  SuspendRecordLocking();
  RecordToForm(static_cast<const unsigned char*>(raw), static_cast<unsigned char*>(formBuffer));
  if (CurrentForm->AfterRead) CurrentForm->AfterRead(static_cast<unsigned char*>(formBuffer));
  ResumeRecordLocking();
  OpOk = true;
}

char RunFormList(TFormDefinition& def, unsigned char* formBuffer, std::string_view hotKeys, const TKeySet& exitKeys,
                 const TRowFilter& filter, const TRowFormatter& formatRow) {
  SelectFormWindow(def);
  const int headings = ListHeadingRows(def);
  ShowRecordCount();
  TIndexFile* index = nullptr;
  // CurIndex is 1-based. With a filter on, or no open index, the pointer stays null and the file
  // is walked in record-number order.
  if (!def.FilterOn && def.CurIndex >= 1 && def.CurIndex <= def.KeyCount &&
      def.Indexes[static_cast<std::size_t>(def.CurIndex - 1)].DataFile.IsOpen())
    index = &def.Indexes[static_cast<std::size_t>(def.CurIndex - 1)];
  const TRowFilter useFilter = filter ? filter : TRowFilter([](void* b, std::int32_t r) {
    return RecordPassesFilter(static_cast<const unsigned char*>(b), r);
  });
  // This is a copy, so callers may pass def.ListRowFormat itself. It is stored below, which makes
  // later runs and ShowDetailListOnce use the same format.
  const TRowFormatter useFormat =
      formatRow ? formatRow : TRowFormatter([](int screenRow, int& column, void* b, std::int32_t r) {
        return FormatFormRow(screenRow, column, static_cast<const unsigned char*>(b), r);
      });
  def.ListRowFormat = useFormat;
  int column = def.ListColumn, row = def.ListRow;
  char key = 0;
  const TRecordReader reader = [](const void* raw, void* b) { ReadListRecord(raw, b); };
  BrowseDataFile(def.DataFile, index, def.LowKey, def.HighKey, headings, column, row, def.CurRecNo, def.LastKey,
                 formBuffer, hotKeys, exitKeys, key, GetFrameChars(def.FrameStyle), useFilter, useFormat, reader);
  def.ListColumn = static_cast<std::int16_t>(column);
  def.ListRow = static_cast<std::int16_t>(row);
  // The browser read through a scratch buffer, so the highlighted record is fetched into
  // RecordBuffer for the action that follows. An empty list (0) and Esc (27) need none.
  if (key != 0 && key != 27 && def.CurRecNo > 0) ReadRecord(def.DataFile, def.CurRecNo, def.RecordBuffer.data());
  return key;
}

// Each turn shows the list, takes one exit key and runs its action; the next turn fills the page
// again, so changes made by the action appear. Needs a current definition.
void BrowseRecords() {
  TFormDefinition& def = *CurrentForm;
  std::vector<unsigned char> buffer(static_cast<std::size_t>(std::max<std::int32_t>(def.TotalSize, 1)));
  ClearEntryRecord(def.First, buffer.data());
  const TKeySet exitKeys = MakeKeySet({13, 27, 'C', 'J', 'K', 'R', 'T', kc::Ins, kc::Del});
  const std::string save(std::string_view("F10-tárolás Esc-kilépés"_852));
  for (;;) {
    const char key = RunFormList(def, buffer.data(), "Rögzit Javit Ins-új Töröl Keres Csop.jav Esc-ki"_852, exitKeys,
                                 nullptr, def.ListRowFormat);
    const auto code = static_cast<std::uint8_t>(key);
    // Nothing to show: without a filter the user may record or leave, and another answer asks
    // again. With a filter, it is dropped and the next turn shows the list without it.
    if (code == 0) {
      if (!def.FilterOn) {
        char k = 0;
        int choice = 1;
        RunChoiceBar("RrRögzités VvVége"_852, k, choice);
        if (k == 'R') RecordingMode(buffer.data(), "F10-tárolás Esc-rögzités_vége"_852, TKeySet{}, TKeySet{});
        else if (k == 'V') return;
      } else {
        def.FilterOn = 0;
        def.ListRow = 0;
        // Back to the key of the last search (none yet: the current key).
        if (def.ListIndex >= 1) def.CurIndex = def.ListIndex;
        AskAnswerKey("Nincs megfelelö tétel!..."_852, "");
      }
      continue;
    }
    switch (code) {
      case 13:
      case 'J':
        // A list scrolled sideways is first redrawn from column 1; the empty key set returns at
        // once, before the correction starts.
        if (def.ListColumn != 1) {
          def.ListColumn = 1;
          RunFormList(def, buffer.data(), "", TKeySet{}, nullptr, def.ListRowFormat);
        }
        // With the record's lock: a correction on another workstation
        // cannot be overwritten unseen.
        CorrectInWindow(buffer.data(), save, TKeySet{}, TKeySet{}, false);
        break;
      case kc::Ins: EnterInWindow(buffer.data(), save, TKeySet{}, TKeySet{}); break;
      case 'R': RecordingMode(buffer.data(), "F10-tárolás Esc-rögzités_vége"_852, TKeySet{}, TKeySet{}); break;
      case 'T':
      case kc::Del: AskDeleteRecord(buffer.data()); break;
      case 'K': SearchByKey(buffer.data(), true); break;
      case 'C': GroupChange(); break;
      case 27: return;
      default: break;
    }
  }
}
