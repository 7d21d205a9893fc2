/*
 * Enters, corrects and deletes records on CurrentForm. EnterNewRecord and CorrectRecord run the
 * form and store it; the window, recording and step-through functions wrap them. Control comes
 * back as the key that closed the form, and callers decide by it whether to redraw, go on or
 * leave. CurRecNo and LastKey together name the record shown, so both must be set before
 * PositionOnCurrent can put the index on it. Index moves report through OpOk, which has to be read
 * before the next move.
 */
#include "browse/recedit.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "browse/cmdbar.h"
#include "browse/recbrowse.h"
#include "browse/reckeys.h"
#include "browse/rowmsg.h"
#include "core/concat.h"
#include "platform/cp852.h"
#include "recfile/locking.h"
#include "screen/keys.h"
#include "screen/msgbox.h"
#include "screen/screen.h"
#include "screen/window.h"

namespace {

std::vector<unsigned char> FormBufferOf(const TFormDefinition& def) {
  return std::vector<unsigned char>(static_cast<std::size_t>(std::max<std::int32_t>(def.TotalSize, 1)));
}

TKeySet WithKey(TKeySet keys, std::uint8_t k) {
  keys.set(k);
  return keys;
}

bool IsIn(const TKeySet& keys, char key) { return keys.test(static_cast<std::uint8_t>(key)); }

// CurIndex counts from 1: with KeyCount 3, a value of 3 gives Indexes[2] and 0 or 4 gives null, so
// callers must test the result.
TIndexFile* CurrentIndex(TFormDefinition& def) {
  if (def.CurIndex < 1 || def.CurIndex > def.KeyCount) return nullptr;
  TIndexFile& index = def.Indexes[static_cast<std::size_t>(def.CurIndex - 1)];
  return index.DataFile.IsOpen() ? &index : nullptr;
}

// Puts the current index on the entry of CurRecNo and LastKey.
void PositionOnCurrent(TFormDefinition& def) {
  if (TIndexFile* index = CurrentIndex(def)) {
    std::int32_t rec = def.CurRecNo;
    std::string key = def.LastKey;
    FindKeyForRecord(*index, rec, key);
  }
}

// Reads the entry's record into the form and shows page 1 with it.
void ShowEntry(TFormDefinition& def, std::int32_t rec, const std::string& key, unsigned char* form) {
  def.CurRecNo = rec;
  def.LastKey = key;
  std::int32_t r = rec;
  ReadRecordToForm(r, form);
  ShowEntryValues(def.First, 1, form);
}

}  // namespace

// Edits a cleared buffer of its own. context is overwritten with the new record after a successful
// store and keeps its bytes otherwise, so a caller passing the same buffer again offers the last
// stored record as context. A refused store leaves through key as Esc.
void EnterNewRecord(char& key, unsigned char* context, std::string_view title, const TKeySet& storeKeys,
                    const TKeySet& quitKeys) {
  TFormDefinition& def = *CurrentForm;
  std::vector<unsigned char> buffer = FormBufferOf(def);
  ClearEntryRecord(def.First, buffer.data());
  const TKeySet store = WithKey(storeKeys, kc::F10);
  const TKeySet quit = WithKey(quitKeys, 27);
  {
    TTitleBar bar(title);
    RunEntryForm(1, def.First, context, buffer.data(), store, quit, key, FormEntryHandler);
    if (IsIn(store, key)) {
      if (StoreFormAsNewRecord(buffer.data(), true)) {
        ShowRecordCount();
        std::memcpy(context, buffer.data(), static_cast<std::size_t>(def.TotalSize));
      } else {
        // The store was refused (the key was taken meanwhile): nothing was
        // stored, which the caller must not take for a store.
        key = 27;
      }
    }
  }
}

