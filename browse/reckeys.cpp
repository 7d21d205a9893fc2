/*
 * Finds records by key or text, sets the filter, corrects records in key order and rebuilds a
 * definition's indexes. In a search ChooseSearchKey sets CurIndex, KeySearchForm turns the input
 * into LastKey and, for a text search, CurRecNo, and SearchByKey then positions the index and
 * reads the record. The filter lives in the definition's FilterBuffer, with MarkFilterFields
 * flagging the fields that count. The interactive functions work on CurrentForm, and index moves
 * report through OpOk, which must be read before the next move.
 */
#include "browse/reckeys.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "browse/cmdbar.h"
#include "browse/recbrowse.h"
#include "browse/recedit.h"
#include "browse/rowmsg.h"
#include "browse/textsearch.h"
#include "core/codepage.h"
#include "core/numtext.h"
#include "core/station.h"
#include "core/strutil.h"
#include "platform/cp852.h"
#include "platform/file_names.h"
#include "platform/files.h"
#include "platform/private_temp.h"
#include "recfile/rebuild.h"
#include "screen/fieldedit.h"
#include "screen/keys.h"
#include "screen/msgbox.h"
#include "screen/screen.h"
#include "screen/uistart.h"

namespace {

// Null also for a CurIndex above KeyCount, a number that stands for a text-search field and has no
// index.
TIndexFile* CurrentIndex(TFormDefinition& def) {
  if (def.CurIndex < 1 || def.CurIndex > def.KeyCount) return nullptr;
  TIndexFile& index = def.Indexes[static_cast<std::size_t>(def.CurIndex - 1)];
  return index.DataFile.IsOpen() ? &index : nullptr;
}

// A key cut to the length the current index keeps.
std::string IndexKey(const TFormDefinition& def, std::string key) {
  if (def.CurIndex >= 1 && def.CurIndex <= def.KeyCount) {
    // Built keys must be cut before they are compared with keys from the index: with a length of
    // 10, a key of 14 characters keeps its first 10.
    const int len = def.KeyLens[static_cast<std::size_t>(def.CurIndex - 1)];
    if (len > 0 && static_cast<int>(key.size()) > len) key.resize(static_cast<std::size_t>(len));
  }
  return key;
}

// The key the last filter or search left: a list index of 0 (none set yet)
// keeps the current key.
void BackToListIndex(TFormDefinition& def) {
  if (def.ListIndex >= 1) def.CurIndex = def.ListIndex;
}

// A copy of src that edits the same bytes of the form buffer.
void AddFieldCopy(TEntryField*& last, TEntryField*& first, const TEntryField& src, const std::string& label,
                  std::int16_t row) {
  AddEntryField(last, src.Name, label, src.DisplayType, src.StorageType, src.Width, src.Decimals, src.Signed,
                src.RecordPosition, src.Picture, 1, row, 0, "", 0);
  // Without this the copy would keep the offset AddEntryField gave it, and the input would miss
  // the bytes that BuildFormKey reads for src.
  last->BufferOffset = src.BufferOffset;
  if (!first) first = last;
}

}  // namespace

// Sets CurIndex to the place of the chosen word in KeyNames. False means Esc; without key names
// the current key stays and the result is true.
bool ChooseSearchKey() {
  TFormDefinition& def = *CurrentForm;
  if (TrimBoth(def.KeyNames).empty()) return true;
  std::string words;
  const int n = WordCount(def.KeyNames);
  for (int i = 1; i <= n; ++i) {
    const std::string w = NthWord(def.KeyNames, i);
    // A bar item is its two hot keys followed by its text: the word "nev" becomes "nNnev ".
    words += std::string(1, w[0]) + UpCase852(w[0]) + w + " ";
  }
  if (words.size() > 80) words.resize(80);
  TSavedRowPtr saved;
  BlankScreenRow(std::min(WindowBottom0() + 3, static_cast<int>(ScreenRows)), saved, true);
  char key = 0;
  int choice = def.CurIndex;
  RunChoiceBarEsc(words, key, choice);
  RestoreSavedRow(saved, true);
  if (key == 27) return false;
  def.CurIndex = static_cast<std::int16_t>(choice);
  return true;
}

