// Form definitions: one record file as the generic record editor handles it
// -- the field list of its entry form, its data file and up to two index
// files, the record and key shown, the list window and column layout -- and
// the moves between the data record, the form buffer and the indexes.
//
// A definition is read from a form-definition file (<name>.pr4, see
// ParseFormDefinition below for the format) and belongs to its caller; it can
// be neither copied nor moved (its file handles are registered by address).
//
// Keys: key i of a form buffer is the edit texts (FormatStoredValue) of the
// fields KeyParts[i] joined and cut to kMaxFormKeyLen characters, so numbers
// appear as digit strings with leading zeros and sort by value within their
// sign.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "browse/entryform.h"
#include "recfile/datafile.h"
#include "recfile/indexfile.h"
#include "screen/window.h"

inline constexpr int kMaxFormKeyLen = 246;
inline constexpr int kMaxFormKeys = 2;
inline constexpr int kMaxKeyParts = 5;
inline constexpr int kMaxRepeatLevels = 5;
// The most fields (screen texts included) a definition may have: fields are
// numbered in 16 bits. A field of width 0 counts like any other.
inline constexpr int kMaxFormFields = 32767;

struct TKeyParts {
  std::int16_t Count = 0;
  std::array<std::int16_t, kMaxKeyParts> Fields{};  // field numbers, 1-based
};

// One column of the list rows: its field, picture mask and 1-based column.
struct TListColumn {
  TEntryField* Field = nullptr;
  std::string Mask;
  std::int16_t Column = 0;
};

struct TFormDefinition;
using TAfterReadProc = std::function<void(unsigned char* formBuffer)>;
using TFormRowFormatter = std::function<std::string(TFormDefinition& def, const unsigned char* formBuffer)>;

struct TFormDefinition {
  TEntryField* First = nullptr;
  TEntryField* FirstText = nullptr;
  TEntryWindowSave* FormSave = nullptr;
  std::uint8_t ShowCount = 0;
  TDataFile DataFile;
  std::array<TIndexFile, kMaxFormKeys> Indexes;  // key 1 and key 2
  std::int16_t CurIndex = 0;
  std::int16_t ListIndex = 0;
  std::int16_t RecLen = 0;
  std::array<std::int16_t, kMaxFormKeys> KeyLens{};
  std::array<std::int16_t, kMaxFormKeys> KeyDups{};
  std::int16_t KeyCount = 0;
  std::array<TKeyParts, kMaxFormKeys> KeyParts{};
  TKeyParts SearchFields;
  std::string LastKey;
  std::int32_t CurRecNo = 0;
  std::string KeyNames;
  std::vector<unsigned char> RecordBuffer;  // RecLen bytes: the record last read or written
  std::string Title;
  std::int16_t FrameStyle = 1;
  std::array<std::int16_t, 4> ListWindow{};
  std::int32_t TotalSize = 0;
  std::unique_ptr<TWindow> DetailWindow;
  std::array<std::int16_t, 4> DetailCorners{};
  std::int16_t ListColumn = 0;
  std::int16_t ListRow = 0;
  std::string LowKey, HighKey;
  std::vector<TListColumn> ColumnLayout;
  std::vector<unsigned char> FilterBuffer;  // TotalSize bytes
  std::uint8_t FilterOn = 0;
  std::string ColumnNames;                  // the BM line
  std::array<std::string, 10> Texts;        // 0: the BF line; 1..9: headings B1..B9
  std::int16_t HeadingCount = 0;
  TEntryHandler Handler;
  TAfterReadProc AfterRead;
  TFormRowFormatter FormatRow;
  // The row formatter of the record list (the list browser's form); empty:
  // the browser's default.
  std::function<std::string(int screenRow, int& column, void* formBuffer, std::int32_t recNo)> ListRowFormat;
  TFormDefinition* Parent = nullptr;
  // Files created by the parse (the data file was missing).
  bool FilesNew = false;
  // The key lengths and duplicate flags of the F1..F9 lines.
  std::array<std::int16_t, 10> FLineKeyLen{};
  std::array<std::int16_t, 10> FLineDup{};
  std::array<bool, 10> FLineSeen{};

  TFormDefinition() = default;
  TFormDefinition(const TFormDefinition&) = delete;
  TFormDefinition& operator=(const TFormDefinition&) = delete;
  ~TFormDefinition();
  bool IsDetail() const { return DetailCorners[0] != 0; }
};

// The definition every operation works on; nullptr at start-up.
inline TFormDefinition* CurrentForm = nullptr;
// Off: ParseFormDefinition opens no file (the index rebuild parses that way).
inline bool FormFileOpening = true;