// Opens the form window for the layout and leaves the entry to EnterNewRecord. After a store the
// current record is read back and the index put on it.
char EnterInWindow(unsigned char* formBuffer, std::string_view title, const TKeySet& storeKeys,
                   const TKeySet& quitKeys) {
  TFormDefinition& def = *CurrentForm;
  // RecordingMode dims the ring once for its whole loop, so the ring is left alone here while
  // Recording is set.
  const bool recording = RecordBrowser.Recording;
  if (!recording) {
    ShowDetailListOnce();
    ColourWindowRing(DimmedAttr(GetTextAttribute()));
  }
  const bool countWas = RecordBrowser.CountOn;
  // EnterNewRecord calls ShowRecordCount after a store; the count display stays off while the form
  // window is open.
  RecordBrowser.CountOn = false;
  const std::uint8_t attr = GetTextAttribute();
  TEntryWindowSave* save = nullptr;
  char key = 27;
  {
    std::unique_ptr<TTitleBar> bar;
    if (!IsDetailLayout(def)) {
      const auto& w = def.ListWindow;
      OpenEntryForm(def.First, save, def.Title, w[0], w[1], w[2], w[3], static_cast<std::uint8_t>(def.FrameStyle), attr);
      bar = std::make_unique<TTitleBar>(title);
    } else {
      const auto& c = def.DetailCorners;
      // The window has one row inside its frame, and the bar goes right below it. With y2 = 15 the
      // frame rows are 15 and 17, the form row 16, the bar row 18.
      bar = std::make_unique<TTitleBar>(title, c[3] + 3, def.ListWindow[0] + 1, def.ListWindow[2] - 1);
      OpenEntryForm(def.First, save, "", def.ListWindow[0], c[3], def.ListWindow[2], c[3] + 2,
                    static_cast<std::uint8_t>(def.FrameStyle), attr);
    }
    EnterNewRecord(key, formBuffer, "", storeKeys, quitKeys);
    if (IsIn(WithKey(storeKeys, kc::F10), key) && def.CurIndex != 0 && def.CurRecNo > 0) {
      ShowEntry(def, def.CurRecNo, def.LastKey, formBuffer);
      PositionOnCurrent(def);
      def.ListRow = 26;
    }
  }
  CloseEntryWindow(save);
  if (!recording) ColourWindowRing(BrightenedAttr(GetTextAttribute()));
  RecordBrowser.CountOn = countWas;
  return key;
}

// Repeats EnterInWindow until a quit key and draws the list again after a store. A refused store
// arrives as Esc and therefore ends the mode too.
char RecordingMode(unsigned char* formBuffer, std::string_view title, const TKeySet& storeKeys,
                   const TKeySet& quitKeys) {
  TFormDefinition& def = *CurrentForm;
  RecordBrowser.Recording = true;
  ColourWindowRing(DimmedAttr(GetTextAttribute()));
  ClearEntryRecord(def.First, formBuffer);
  const TKeySet store = WithKey(storeKeys, kc::F10);
  const TKeySet quit = WithKey(quitKeys, 27);
  char key = 27;
  do {
    key = EnterInWindow(formBuffer, title, storeKeys, quitKeys);
    if (IsIn(store, key)) {
      def.ListRow = 26;
      LockScreenUpdate();
      RunFormList(def, formBuffer, "", TKeySet{}, nullptr, def.ListRowFormat);
      HighlightListRow();
      UnlockScreenUpdate();
    }
  } while (!IsIn(quit, key));
  ColourWindowRing(BrightenedAttr(GetTextAttribute()));
  RecordBrowser.Recording = false;
  return key;
}

// One buffer is the context for the whole loop, so a new form sees the record stored before it, or
// cleared fields on the first pass.
void EntryLoop() {
  TFormDefinition& def = *CurrentForm;
  std::vector<unsigned char> buffer = FormBufferOf(def);
  ClearEntryRecord(def.First, buffer.data());
  char key = 0;
  do EnterNewRecord(key, buffer.data(), "F10-tárolás Esc-kilépés"_852, TKeySet{}, TKeySet{});
  while (key != 27);
  ShowEntryLabels(def.First, 1);
}

