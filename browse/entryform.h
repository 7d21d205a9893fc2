// The field-form engine: one fixed-layout record entered or corrected through
// a form of TEntryField objects, each bound to a slice of a caller-owned byte
// buffer (the form buffer), shown page by page in a framed window and edited
// field by field with EditField.
//
// Form buffer: the fields' bytes in list order; field n starts at its
// BufferOffset (1-based) and takes Size bytes by its storage type:
//   'C'  Width characters (code page 852, blank-padded)
//   'E'  10-byte x87 extended real, little-endian
//   'I'  2-byte signed integer, little-endian
//   'R'  8-byte double, little-endian
//   any other letter: no bytes (screen texts, display-only labels)
// Sizes are summed in 32 bits; a list whose total exceeds kMaxFormBufferSize
// is refused by the form-definition parse.
//
// Edit text of a field (what EditField edits), FormatStoredValue:
//   'C' the stored characters; 'E', 'R' and 'I' the value times
//   10^Decimals through a mask of Width '@' (the last one '+' when Signed).
// StoreEditText is the reverse: the text's number divided by 10^Decimals
// ('I' truncated toward zero), or the text's first Width characters.
//
// Rows count over all pages: with H the window's height, Row r lies on page
// (r - 1) div H + 1 at row (r - 1) mod H + 1.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "screen/choice.h"
#include "screen/keys.h"
#include "screen/screen.h"
#include "screen/window.h"

// The largest form buffer a form may have.
inline constexpr std::int32_t kMaxFormBufferSize = 32767;

class TEntryField : public TView {
 public:
  std::string Name;   // lookups, "Hiányos!", key search; '' for screen texts
  std::string Label;  // written at (Column, Row) before the value
  char DisplayType = 'C';  // 'B' yes/no, 'C' text, 'D' date, 'N' digits, 'S' signed decimal
  char StorageType = 'C';  // 'C' 'E' 'I' 'R' (see above)
  std::int16_t Width = 0;
  std::int16_t Decimals = 0;
  std::uint8_t Signed = 0;
  std::string Picture;
  std::int32_t BufferOffset = 1;   // 1-based
  std::int16_t RecordPosition = 0; // 1-based place in the data record; 0 none
  std::int16_t Size = 0;
  std::int16_t Column = 0, Row = 0;
  std::int16_t ValueColumn = 0;
  std::int16_t PageRow = 0;
  std::int16_t EditMode = 0;  // 0 standard editor, 1 never edited, other: handler event
  std::int16_t HandlerParam = 0;
  std::int16_t Page = 0;
  std::uint8_t FilterActive = 0;
  std::uint8_t Required = 0;
  std::string Hint;
  std::int16_t TabTarget = 0;
  std::int16_t RepeatIndex = 0;
  std::array<std::uint8_t, 5> RepeatLevels{};
  TEntryField* Next = nullptr;
  TEntryField* Prev = nullptr;
  TEntryField* First = nullptr;
};

// The window an entry form is shown in, and what it covers.
struct TEntryWindowSave {
  std::vector<TCell> Screen;      // the screen area under the window, frame included
  TOutputState Caller;            // the caller's output state
  std::uint16_t TopLeft = 0;      // 0-based, column low byte, row high byte
  std::uint16_t BottomRight = 0;
  std::uint8_t Attr = 0;
};

// The form's handler: Mode 1 new record, 0 correction; Event -1 before the
// first edit, a field's EditMode (not 0 or 1) when it is reached, 99 store,
// 98 quit, 100 after a store, change or deletion of the record editor.
// Keys: the exit keys of a field edit in this state. It may change Current,
// Key and Buffer, and sets Changed to have the page of Current shown again.
using TEntryHandler = std::function<void(std::uint8_t mode, std::int16_t event, TEntryField*& current,
                                         const TKeySet& keys, char& key, bool& changed, void* context,
                                         unsigned char* buffer)>;

// Mouse left press code, and the key code that selects filter mode.
inline constexpr std::uint8_t kMouseLeftPress = 5;
inline constexpr std::uint8_t kFilterModeKey = 1;

// --- Building ------------------------------------------------------------------