// Reads the definition Spec asks for: "FORM[/SECTION] DATA [INDEX2]", a '&'
// anywhere making the file names full paths in the current folder.
//
// The form file (FORM + ".pr4", found by LocateFile, any letter case; code page
// 852 lines ending in CR LF or LF) may hold several definitions: a line "*"
// + NAME starts section NAME, and reading starts after it (or at the top) and
// goes to the end of the file. Lines by their first character:
//   blank, 1..9  a field: display type (B C D N S), storage (C E I R) right
//                after it, width; markers $(picture) *NAME&hint + :dec
//                E/F n(m) edit mode and handler number, G tab target,
//                K required, P record position, X row, Y column, C skips a
//                width template, T D L Z ignored
//   I            start [count [rowstep [colstep]]]: repeats the fields
//                start..last (consecutive I lines nest, up to five levels)
//   F1           keylen reclen dup; F2..F9 keylen reclen dup further keys
//   B1..B9       heading texts; BF the column masks; BM the column fields;
//                BW x1 y1 x2 y2 the detail window
//   L            x1 y1 x2 y2, F1(a,..) Fn(a,..) keys, M(..) search fields,
//                H(title), S key names (to the end), W frame style; every
//                line after it is a screen text "text@row"
// Numbers: characters are skipped up to '-', a digit or '_'; "_NAME" followed
// by ',' or ')' is the number of the field called NAME.
//
// A definition that would break the record engine or the form is refused
// with a message naming the file, the line and the fault, and no file is
// opened: a record length the engine rejects, a field whose record bytes lie
// past the record, a key length outside 1..246, a field number 0 or beyond
// the fields, more than five key parts, search fields or repeat levels, more
// than two keys, a width over 255, a form buffer over kMaxFormBufferSize,
// more than kMaxFormFields fields, a window corner (L, BW) off the 80 x 25
// screen (0 stands for a corner not given). The first fault ends the reading.
// Names and field numbers are looked up in a table kept as the fields are
// read, so the parse takes time in proportion to the file.
// Missing form file, empty Spec, no fields, keys without a record length:
// false without a message.
//
// Files: DATA + ".dat" is opened, created only when it is missing; the first
// key's DATA + ".idx" is opened, created when the data file is new, and
// rebuilt from the records when it is missing beside existing data; the
// second key's INDEX2 + ".idx" likewise ("Filenév hiányzik!" when an F2 line
// exists and Spec names no INDEX2). Any other open failure refuses the
// definition with a message. On false the definition holds what was read
// and must be released with FreeFormDefinition.
bool ParseFormDefinition(TFormDefinition& def, std::string_view spec, TEntryHandler handler,
                         TAfterReadProc afterRead);

// --- Moves between record, form buffer and indexes (on CurrentForm) ----------

std::string BuildFormKey(int indexNo, const unsigned char* formBuffer);
void RecordToForm(const unsigned char* record, unsigned char* formBuffer);
void FormToRecord(const unsigned char* formBuffer, unsigned char* record);
// Reads record recNo into RecordBuffer and, when live, into the form buffer
// (then AfterRead). OpOk and RecordLive := the record is live.
void ReadRecordToForm(std::int32_t& recNo, unsigned char* formBuffer);
void WriteFormToRecord(std::int32_t recNo, const unsigned char* formBuffer);
// Whether the record the form buffer makes (over RecordBuffer, or a zeroed
// record when fresh) would be live: byte 4 not zero.
bool FormRecordWouldBeLive(const unsigned char* formBuffer, bool fresh);
// Stores a new record and its keys. A key the index refuses (taken meanwhile,
// or the index cannot take it) undoes the store: the keys already inserted
// are removed and the record deleted; "Ismétlödö kulcs!" or the reason is
// shown; false.
bool StoreFormAsNewRecord(const unsigned char* formBuffer, bool flush);
// Writes the current record changed and moves its changed keys. A new key the
// index refuses puts the old keys back and leaves the record unwritten; false.
bool UpdateRecordFromForm(const unsigned char* oldBuffer, const unsigned char* newBuffer, bool flush);
// Deletes the current record and the keys built from the record as read
// locked; "A törlés nem sikerült!" when its key entry is missing.
void DeleteFormRecord(unsigned char* formBuffer, bool flush);
int DuplicateKeyIndex(std::uint8_t mode, const unsigned char* oldBuffer, const unsigned char* newBuffer);
// The handler the editor passes to RunEntryForm: Context is the record as it
// was before editing.
void FormEntryHandler(std::uint8_t mode, std::int16_t event, TEntryField*& current, const TKeySet& keys, char& key,
                      bool& changed, void* context, unsigned char* buffer);
bool BuildColumnLayout();
void ReleaseColumnLayout(TFormDefinition& def);
// Empties the definition's data file and then each of its indexes. An
// emptying refused because another open holds the file ("A file-t
// foglalják!") leaves that file and its handle as they were; after a refused
// data file the indexes are not touched.
void RecreateFormFiles(TFormDefinition& def);
void FreeFormDefinition(TFormDefinition& def);