// Reads the record, locked unless withoutLock is set, checks that it still exists, edits it,
// writes it or puts the old values back, then releases the lock. The result is the closing key, or
// Esc when there was nothing to edit.
char CorrectRecord(unsigned char* formBuffer, std::string_view title, const TKeySet& storeKeys,
                   const TKeySet& quitKeys, bool withoutLock) {
  TFormDefinition& def = *CurrentForm;
  char key = 27;
  const std::int32_t rec = def.CurRecNo;
  if (rec <= 0 || def.RecLen <= 0) return key;
  if (withoutLock) ReadRecord(def.DataFile, rec, def.RecordBuffer.data());
  else ReadRecordLocked(def.DataFile, rec, def.RecordBuffer.data());
  const bool live = def.RecordBuffer[RecordRules::kLiveMarkOfs] != 0;
  if (!live) {
    // The lock goes before the message box, so that other stations need not wait for the user's
    // answer.
    if (!withoutLock) SetRecordLock(def.DataFile, rec, 1);
    AskButtons("A rekordot idöközben törölték !"_852, "");
    TIndexFile* index = CurrentIndex(def);
    if (index && CountUsedRecords(def.DataFile) > 0) {
      // The entry at or after the gone record's key; past the last entry
      // the index starts once more at the first; an index without entries
      // leaves nothing to show.
      std::int32_t r = 0;
      // Say record 12 is gone but its entry is still found under LastKey: one step leads to the
      // next entry, or after a rewind to the first. If that is record 12 again, the r != rec test
      // shows nothing.
      std::string k = def.LastKey;
      FindKeyOrNext(*index, r, k);
      if (OpOk && r == rec) MoveToNextKey(*index, r, k);
      if (!OpOk) {
        RewindIndex(*index);
        MoveToNextKey(*index, r, k);
      }
      if (OpOk && r != rec) ShowEntry(def, r, k, formBuffer);
    }
    return key;
  }
  RecordToForm(def.RecordBuffer.data(), formBuffer);
  // AfterRead may change the form, so it runs before the key is built and before the copy for the
  // way back is taken.
  if (def.AfterRead) def.AfterRead(formBuffer);
  // The key as the record stands now (another workstation may have changed
  // it since the list was drawn).
  if (def.CurIndex != 0) def.LastKey = BuildFormKey(def.CurIndex, formBuffer);
  const std::size_t size = static_cast<std::size_t>(def.TotalSize);
  std::vector<unsigned char> old(formBuffer, formBuffer + size);
  {
    TTitleBar bar(title);
    RunEntryForm(0, def.First, old.data(), formBuffer, WithKey(storeKeys, kc::F10), WithKey(quitKeys, 27), key,
                 FormEntryHandler);
    bool stored = false;
    if (IsIn(WithKey(storeKeys, kc::F10), key)) stored = UpdateRecordFromForm(old.data(), formBuffer, true);
    // Reached after a quit key as well as after a refused update: index, form and screen all go
    // back to the state before the edit.
    if (!stored) {
      PositionOnCurrent(def);
      std::memcpy(formBuffer, old.data(), size);
      ShowEntryValues(def.First, 1, formBuffer);
    }
  }
  if (!withoutLock) SetRecordLock(def.DataFile, rec, 1);
  return key;
}

char CorrectInWindowAttr(unsigned char* formBuffer, std::string_view title, const TKeySet& storeKeys,
                         const TKeySet& quitKeys, bool withoutLock, std::uint8_t attr) {
  TFormDefinition& def = *CurrentForm;
  const std::uint8_t savedAttr = GetTextAttribute();
  ShowDetailListOnce();
  TEntryWindowSave* save = nullptr;
  char key = 27;
  const bool detail = IsDetailLayout(def);
  {
    std::unique_ptr<TTitleBar> bar;
    if (!detail) {
      ColourWindowRing(DimmedAttr(GetTextAttribute()));
      const auto& w = def.ListWindow;
      OpenEntryForm(def.First, save, def.Title, w[0], w[1], w[2], w[3], static_cast<std::uint8_t>(def.FrameStyle), attr);
      bar = std::make_unique<TTitleBar>(title);
    } else {
      bar = std::make_unique<TTitleBar>(title);
      // List rows start below the top frame line and the headings. With y1 = 5, two headings and
      // ListRow 3 the form row is 10, with the blank frame on 9 and 11.
      const int y = def.DetailCorners[1] + def.ListRow + def.HeadingCount;
      OpenEntryForm(def.First, save, "", def.ListWindow[0], y - 1, def.ListWindow[2], y + 1, kBlankFrameStyle,
                    BrightenedAttr(savedAttr));
    }
    SetTextAttribute(attr);
    key = CorrectRecord(formBuffer, "", storeKeys, quitKeys, withoutLock);
  }
  if (!detail) {
    CloseEntryWindow(save);
    ColourWindowRing(BrightenedAttr(GetTextAttribute()));
  } else {
    DropEntryWindow(save);
  }
  SetTextAttribute(savedAttr);
  return key;
}

char CorrectInWindow(unsigned char* formBuffer, std::string_view title, const TKeySet& storeKeys,
                     const TKeySet& quitKeys, bool withoutLock) {
  return CorrectInWindowAttr(formBuffer, title, storeKeys, quitKeys, withoutLock, GetTextAttribute());
}

bool AskDeleteRecord(unsigned char* formBuffer) {
  if (AskAnswerKey("Biztosan törölni akart? I/N : "_852, "IN") != 1) return false;
  DeleteFormRecord(formBuffer, true);
  ShowRecordCount();
  return true;
}