// A new field linked after last (last := the field). Shown width: the
// picture's length, else Width (Decimals for a 'C' field with decimals, one
// more for an 'S' field with decimals).
void AddEntryField(TEntryField*& last, std::string_view name, std::string_view label, char displayType,
                   char storageType, std::int16_t width, std::int16_t decimals, std::uint8_t isSigned,
                   std::int16_t recordPosition, std::string_view picture, std::int16_t column, std::int16_t row,
                   std::uint8_t required, std::string_view hint, std::int16_t editMode);
// A screen text: no bytes, never edited.
void AddEntryText(TEntryField*& last, std::string_view text, std::int16_t column, std::int16_t row);
// Destroys the whole list; first := nullptr.
void ReleaseEntryFields(TEntryField*& first);
// The first field whose name equals name after FoldToAsciiUpper of both;
// none: "Mezőnév nincs" and the folded name in a message box, nullptr.
TEntryField* FindEntryField(TEntryField* first, std::string_view name);
// The field numbered n (1-based) of the list, nullptr when there is none.
TEntryField* EntryFieldAt(TEntryField* first, int n);
// The number of fields in the list.
int CountEntryFields(const TEntryField* first);

// --- Values --------------------------------------------------------------------

// Sizes of the whole list (walking back to its head first), in 32 bits.
std::int32_t TotalRecordSize(const TEntryField* field);
std::string FormatStoredValue(const TEntryField& f, const unsigned char* buffer);
void StoreEditText(const TEntryField& f, std::string_view text, unsigned char* buffer);
// The display text of a value (see the field types).
std::string EntryDisplayText(const TEntryField& f, const unsigned char* buffer);
// The edit text trimmed by display type: 'C' 'D' trailing blanks and NULs,
// 'N' trailing '0' and NULs, 'S' empty when its value is 0.
std::string TrimEditText(const TEntryField& f, std::string_view text);
// The numeric value stored at the field ('C' parsed and divided by
// 10^Decimals).
long double FieldValueOf(const TEntryField& f, const unsigned char* buffer);
// 10-byte extended reals in a buffer.
long double GetExtended(const unsigned char* p);
void PutExtended(unsigned char* p, long double v);

// --- Windows and pages ---------------------------------------------------------

std::uint8_t DimmedAttr(std::uint8_t attr);
std::uint8_t BrightenedAttr(std::uint8_t attr);
// The ring of cells around the current window in attr (characters kept);
// nothing when the window touches a screen edge.
void ColourWindowRing(std::uint8_t attr);
void OpenEntryWindow(TEntryWindowSave*& save, std::string_view title, int x1, int y1, int x2, int y2,
                     std::uint8_t frameStyle, std::uint8_t attr);
void OpenEntryForm(TEntryField* first, TEntryWindowSave*& save, std::string_view title, int x1, int y1, int x2,
                   int y2, std::uint8_t frameStyle, std::uint8_t attr);
void CloseEntryWindow(TEntryWindowSave*& save);
void DropEntryWindow(TEntryWindowSave*& save);
void ReenterEntryWindow(const TEntryWindowSave* save);
// Computes Page and PageRow of every field for the current window's height.
void ComputeEntryPages(TEntryField* first);
void ShowEntryLabels(TEntryField* first, std::int16_t page);
void ShowEntryValues(TEntryField* first, std::int16_t page, const unsigned char* buffer);
void ShowEntryFieldValue(const TEntryField& f, const unsigned char* buffer);

// --- Editing -------------------------------------------------------------------

void ClearEntryRecord(TEntryField* first, unsigned char* buffer);
void EditEntryField(TEntryField& field, const TKeySet& exitKeys, char& key, unsigned char* buffer);
TEntryField* FindMissingRequired(TEntryField* first, const unsigned char* buffer);
// The edit loop over the whole form; Key tells how it ended (a store key:
// store the buffer; a quit key: the buffer is as it was).
void RunEntryForm(std::uint8_t mode, TEntryField* first, void* context, unsigned char* buffer, TKeySet storeKeys,
                  TKeySet quitKeys, char& key, const TEntryHandler& handler);