// Formats a raw data record, not a form buffer. Each field is therefore described anew with its
// RecordPosition as the offset, since FormatStoredValue reads at BufferOffset.
std::string ListFieldsRow(const unsigned char* record) {
  std::string line;
  for (TEntryField* f : RecordBrowser.ListFields) {
    if (!f) continue;
    TEntryField at;
    at.DisplayType = f->DisplayType;
    at.StorageType = f->StorageType;
    at.Width = f->Width;
    at.Decimals = f->Decimals;
    at.Signed = f->Signed;
    at.Size = f->Size;
    at.BufferOffset = f->RecordPosition > 0 ? f->RecordPosition : 1;
    std::string text = FormatStoredValue(at, record);
    if (f->StorageType == 'C' && f->Decimals > 0 && static_cast<int>(text.size()) > f->Decimals)
      text.resize(static_cast<std::size_t>(f->Decimals));
    line += text + " ";
  }
  return line;
}

// Builds a small form from copies of the key's fields, or of one text-search field, and runs it.
// True means LastKey holds the key to look for; a text search also sets CurRecNo, which the caller
// clears beforehand to tell the two apart.
bool KeySearchForm(unsigned char* formBuffer) {
  TFormDefinition& def = *CurrentForm;
  TEntryField* first = nullptr;
  TEntryField* last = nullptr;
  TEntryField* searchField = nullptr;
  if (def.CurIndex > def.KeyCount) {
    // Numbers above KeyCount select search fields: with KeyCount 3, CurIndex 5 gives k = 2 and so
    // Fields[1].
    const int k = def.CurIndex - def.KeyCount;
    if (k > def.SearchFields.Count) return false;
    searchField = EntryFieldAt(def.First, def.SearchFields.Fields[static_cast<std::size_t>(k - 1)]);
    if (!searchField) return false;
    AddFieldCopy(last, first, *searchField, searchField->Name + " : ", 1);
  } else {
    if (def.CurIndex < 1) return false;
    const TKeyParts& kp = def.KeyParts[static_cast<std::size_t>(def.CurIndex - 1)];
    std::size_t longest = 0;
    for (int i = 0; i < kp.Count; ++i)
      if (TEntryField* f = EntryFieldAt(def.First, kp.Fields[static_cast<std::size_t>(i)]))
        longest = std::max(longest, f->Name.size());
    std::int16_t row = 1;
    for (int i = 0; i < kp.Count; ++i)
      if (TEntryField* f = EntryFieldAt(def.First, kp.Fields[static_cast<std::size_t>(i)]))
        AddFieldCopy(last, first, *f, PadRight(f->Name, static_cast<int>(longest)) + " : ", row++);
  }
  if (!first) return false;
  ClearEntryRecord(first, formBuffer);
  const std::string word = NthWord(def.KeyNames, def.CurIndex);
  const std::string title = word.empty() ? std::string() : " " + word + " ";
  const auto& w = def.IsDetail() ? def.DetailCorners : def.ListWindow;
  const int rows = CountEntryFields(first);
  const int y2 = w[3];
  // The window grows upwards from y2, one row per field plus the frame: y2 = 20 and three fields
  // give y1 = 16.
  const int y1 = std::max(1, y2 - rows - 1);
  TEntryWindowSave* save = nullptr;
  OpenEntryForm(first, save, title, w[0], y1, w[2], y2, 2, GetTextAttribute());
  char key = 27;
  RunEntryForm(1, first, formBuffer, formBuffer, TKeySet{}, TKeySet{}, key, nullptr);
  if (key != 27 && searchField) {
    def.CurIndex = 1;
    const std::string text = TrimEditText(*searchField, FormatStoredValue(*searchField, formBuffer));
    // The pick-list line shows the searched field first, then the fields of all keys, each once,
    // until the array is full.
    RecordBrowser.ListFields = {};
    std::size_t n = 0;
    RecordBrowser.ListFields[n++] = searchField;
    for (int k = 0; k < def.KeyCount; ++k)
      for (int i = 0; i < def.KeyParts[static_cast<std::size_t>(k)].Count && n < RecordBrowser.ListFields.size(); ++i) {
        TEntryField* f = EntryFieldAt(def.First, def.KeyParts[static_cast<std::size_t>(k)].Fields[static_cast<std::size_t>(i)]);
        if (f && std::find(RecordBrowser.ListFields.begin(), RecordBrowser.ListFields.end(), f) ==
                     RecordBrowser.ListFields.end())
          RecordBrowser.ListFields[n++] = f;
      }
    std::int32_t rec = 0;
    if (SearchRecordByText(searchField->Name, def.DataFile, ListFieldsRow, text, searchField->RecordPosition,
                           searchField->Width, def.RecordBuffer.data(), rec)) {
      // The form takes the found record's values, so that BuildFormKey below yields that record's
      // key. Setting key to F10 makes the function report success, whichever key closed the form.
      def.CurRecNo = rec;
      RecordToForm(def.RecordBuffer.data(), formBuffer);
      key = static_cast<char>(kc::F10);
    } else {
      key = 27;
    }
  }
  if (key != 27) def.LastKey = BuildFormKey(def.CurIndex, formBuffer);
  // After Esc in a text search CurIndex still holds the field's number, for which CurrentIndex
  // would give null.
  if (def.CurIndex > def.KeyCount) def.CurIndex = 1;
  CloseEntryWindow(save);
  ReleaseEntryFields(first);
  return static_cast<std::uint8_t>(key) == kc::F10;
}