// Each turn runs a key search if one is due, then carries out one command from the bar. A failed
// search, or a deletion that leaves no record, ends the loop.
void StepThroughRecords() {
  TFormDefinition& def = *CurrentForm;
  if (!def.DataFile.IsOpen() || CountUsedRecords(def.DataFile) <= 0) {
    AskButtons("Nincs tárolt rekord"_852, "");
    return;
  }
  TSavedRowPtr savedRow;
  // Three rows below WindowBottom0(), but no lower than the last screen row: with 25 rows, 20
  // gives row 23 and 24 gives row 25.
  BlankScreenRow(std::min(WindowBottom0() + 3, static_cast<int>(ScreenRows)), savedRow, true);
  std::vector<unsigned char> form = FormBufferOf(def);
  const std::string save(std::string_view("F10-tárolás Esc-kilépés"_852));
  // Up, Down, Home and End are items of their own, keyed by their codes.
  const std::string words = Concat({"KkKeresés "_852, "\xC8\xC8\x18 \xD0\xD0\x19 \xC7\xC7Home \xCF\xCF" "End ",
                                     "JjJavitás TtTörlés UuUj VvVissza"_852});
  // Lets the digits 1, 2, 7 and 8 act as the cursor keys that share their place on the numeric
  // keypad.
  auto alias = [](char k) -> char {
    switch (k) {
      case '1': return static_cast<char>(kc::End);
      case '2': return static_cast<char>(kc::Down);
      case '7': return static_cast<char>(kc::Home);
      case '8': return static_cast<char>(kc::Up);
      default: return 0;
    }
  };
  bool search = true;
  int choice = 1;
  for (;;) {
    if (search) {
      search = false;
      def.CurIndex = 1;
      ClearEntryRecord(def.First, form.data());
      ShowEntryLabels(def.First, 1);
      if (!SearchByKey(form.data(), true)) break;
      ShowEntryValues(def.First, 1, form.data());
    }
    char key = 0;
    RunChoiceBarEsc(words, key, choice, alias);
    const auto code = static_cast<std::uint8_t>(key);
    if (code == 27 || key == 'V') break;
    TIndexFile* index = CurrentIndex(def);
    std::int32_t r = 0;
    std::string k;
    if (code == kc::End || code == kc::Home) {
      if (!index) continue;
      // From a rewound index the next move gives the first entry and the previous move the last
      // one.
      RewindIndex(*index);
      if (code == kc::End) MoveToPrevKey(*index, r, k);
      else MoveToNextKey(*index, r, k);
      if (OpOk) ShowEntry(def, r, k, form.data());
    } else if (code == kc::Down || code == kc::Up) {
      if (!index) continue;
      // A correction, entry or deletion may have moved the index, so it first returns to the
      // record shown.
      PositionOnCurrent(def);
      if (code == kc::Down) MoveToNextKey(*index, r, k);
      else MoveToPrevKey(*index, r, k);
      if (!OpOk) {
        // Past an end: back on the record that was shown.
        PositionOnCurrent(def);
        AskButtons(code == kc::Down ? "Nincs következö !"_852 : "Nincs elözö"_852, "");
      } else {
        ShowEntry(def, r, k, form.data());
      }
    } else if (key == 'J') {
      CorrectRecord(form.data(), save, TKeySet{}, TKeySet{}, false);
    } else if (key == 'K') {
      search = true;
    } else if (key == 'T') {
      if (AskButtons("Biztosan törölni akar ? "_852, "IN") == 1) {
        DeleteFormRecord(form.data(), true);
        ShowRecordCount();
        if (CountUsedRecords(def.DataFile) <= 0) break;
      }
    } else if (key == 'U') {
      char k2 = 0;
      EnterNewRecord(k2, form.data(), save, TKeySet{}, TKeySet{});
      // The entry form has replaced the values on the screen, so the current record is read and
      // shown again.
      PositionOnCurrent(def);
      if (def.CurRecNo > 0) ShowEntry(def, def.CurRecNo, def.LastKey, form.data());
    }
  }
  ShowEntryLabels(def.First, 1);
  RestoreSavedRow(savedRow, true);
}

// Offers entry and step-through until Esc or V; K does nothing while the data file is closed or
// empty.
void EntryMenu() {
  TFormDefinition& def = *CurrentForm;
  for (;;) {
    char key = 0;
    int choice = 1;
    RunChoiceBarEsc("RrRögzités KkKeresés VvVége"_852, key, choice);
    if (key == 27 || key == 'V') return;
    if (key == 'R') EntryLoop();
    else if (key == 'K' && def.DataFile.IsOpen() && CountUsedRecords(def.DataFile) > 0) StepThroughRecords();
  }
}