// On success CurRecNo, LastKey, ListIndex and the form describe the record found. On failure
// CurRecNo gets its former value back, while CurIndex and LastKey may have changed.
bool SearchByKey(unsigned char* formBuffer, bool showMissing) {
  TFormDefinition& def = *CurrentForm;
  const std::int32_t kept = def.CurRecNo;
  if (!def.DataFile.IsOpen() || CountUsedRecords(def.DataFile) <= 0 || !ChooseSearchKey()) return false;
  def.CurRecNo = 0;
  if (!KeySearchForm(formBuffer)) {
    def.CurRecNo = kept;
    return false;
  }
  TIndexFile* index = CurrentIndex(def);
  if (!index) {
    def.CurRecNo = kept;
    return false;
  }
  const std::string typed = IndexKey(def, def.LastKey);
  std::int32_t rec = 0;
  std::string key = typed;
  bool found;
  // Still 0 after a key was typed: the first entry at or after it is taken. A text search has
  // named a record, whose own entry is looked up.
  if (def.CurRecNo == 0) {
    FindKeyOrNext(*index, rec, key);
    found = OpOk;
  } else {
    rec = def.CurRecNo;
    FindKeyForRecord(*index, rec, key);
    found = OpOk;
  }
  // The message also comes for a near match: typing "KOV" may land on "KOVACS", which is reported
  // and then shown all the same.
  if (showMissing && (!found || key != typed)) AskButtons("Nincs ilyen kulcs!", "");
  if (!found) {
    MoveToNextKey(*index, rec, key);
    found = OpOk;
  }
  if (found) {
    def.CurRecNo = rec;
    def.LastKey = key;
    ReadRecordToForm(rec, formBuffer);
    def.ListIndex = def.CurIndex;
  } else {
    def.CurRecNo = kept;
    OpOk = false;
  }
  return OpOk;
}

void FilterForm(unsigned char* formBuffer) {
  TFormDefinition& def = *CurrentForm;
  TEditOptionsGuard editState;
  EditUpperCase = false;
  if (def.FilterBuffer.size() != static_cast<std::size_t>(def.TotalSize))
    def.FilterBuffer.assign(static_cast<std::size_t>(def.TotalSize), 0);
  ClearEntryRecord(def.First, def.FilterBuffer.data());
  // A yes/no field starts blank here, so that it matches anything unless a
  // value is chosen.
  for (TEntryField* f = def.First; f; f = f->Next)
    if (f->DisplayType == 'B' && f->StorageType == 'C' && f->Size > 0)
      std::memset(def.FilterBuffer.data() + f->BufferOffset - 1, ' ', static_cast<std::size_t>(f->Size));
  ColourWindowRing(DimmedAttr(GetTextAttribute()));
  TEntryWindowSave* save = nullptr;
  const auto& w = def.ListWindow;
  OpenEntryForm(def.First, save, " Szürö "_852, w[0], w[1], w[2], w[3], static_cast<std::uint8_t>(def.FrameStyle),
                GetTextAttribute());
  char key = 27;
  RunEntryForm(0, def.First, def.FilterBuffer.data(), def.FilterBuffer.data(), MakeKeySet({kFilterModeKey}),
               TKeySet{}, key, nullptr);
  // F10 turns the filter on. Esc and kFilterModeKey close the form with it off, and the list
  // returns to its former key.
  def.FilterOn = static_cast<std::uint8_t>(key) == kc::F10 ? 1 : 0;
  if (!def.FilterOn) {
    BackToListIndex(def);
    def.LastKey = BuildFormKey(def.CurIndex, formBuffer);
  } else {
    MarkFilterFields();
  }
  CloseEntryWindow(save);
  ColourWindowRing(BrightenedAttr(GetTextAttribute()));
}

// A field takes part in the filter when its bytes differ from what counts as empty for its type.
// Zero bytes are empty for every type; in character storage so are blanks for C and D, zeros for N
// and the value 0 for S. An N field holding "00000" is thus ignored, while "00120" filters.
void MarkFilterFields() {
  TFormDefinition& def = *CurrentForm;
  for (TEntryField* f = def.First; f; f = f->Next) {
    bool empty = f->ValueColumn <= 0 || f->Size <= 0 ||
                 def.FilterBuffer.size() < static_cast<std::size_t>(f->BufferOffset - 1 + f->Size);
    if (!empty) {
      const unsigned char* p = def.FilterBuffer.data() + f->BufferOffset - 1;
      const std::size_t n = static_cast<std::size_t>(f->Size);
      auto all = [&](unsigned char c) { return std::all_of(p, p + n, [c](unsigned char b) { return b == c; }); };
      empty = all(0);
      if (!empty && f->StorageType == 'C') {
        switch (f->DisplayType) {
          case 'C':
          case 'D': empty = all(' '); break;
          case 'N': empty = all('0'); break;
          case 'S': empty = FieldValueOf(*f, def.FilterBuffer.data()) == 0; break;
          default: break;
        }
      }
    }
    f->FilterActive = empty ? 0 : 1;
  }
}

namespace {

// The group change's scratch index: in the private temporary folder, closed
// and removed when the object goes.
class TScratchIndex {
 public:
  explicit TScratchIndex(int keyLength) {
    const std::string folder = platform::PrivateTempDir();
    if (folder.empty()) return;
    static int serial = 0;
    // Station, process number and a running serial keep the names of several scratch indexes
    // apart. Without a folder path_ stays empty, ok_ stays false and the destructor has nothing to
    // remove.
    path_ = folder + "/r" + StationTag + "$" + std::to_string(getpid()) + "_" + std::to_string(++serial) + ".idx";
    CreateIndexFile(index_, platform::NameFromUtf8(path_), static_cast<std::int16_t>(keyLength), 0);
    ok_ = OpOk;
  }
  ~TScratchIndex() {
    if (index_.DataFile.IsOpen()) CloseIndexFile(index_);
    if (!path_.empty()) unlink(path_.c_str());
  }
  TScratchIndex(const TScratchIndex&) = delete;
  TScratchIndex& operator=(const TScratchIndex&) = delete;

  bool Ok() const { return ok_; }
  void Add(const std::string& key, std::int32_t rec) {
    // The record number follows the key in six places, so records sharing a key get entries of
    // their own. Has must build its key the same way, and the index is created six characters
    // longer.
    std::string k = key + FormatPicture("######", rec);
    std::int32_t r = rec;
    InsertKey(index_, r, k);
  }
  bool Has(const std::string& key, std::int32_t rec) {
    std::string k = key + FormatPicture("######", rec);
    std::int32_t r = 0;
    FindExactKey(index_, r, k);
    return OpOk;
  }

 private:
  TIndexFile index_;
  std::string path_;
  bool ok_ = false;
};

}  // namespace

// Corrects one record after another in key order, from the current one until Esc or the last
// entry. CorrectRecord also returns Esc for a deleted record, which ends the walk as well.
void GroupChange() {
  TFormDefinition& def = *CurrentForm;
  TIndexFile* index = CurrentIndex(def);
  if (!index || def.CurRecNo <= 0) return;
  const int keyLen = def.KeyLens[static_cast<std::size_t>(def.CurIndex - 1)];
  std::vector<unsigned char> form(static_cast<std::size_t>(std::max<std::int32_t>(def.TotalSize, 1)));
  ClearEntryRecord(def.First, form.data());
  TScratchIndex scratch(keyLen + 6);
  if (!scratch.Ok()) {
    AskButtons("Az index nem vette fel a kulcsot!"_852, "");
    return;
  }
  std::int32_t rec = def.CurRecNo;
  ReadRecordToForm(rec, form.data());
  const bool detail = IsDetailLayout(def);
  for (;;) {
    const std::string keptKey = IndexKey(def, def.LastKey);
    const std::int32_t keptRec = def.CurRecNo;
    char key;
    if (!detail) {
      SelectFormWindow(def);
      key = CorrectRecord(form.data(), "", TKeySet{}, TKeySet{}, false);
    } else {
      key = CorrectInWindow(form.data(), "F10-tárolás Esc-kilépés"_852, TKeySet{}, TKeySet{}, false);
    }
    if (key == 27) break;
    const std::string newKey = IndexKey(def, def.LastKey);
    // A changed key moves the record within the order being walked. With keys A, C and E, changing
    // A to D would bring the same record up again after C; its scratch entry makes the loop below
    // pass over it.
    if (newKey != keptKey) scratch.Add(newKey, keptRec);
    def.LastKey = keptKey;
    def.CurRecNo = keptRec;
    std::int32_t r = keptRec;
    std::string k = keptKey;
    // The walk goes on from the old place. If the entry is still there, the next one follows; if
    // the key changed, it is gone, and the first entry at or after the old key is already the
    // next.
    FindKeyForRecord(*index, r, k);
    if (!OpOk) {
      k = keptKey;
      FindKeyOrNext(*index, r, k);
    } else {
      MoveToNextKey(*index, r, k);
    }
    bool found = OpOk;
    // Records already corrected and moved ahead are passed over.
    while (found && scratch.Has(k, r)) {
      MoveToNextKey(*index, r, k);
      found = OpOk;
    }
    if (!found) {
      MoveToPrevKey(*index, r, k);
      AskButtons("Nincs következö !"_852, "");
      break;
    }
    def.CurRecNo = r;
    def.LastKey = k;
    ReadRecordToForm(r, form.data());
    if (detail) {
      ++def.ListRow;
      RunFormList(def, form.data(), "", TKeySet{}, nullptr, def.ListRowFormat);
      HighlightListRow();
      for (int octave = 1; octave <= 5; ++octave) PlayNote(octave, 1, 20);
    }
  }
}

// The text is data name, index name, record length, duplicates flag, then position and size of
// each key part. For example "items items1 120 0 2 10 15 4" is a key without duplicates, made of
// 10 bytes at 2 and 4 bytes at 15.
std::string FormIndexSpec(const TFormDefinition& def, int keyNo, std::string_view dataName,
                          std::string_view indexName) {
  const std::size_t i = static_cast<std::size_t>(keyNo - 1);
  std::string spec = std::string(dataName) + " " + std::string(indexName) + " " + std::to_string(def.RecLen) + " " +
                     std::to_string(def.KeyDups[i] != 0 ? 1 : 0);
  const TKeyParts& kp = def.KeyParts[i];
  for (int p = 0; p < kp.Count; ++p)
    if (const TEntryField* f = EntryFieldAt(def.First, kp.Fields[static_cast<std::size_t>(p)]))
      spec += " " + std::to_string(f->RecordPosition) + " " + std::to_string(f->Size);
  return spec;
}

void RebuildFormIndexes(bool showWindow, std::string_view formName, std::string_view dataName,
                        std::string_view indexNames) {
  const std::string form(formName);
  if (!platform::FileExists(LocateFile(form + ".pr4"))) {
    WriteLine(form + ".pr4 nincs");
    return;
  }
  // CurrentForm and FormFileOpening are saved here and put back after the block, on a failed parse
  // too. CurrentForm must not be left pointing at local, which ends with the block.
  TFormDefinition* previous = CurrentForm;
  const bool opening = FormFileOpening;
  FormFileOpening = false;
  {
    TFormDefinition local;
    if (!ParseFormDefinition(local, form + " " + std::string(dataName) + " " + std::string(indexNames), nullptr,
                             nullptr)) {
      AskButtons(std::string("Hiba a paraméter beolvasásban!\n"_852) + form, "");
    } else {
      for (int i = 1; i <= local.KeyCount; ++i) {
        // Keys without a length or a name are skipped, but the numbering holds: word i of
        // indexNames belongs to key i.
        if (local.KeyLens[static_cast<std::size_t>(i - 1)] <= 0) continue;
        const std::string name = NthWord(indexNames, i);
        if (name.empty()) continue;
        RebuildIndexFromSpec(showWindow, FormIndexSpec(local, i, dataName, name));
      }
    }
    FreeFormDefinition(local);
  }
  FormFileOpening = opening;
  CurrentForm = previous;
}

// Sets ReindexAutoDelete for this one rebuild and then restores the caller's setting.
void RebuildFormIndexesQuiet(bool showWindow, std::string_view formName, std::string_view dataName,
                             std::string_view indexNames) {
  const bool was = ReindexAutoDelete;
  ReindexAutoDelete = true;
  RebuildFormIndexes(showWindow, formName, dataName, indexNames);
  ReindexAutoDelete = was;
}
