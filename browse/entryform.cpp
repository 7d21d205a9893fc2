/*
 * Keeps a record as bytes in a caller's buffer and lets the user edit it as a form. Fields are
 * chained in a list that gives each one its slice of the buffer; conversion functions turn a slice
 * into edit text or display text and back. Pages are worked out from the height of the current
 * window, so the window must be open and the labels shown once before RunEntryForm, which reads
 * PageRow before it draws anything. RunEntryForm then edits one field at a time, lets the key that
 * ended the edit choose the next field, and compares the buffer with a snapshot to notice changes.
 */
#include "browse/entryform.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include "core/codepage.h"
#include "core/datetext.h"
#include "core/numtext.h"
#include "core/strutil.h"
#include "platform/cp852.h"
#include "screen/colours.h"
#include "screen/fieldedit.h"
#include "screen/mouse.h"
#include "screen/msgbox.h"

// GetExtended and PutExtended copy the raw bytes of a long double, so a platform with another
// format would read wrong numbers from the buffer.
static_assert(std::numeric_limits<long double>::digits == 64,
              "'E' fields hold the 10-byte x87 extended real, which long double must be");

namespace {

// A plain char may be signed; without this step a key code above 127 would become negative before
// it is used as an index into a TKeySet.
std::uint8_t U8(char c) { return static_cast<std::uint8_t>(c); }

// A negative width gives 0, so offsets in the list never run backwards. An unknown storage letter
// takes no bytes either.
std::int16_t SizeOfStorage(char storage, std::int16_t width) {
  switch (storage) {
    case 'C': return width > 0 ? width : 0;
    case 'E': return 10;
    case 'I': return 2;
    case 'R': return 8;
    default: return 0;
  }
}

// A mask of width '@' whose last character is '+' when signed.
std::string EditMask(const TEntryField& f) {
  // An empty mask has no last character to replace, and a negative width would turn into a huge
  // length. Width 5 and Signed gives "@@@@+".
  if (f.Width <= 0) return {};
  std::string mask(static_cast<std::size_t>(f.Width), '@');
  if (f.Signed) mask.back() = '+';
  return mask;
}

// First is the short way to the head; the walk over Prev serves fields that have no First set.
// Null gives null.
TEntryField* HeadOf(TEntryField* f) {
  if (!f) return nullptr;
  if (f->First) return f->First;
  while (f->Prev) f = f->Prev;
  return f;
}
// The cast only lets both overloads share one walk; nothing in the list is changed.
const TEntryField* HeadOf(const TEntryField* f) { return HeadOf(const_cast<TEntryField*>(f)); }

// BufferOffset counts from 1, so a field with offset 1 starts at buffer[0].
const unsigned char* At(const TEntryField& f, const unsigned char* buffer) { return buffer + f.BufferOffset - 1; }
unsigned char* At(const TEntryField& f, unsigned char* buffer) { return buffer + f.BufferOffset - 1; }

// Numbers are copied out with memcpy because the slices follow each other without padding, so a
// number may start at an odd address.
long double StoredNumber(const TEntryField& f, const unsigned char* buffer) {
  const unsigned char* p = At(f, buffer);
  switch (f.StorageType) {
    case 'E': return GetExtended(p);
    case 'I': {
      std::int16_t v;
      std::memcpy(&v, p, 2);
      return v;
    }
    case 'R': {
      double v;
      std::memcpy(&v, p, 8);
      return v;
    }
    default: return 0;
  }
}

// Fixed-point text of the absolute value, then the sign place when signed.
std::string FixedWithSign(const TEntryField& f, long double value) {
  // One place goes to the sign and one is added for the decimal point. Width 6, Decimals 2,
  // Signed: the number gets 6 places and the sign a seventh, which matches ShownWidth for 'S'. A
  // longer number is not cut.
  const int width = f.Width - (f.Signed ? 1 : 0) + (f.Decimals > 0 ? 1 : 0);
  std::string s = RealToStr(std::fabs(value), f.Decimals > 0 ? f.Decimals : 0);
  if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<std::size_t>(width - static_cast<int>(s.size())), ' ');
  if (f.Signed) s += value < 0 ? '-' : '+';
  return s;
}

// Decimals means two things here: for 'C' it is the number of characters shown of a longer text,
// for 'S' it means that a decimal point needs one more column.
int ShownWidth(const TEntryField& f) {
  if (!f.Picture.empty()) return static_cast<int>(f.Picture.size());
  int w = f.Width;
  if (f.DisplayType == 'C' && f.Decimals >= 1) w = f.Decimals;
  if (f.DisplayType == 'S' && f.Decimals >= 1) ++w;
  return w;
}

bool Has(const TKeySet& set, char key) { return set.test(U8(key)); }

}  // namespace

// --- Building ------------------------------------------------------------------

void AddEntryField(TEntryField*& last, std::string_view name, std::string_view label, char displayType,
                   char storageType, std::int16_t width, std::int16_t decimals, std::uint8_t isSigned,
                   std::int16_t recordPosition, std::string_view picture, std::int16_t column, std::int16_t row,
                   std::uint8_t required, std::string_view hint, std::int16_t editMode) {
  // last must be the tail of the list: its Next is overwritten, and a chain behind it would be
  // lost. The caller can reach the head again through First.
  auto* f = new TEntryField;
  f->Name = name;
  f->Label = label;
  f->DisplayType = displayType;
  f->StorageType = storageType;
  f->Width = width;
  f->Decimals = decimals;
  f->Signed = isSigned;
  f->RecordPosition = recordPosition;
  f->Picture = picture;
  f->Column = column;
  f->Row = row;
  f->Required = required;
  f->Hint = hint;
  f->EditMode = editMode;
  // Size has to be set before the next field is added, since that field's offset is computed from
  // it.
  f->Size = SizeOfStorage(storageType, width);
  // The value starts right behind the label: column 5 with a label of 6 bytes puts it in column
  // 11.
  f->ValueColumn = static_cast<std::int16_t>(column + static_cast<int>(label.size()));
  if (last) {
    f->First = last->First ? last->First : last;
    f->Prev = last;
    last->Next = f;
    // An 'I' field at offset 1 takes 2 bytes, so the next field starts at 3. A field of Size 0
    // shares its offset with the one after it.
    f->BufferOffset = last->BufferOffset + last->Size;
  } else {
    f->First = f;
    f->BufferOffset = 1;
  }
  SetViewBounds(*f, column, row, column + ShownWidth(*f) - 1, row);
  last = f;
}

// Width 0 makes Size 0, and that is what keeps a text out of value drawing, editing and clearing.
void AddEntryText(TEntryField*& last, std::string_view text, std::int16_t column, std::int16_t row) {
  AddEntryField(last, "", text, 'C', 'C', 0, 0, 0, 0, "", column, row, 0, "", 0);
}

// Only Next is followed, so the head must be passed; fields before the given one would stay alive
// with links to deleted ones.
void ReleaseEntryFields(TEntryField*& first) {
  TEntryField* f = first;
  while (f) {
    // Next is read first because f is gone after the delete.
    TEntryField* next = f->Next;
    f->Done();
    delete f;
    f = next;
  }
  first = nullptr;
}

TEntryField* FindEntryField(TEntryField* first, std::string_view name) {
  const std::string want = FoldToAsciiUpper(name);
  for (TEntryField* f = first; f; f = f->Next)
    if (FoldToAsciiUpper(f->Name) == want) return f;
  AskButtons(std::string("Mezőnév nincs\n"_852) + want, "");
  return nullptr;
}

TEntryField* EntryFieldAt(TEntryField* first, int n) {
  if (n < 1) return nullptr;
  TEntryField* f = first;
  for (int i = 1; f && i < n; ++i) f = f->Next;
  return f;
}

int CountEntryFields(const TEntryField* first) {
  int n = 0;
  for (; first; first = first->Next) ++n;
  return n;
}

// --- Values --------------------------------------------------------------------

long double GetExtended(const unsigned char* p) {
  // Only 10 bytes carry the number; the rest of a long double is padding and is not in the buffer.
  long double v = 0;
  std::memcpy(&v, p, 10);
  return v;
}

void PutExtended(unsigned char* p, long double v) {
  // The detour through a local array keeps the write to 10 bytes. Copying a whole long double
  // would run over the start of the next field.
  unsigned char bytes[sizeof(long double)] = {};
  std::memcpy(bytes, &v, sizeof v);
  std::memcpy(p, bytes, 10);
}

std::int32_t TotalRecordSize(const TEntryField* field) {
  std::int32_t total = 0;
  // Starting at the head lets a caller pass any field of the list. The sum needs 32 bits because
  // many 16-bit sizes together can exceed 32767.
  for (const TEntryField* f = HeadOf(field); f; f = f->Next) total += f->Size;
  return total;
}

// A 'C' result has exactly Size characters, with NULs and trailing blanks included; TrimEditText
// removes those where emptiness matters. A number 12.5 with Decimals 2 is edited as 1250.
std::string FormatStoredValue(const TEntryField& f, const unsigned char* buffer) {
  switch (f.StorageType) {
    case 'C': return std::string(reinterpret_cast<const char*>(At(f, buffer)), static_cast<std::size_t>(f.Size));
    case 'E':
    case 'R':
    case 'I':
      // Every numeric storage is edited as its value times 10^Decimals, so an
      // unchanged edit stores the same value back.
      return FormatPicture(EditMask(f), Scale10Ext(StoredNumber(f, buffer), f.Decimals));
    default: return {};
  }
}

// Numeric text is scaled down by Decimals, while 'C' text is stored unscaled and is scaled only
// when its number is read.
void StoreEditText(const TEntryField& f, std::string_view text, unsigned char* buffer) {
  unsigned char* p = At(f, buffer);
  switch (f.StorageType) {
    case 'E': PutExtended(p, Scale10Ext(ParseNumberExt(text), static_cast<std::int16_t>(-f.Decimals))); break;
    case 'R': {
      const double v = static_cast<double>(Scale10Ext(ParseNumberExt(text), static_cast<std::int16_t>(-f.Decimals)));
      std::memcpy(p, &v, 8);
      break;
    }
    case 'I': {
      // With Decimals 2 the text 1999 is 19.99 and is stored as 19.
      long double v = std::trunc(Scale10Ext(ParseNumberExt(text), static_cast<std::int16_t>(-f.Decimals)));
      // The limit must come before the cast, because converting a value outside the 16-bit range
      // is undefined.
      v = std::clamp<long double>(v, -32768, 32767);
      const auto i = static_cast<std::int16_t>(v);
      std::memcpy(p, &i, 2);
      break;
    }
    case 'C': {
      // Cutting and padding make the text fill the slice exactly, so no tail of an older, longer
      // value remains and the next field is not touched.
      const std::string s = PadRight(text.substr(0, std::min<std::size_t>(text.size(), f.Size)), f.Size);
      std::memcpy(p, s.data(), static_cast<std::size_t>(f.Size));
      break;
    }
    default: break;
  }
}

std::string EntryDisplayText(const TEntryField& f, const unsigned char* buffer) {
  std::string out;
  if (f.StorageType == 'C') {
    const std::string text = FormatStoredValue(f, buffer);
    switch (f.DisplayType) {
      case 'B':
        // The letter 'I' or a byte of value 1 counts as yes, anything else as no. The blank in
        // "Nem " makes both words equally long, so one fully covers the other on the screen.
        out = (!text.empty() && (text[0] == 'I' || text[0] == 1)) ? "Igen" : "Nem ";
        // A picture of one character leaves just 'I' or 'N'.
        if (f.Picture.size() == 1) out = out.substr(0, 1);
        if (out.size() < f.Picture.size()) out = PadRight(out, static_cast<int>(f.Picture.size()));
        break;
      case 'C':
      case 'D':
      case 'N': out = f.Picture.empty() ? text : FillMask(f.Picture, text); break;
      case 'S': {
        // The characters hold the number without its point: "1250" with Decimals 2 is shown as
        // 12.5 to two places.
        const long double v = Scale10Ext(ParseNumberExt(text), static_cast<std::int16_t>(-f.Decimals));
        out = f.Picture.empty() ? FixedWithSign(f, v) : FormatPicture(f.Picture, v);
        break;
      }
      default: out = text; break;
    }
    // Cuts the shown text only: with Width 40 and Decimals 20 the first 20 characters appear, and
    // the buffer keeps all 40.
    if (f.DisplayType == 'C' && f.Decimals >= 1 && static_cast<int>(out.size()) > f.Decimals)
      out.resize(static_cast<std::size_t>(f.Decimals));
    return out;
  }
  // Binary storage holds the real value already, so there is no scaling here as there is for 'S'
  // text.
  if (f.StorageType == 'E' || f.StorageType == 'R' || f.StorageType == 'I') {
    const long double v = StoredNumber(f, buffer);
    return f.Picture.empty() ? FixedWithSign(f, v) : FormatPicture(f.Picture, v);
  }
  return {};
}

std::string TrimEditText(const TEntryField& f, std::string_view text) {
  std::string s(text);
  auto trimTail = [&s](std::string_view chars) {
    while (!s.empty() && chars.find(s.back()) != std::string_view::npos) s.pop_back();
  };
  switch (f.DisplayType) {
    case 'C':
    // The explicit length 2 is needed because a literal's length would otherwise end at the NUL.
    case 'D': trimTail(std::string_view(" \0", 2)); break;
    // "0000" becomes empty, but "1200" becomes "12", so the result tells whether a field is empty
    // and is not a number to calculate with.
    case 'N': trimTail(std::string_view("0\0", 2)); break;
    case 'S':
      if (ParseNumberExt(s) == 0) s.clear();
      break;
    default: break;
  }
  return s;
}

long double FieldValueOf(const TEntryField& f, const unsigned char* buffer) {
  if (f.StorageType == 'C')
    return Scale10Ext(ParseNumberExt(FormatStoredValue(f, buffer)), static_cast<std::int16_t>(-f.Decimals));
  return StoredNumber(f, buffer);
}

// --- Windows and pages ---------------------------------------------------------

std::uint8_t DimmedAttr(std::uint8_t attr) { return attr & 0xF7; }
// Sets bit 3, the intensity bit of the foreground, which DimmedAttr clears: 0x17 becomes 0x1F and
// goes back.
std::uint8_t BrightenedAttr(std::uint8_t attr) { return attr | 0x08; }

void ColourWindowRing(std::uint8_t attr) {
  const int x1 = WindowLeft0(), y1 = WindowTop0();  // 1-based: the ring's left column and top row
  const int x2 = WindowRight0() + 2, y2 = WindowBottom0() + 2;
  // A ring that would lie partly off the screen is not drawn at all.
  if (x1 < 1 || y1 < 1 || x2 > ScreenCols || y2 > ScreenRows) return;
  LockScreenUpdate();
  FillScreenAttr(x2 - x1 + 1, y1, x1, attr);
  FillScreenAttr(x2 - x1 + 1, y2, x1, attr);
  for (int y = y1 + 1; y < y2; ++y) {
    FillScreenAttr(1, y, x1, attr);
    FillScreenAttr(1, y, x2, attr);
  }
  UnlockScreenUpdate();
}

void OpenEntryWindow(TEntryWindowSave*& save, std::string_view title, int x1, int y1, int x2, int y2,
                     std::uint8_t frameStyle, std::uint8_t attr) {
  // The caller owns the new object until CloseEntryWindow or DropEntryWindow. An old pointer in
  // save is overwritten without being freed.
  save = new TEntryWindowSave;
  // The order matters: the output state is saved before the window and colour change, and the
  // screen cells before the frame is drawn over them.
  SaveOutputState(save->Caller);
  SetWindow(x1, y1, x2, y2);
  SaveScreenRect(x1, y1, x2, y2, true, save->Screen);
  // These corners are those of the whole frame; ReenterEntryWindow goes one cell inwards to get
  // the inside.
  save->TopLeft = GetWindowTopLeft();
  save->BottomRight = GetWindowBottomRight();
  save->Attr = attr;
  SetTextAttribute(attr);
  const std::uint8_t bright = BrightenedAttr(attr);
  DrawWindowFrame(title, GetFrameChars(frameStyle), bright, bright);
  ClearWindow();
}

void OpenEntryForm(TEntryField* first, TEntryWindowSave*& save, std::string_view title, int x1, int y1, int x2,
                   int y2, std::uint8_t frameStyle, std::uint8_t attr) {
  OpenEntryWindow(save, title, x1, y1, x2, y2, frameStyle, attr);
  ShowEntryLabels(first, 1);
}

namespace {
// Shared end of both closing functions. A null save does nothing, and save is set to null
// afterwards, so a second close has no effect.
void EndEntryWindow(TEntryWindowSave*& save, bool restoreScreen) {
  if (!save) return;
  StoreWindowTopLeft(save->TopLeft);
  StoreWindowBottomRight(save->BottomRight);
  // The low byte is the column and the high byte the row, both from 0: 0x0409 is column 10, row 5.
  const int x1 = (save->TopLeft & 0xFF) + 1, y1 = (save->TopLeft >> 8) + 1;
  const int x2 = (save->BottomRight & 0xFF) + 1, y2 = (save->BottomRight >> 8) + 1;
  if (restoreScreen) RestoreScreenRect(x1, y1, x2, y2, true, save->Screen);
  // This runs after the corners were set above, so the caller's state is the one that remains.
  RestoreOutputState(save->Caller);
  delete save;
  save = nullptr;
}
}  // namespace

void CloseEntryWindow(TEntryWindowSave*& save) { EndEntryWindow(save, true); }
// Gives back the output state and the memory but leaves the window's picture on the screen.
void DropEntryWindow(TEntryWindowSave*& save) { EndEntryWindow(save, false); }

// Makes the inside of an open form window current again, for example after another window was
// used. The saved caller state is left alone.
void ReenterEntryWindow(const TEntryWindowSave* save) {
  if (!save) return;
  const int x1 = (save->TopLeft & 0xFF) + 1, y1 = (save->TopLeft >> 8) + 1;
  const int x2 = (save->BottomRight & 0xFF) + 1, y2 = (save->BottomRight >> 8) + 1;
  SetWindow(x1 + 1, y1 + 1, x2 - 1, y2 - 1);
  SetTextAttribute(save->Attr);
}

void ComputeEntryPages(TEntryField* first) {
  // At least 1, because the height is a divisor below.
  const int h = std::max(1, WindowHeight());
  for (TEntryField* f = first; f; f = f->Next) {
    if (f->Row >= 1 && f->Row <= h) {
      f->Page = 1;
      f->PageRow = f->Row;
    } else if (f->Row > h) {
      // With a height of 20, row 45 is on page 44 / 20 + 1 = 3 at row 44 % 20 + 1 = 5.
      f->Page = static_cast<std::int16_t>((f->Row - 1) / h + 1);
      f->PageRow = static_cast<std::int16_t>((f->Row - 1) % h + 1);
    } else {
      // Page 0 marks a field without a place on the screen; the drawing functions return at once
      // for page 0.
      f->Page = 0;
      f->PageRow = 0;
    }
  }
}

// Clears the whole window, values included, so ShowEntryValues has to follow whenever values
// should be visible.
void ShowEntryLabels(TEntryField* first, std::int16_t page) {
  if (page == 0) return;
  // Cleared through the cell buffer only: a console-level clear would blank
  // the terminal behind the buffer's back, and labels drawn again unchanged
  // would then never reach it.
  FillWindow(' ', GetTextAttribute());
  MoveCursor(1, 1);
  // Repeated at each drawing, so a changed window height takes effect here.
  ComputeEntryPages(first);
  const std::uint8_t attr = GetTextAttribute();
  for (TEntryField* f = first; f; f = f->Next)
    if (f->Page == page && f->Row > 0 && f->Column > 0 && !f->Label.empty()) WriteAt(f->Column, f->PageRow, f->Label, attr);
}

// Needs PageRow from ComputeEntryPages. It writes only as many cells as the text has and does not
// erase beyond them.
void ShowEntryFieldValue(const TEntryField& f, const unsigned char* buffer) {
  WriteAt(f.ValueColumn, f.PageRow, EntryDisplayText(f, buffer), GetTextAttribute());
}

void ShowEntryValues(TEntryField* first, std::int16_t page, const unsigned char* buffer) {
  if (page == 0) return;
  ComputeEntryPages(first);
  for (TEntryField* f = first; f; f = f->Next)
    if (f->Page == page && f->Row > 0 && f->Column > 0 && f->Size > 0 && f->Width != 0) ShowEntryFieldValue(*f, buffer);
}

// --- Editing -------------------------------------------------------------------

void ClearEntryRecord(TEntryField* first, unsigned char* buffer) {
  for (TEntryField* f = first; f; f = f->Next) {
    if (f->Size <= 0) continue;
    unsigned char* p = At(*f, buffer);
    if (f->StorageType != 'C') {
      // Bytes of zero mean the number 0 in all three binary formats.
      std::memset(p, 0, static_cast<std::size_t>(f->Size));
      continue;
    }
    std::string text;
    // Each display type gets its own empty value: "N" for yes/no, zeros for digits, a formatted 0
    // for signed numbers and blanks for the rest.
    switch (f->DisplayType) {
      case 'B': text = "N"; break;
      case 'N': text = std::string(static_cast<std::size_t>(std::max<int>(0, f->Width)), '0'); break;
      case 'S': text = FormatPicture(EditMask(*f), 0); break;
      default: break;
    }
    text = PadRight(text.substr(0, std::min<std::size_t>(text.size(), f->Size)), f->Size);
    std::memcpy(p, text.data(), static_cast<std::size_t>(f->Size));
  }
}

namespace {

// The hint's row and text after its row prefix is taken off.
int HintRow(std::string& hint) {
  // Without a row mark the hint goes on the bottom frame line, the same row ColourWindowRing uses.
  int row = WindowBottom0() + 2;
  const auto amp = hint.find('&');
  // An '&' in first place has no number before it and stays part of the text. "23&Name" gives row
  // 23 and "Name".
  if (amp != std::string::npos && amp >= 1) {
    row = static_cast<int>(ParseNumberExt(hint.substr(0, amp)));
    hint.erase(0, amp + 1);
  }
  const auto at = hint.find('@');
  // An '@' with its digits may stand anywhere and overrides the '&' row: "Name@24" gives row 24.
  // The mark is removed even when its number is missing or 0, and the row then stays.
  if (at != std::string::npos) {
    std::size_t end = at + 1;
    while (end < hint.size() && hint[end] >= '0' && hint[end] <= '9') ++end;
    const std::string digits = hint.substr(at + 1, end - at - 1);
    hint.erase(at, end - at);
    const int n = digits.empty() ? 0 : std::atoi(digits.c_str());
    if (n > 0) row = n;
  }
  return row;
}

}  // namespace

void EditEntryField(TEntryField& field, const TKeySet& exitKeys, char& key, unsigned char* buffer) {
  // HintRow cuts the row marks out of the text, so it works on a copy and the field keeps them for
  // the next edit.
  std::string hint = field.Hint;
  TSavedRowPtr savedHint;
  if (!hint.empty()) {
    const int row = HintRow(hint);
    if (!hint.empty()) ShowRowMessage(row, " " + hint + " ", InverseAttr(GetTextAttribute()), savedHint);
  }
  // The keys that RunEntryForm uses for moving and ending are added, so they end the edit whatever
  // set the caller passes.
  TKeySet keys = exitKeys;
  for (std::uint8_t k : {kMouseLeftPress, std::uint8_t{9}, std::uint8_t{13}, std::uint8_t{27}, kc::ShiftTab, kc::F10,
                         kc::Up, kc::Down})
    keys.set(k);
  // Every pass starts from the stored value, so refused input is dropped and the user sees the
  // former value again.
  for (;;) {
    std::string text = FormatStoredValue(field, buffer);
    EditField(text, field.DisplayType, field.Width, field.Decimals, field.Signed != 0, field.Picture, field.ValueColumn,
              field.PageRow, keys, key);
    // Checked before storing because StoreEditText would silently limit the value. With Decimals 2
    // the text 3276800 means 32768 and is refused.
    if (field.StorageType == 'I' &&
        std::fabs(Scale10Ext(ParseNumberExt(text), static_cast<std::int16_t>(-field.Decimals))) > 32767) {
      AskButtons("Túl nagy szám!"_852, "");
      key = ' ';
      continue;
    }
    // A blank date is allowed. Filter mode avoids this check by changing DisplayType to 'C' for
    // the edit.
    if (field.DisplayType == 'D' && TrimBoth(text) != "" && !IsValidDate(text)) {
      AskButtons("Hibás dátum!"_852, "");
      key = ' ';
      continue;
    }
    StoreEditText(field, text, buffer);
    // A blank as key means that the edit is not finished: the value is stored, formatted again and
    // edited once more.
    if (key != ' ') break;
  }
  if (savedHint) RestoreRowMessage(savedHint, true);
}

TEntryField* FindMissingRequired(TEntryField* first, const unsigned char* buffer) {
  // A required field without bytes yields empty text and would always count as missing. A 'B'
  // field that has bytes never does, since TrimEditText leaves its text whole.
  for (TEntryField* f = first; f; f = f->Next)
    if (f->Required && TrimEditText(*f, FormatStoredValue(*f, buffer)).empty()) return f;
  return nullptr;
}

namespace {

// The state of one run of the form.
struct TFormRun {
  TEntryField* first = nullptr;
  // The page whose labels are on the screen; ShowPage compares with it to avoid clearing the
  // window needlessly.
  int shownPage = 0;
  int pageCount = 0;

  void ShowIndicator(const TEntryField* current) const {
    if (pageCount < 2 || !current || current->Page <= 0) return;
    std::string text = " ";
    // Each number shows its last digit only, so page 12 appears as 2. That keeps the text at five
    // characters, as in " 2/3 ", and it therefore starts 4 columns before endCol.
    text += static_cast<char>('0' + current->Page % 10);
    text += '/';
    text += static_cast<char>('0' + pageCount % 10);
    text += ' ';
    const int endCol = WindowRight0();  // one column left of the interior's last column
    PutScreenChars(text, WindowTop0(), endCol - 4);
  }
  // Labels (when the page changes or always), values and the indicator.
  void ShowPage(const TEntryField* current, const unsigned char* buffer, bool forceLabels) {
    // A field without a page, or no field, falls back to page 1.
    const int page = current && current->Page > 0 ? current->Page : 1;
    LockScreenUpdate();
    if (forceLabels || page != shownPage) ShowEntryLabels(first, static_cast<std::int16_t>(page));
    ShowEntryValues(first, static_cast<std::int16_t>(page), buffer);
    shownPage = page;
    ShowIndicator(current);
    UnlockScreenUpdate();
  }
};

bool MouseOnField(const TEntryField& f, int shownPage) {
  if (!MouseVisible || f.Page != shownPage) return false;
  // Turns screen coordinates into window coordinates. The row is compared with PageRow because the
  // view's own row counts over all pages.
  const int x = MouseX - WindowLeft0(), y = MouseY - WindowTop0();
  return x >= f.X1 && x <= f.X2 && y == f.PageRow;
}

}  // namespace

void RunEntryForm(std::uint8_t mode, TEntryField* first, void* context, unsigned char* buffer, TKeySet storeKeys,
                  TKeySet quitKeys, char& key, const TEntryHandler& handler) {
  // Esc and F10 are added here, so each form can be left and stored whatever sets the caller
  // gives.
  quitKeys.set(27);
  storeKeys.set(kc::F10);
  // Filter mode is chosen by a marker in either key set. It skips the required check, the question
  // on leaving and the handler's closing events, and it also edits fields with EditMode 1.
  const bool filterMode = storeKeys.test(kFilterModeKey) || quitKeys.test(kFilterModeKey);
  auto isStore = [&] { return Has(storeKeys, key); };
  auto isQuit = [&] { return Has(quitKeys, key); };

  TFormRun run;
  run.first = first;
  TEntryField* lastEditable = nullptr;
  int startPage = 0;
  std::int32_t size = 0;
  for (TEntryField* f = first; f; f = f->Next) {
    // Depends on PageRow from an earlier ComputeEntryPages; without it no field qualifies and the
    // form only waits for a key.
    if (f->ValueColumn > 0 && f->PageRow > 0 && f->Size > 0) lastEditable = f;
    if (startPage == 0 && f->EditMode != 1 && f->Size > 0) startPage = f->Page;
    run.pageCount = std::max<int>(run.pageCount, f->Page);
    size += f->Size;
  }
  if (startPage <= 0) startPage = 1;
  std::vector<unsigned char> snapshot(static_cast<std::size_t>(size));
  TEntryField* current = first;
  // Starting with Enter makes the loop step forward over leading texts and other fields that
  // cannot be edited.
  key = 13;
  bool changed = false;

  LockScreenUpdate();
  run.ShowIndicator(current);
  ShowEntryLabels(first, static_cast<std::int16_t>(startPage));
  ShowEntryValues(first, static_cast<std::int16_t>(startPage), buffer);
  run.shownPage = startPage;
  UnlockScreenUpdate();
  const TKeySet noKeys;
  if (handler) {
    handler(mode, -1, current, noKeys, key, changed, context, buffer);
    if (changed && current) run.ShowPage(current, buffer, true);
  }
  // Taken after event -1, so values the handler fills in beforehand do not count as changes by the
  // user.
  if (size > 0) std::memcpy(snapshot.data(), buffer, snapshot.size());

  TKeySet fieldKeys = storeKeys | quitKeys;
  for (std::uint8_t k : {std::uint8_t{9}, kc::ShiftTab, kc::PgUp, kc::PgDn}) fieldKeys.set(k);

  const int fieldCount = CountEntryFields(first);
  int idleSteps = 0;  // steps in a row that edited nothing: a form with no field to edit ends
  if (!lastEditable) {
    WaitKey();
    key = 27;
  }
  while (lastEditable && !isStore() && !isQuit()) {
    if (!current) {
      key = 27;
      break;
    }
    // 5. The field step.
    bool edited = false;
    if (current->Size > 0) {
      if (current->Page != run.shownPage && current->EditMode != 1) run.ShowPage(current, buffer, false);
      if (filterMode) {
        if (current->ValueColumn > 0 && current->PageRow > 0) {
          // A date is edited as plain text here, so that IsValidDate does not refuse part of a
          // date. The type is put back right after.
          const char keep = current->DisplayType;
          if (keep == 'D') current->DisplayType = 'C';
          EditEntryField(*current, fieldKeys, key, buffer);
          current->DisplayType = keep;
          edited = true;
        }
      } else if (current->EditMode == 0) {
        EditEntryField(*current, fieldKeys, key, buffer);
        edited = true;
      } else if (current->EditMode != 1) {
        if (handler) {
          bool ch = false;
          // The handler replaces the editor for this field, and the key it leaves decides the next
          // move. It may also change current, even to null, hence the test below.
          handler(mode, current->EditMode, current, fieldKeys, key, ch, context, buffer);
          if (ch) {
            changed = true;
            if (current) run.ShowPage(current, buffer, true);
          }
        }
        edited = true;
      }
    }
    idleSteps = edited ? 0 : idleSteps + 1;
    // Moving keys pass over fields that edit nothing, so a form without such a stop would circle
    // forever. With 5 fields the 13th idle step in a row ends it as if by Esc.
    if (idleSteps > 2 * fieldCount + 2) {
      key = 27;
      break;
    }
    // 6. Leaving with changes asks first.
    if (!filterMode && isQuit() && size > 0 && std::memcmp(snapshot.data(), buffer, snapshot.size()) != 0) {
      const std::string question = mode == 1 ? std::string("Esc -> A felvitel érvénytelen!\nEzt akarta ? "_852)
                                             : std::string("Esc -> A javitás érvénytelen!\nEzt akarta ? "_852);
      // The second button takes back the quit: 'X' falls through to the last branch of the moves,
      // becomes Enter without moving, and the same field is edited again.
      if (AskButtons(question, "IN") == 2) key = 'X';
    }
    // 7. Moves.
    if (!isStore() && !isQuit() && current) {
      const std::uint8_t k = U8(key);
      if (k <= 4) {
        key = 13;
      } else if (k == kMouseLeftPress) {
        // A click outside the fields leaves current as it is, so the same field is edited again.
        TEntryField* hit = nullptr;
        for (TEntryField* f = first; f && !hit; f = f->Next)
          if (f->EditMode != 1 && MouseOnField(*f, run.shownPage)) hit = f;
        if (hit) {
          current = hit;
          key = 'X';
        }
      } else if (k == 9) {
        // TabTarget is a field number counted from 1. Values 0 and 1 lead to the first field, and
        // a number past the end stops at the last.
        TEntryField* f = first;
        for (int i = 1; i < current->TabTarget && f->Next; ++i) f = f->Next;
        current = f;
        // Key becomes Down so that, if the target cannot be edited, the next passes go on
        // downwards from it.
        key = static_cast<char>(kc::Down);
      } else if (k == 13) {
        // Enter on the last field turns into F10, and the store step below handles it in the same
        // pass.
        if (current->Next) current = current->Next;
        else key = static_cast<char>(kc::F10);
      } else if (k == kc::ShiftTab) {
        // Neighbours with the same TabTarget form a group, and the first walk goes back out of the
        // current one. Ending at the head of the list wraps to lastEditable.
        TEntryField* f = current;
        const int target = f->TabTarget;
        while (f->TabTarget == target && f->Prev) f = f->Prev;
        const int g = f->Prev ? f->Prev->TabTarget : 0;
        while (f->Prev && g > 0 && f->Prev->TabTarget == g) f = f->Prev;
        key = static_cast<char>(kc::Down);
        current = f->Prev ? f : lastEditable;
      } else if (k == kc::Up) {
        // Key stays Up, so fields that cannot be edited are passed over in the same direction.
        current = current->Prev ? current->Prev : lastEditable;
      } else if (k == kc::PgUp) {
        // Finds the nearest earlier field on a lower page and continues upwards from there. When
        // there is none, the form goes to its first field and searches downwards.
        TEntryField* f = current->Prev;
        while (f && f->Page >= run.shownPage) f = f->Prev;
        if (f) {
          current = f;
          key = static_cast<char>(kc::Up);
        } else {
          current = first;
          key = static_cast<char>(kc::Down);
        }
      } else if (k == kc::Down) {
        current = current->Next ? current->Next : first;
      } else if (k == kc::PgDn) {
        TEntryField* f = current->Next;
        while (f && f->Page <= run.shownPage) f = f->Next;
        // On the last page there is no later field, so the cursor goes to lastEditable.
        current = f ? f : lastEditable;
        key = static_cast<char>(kc::Down);
      } else {
        key = 13;
      }
      if (!current) current = first;
    }
    // 8. Store and quit.
    if (!filterMode && isStore()) {
      // The blank replaces the store key, which keeps the loop running, and the missing field is
      // the next one edited.
      if (TEntryField* missing = FindMissingRequired(first, buffer)) {
        current = missing;
        key = ' ';
        AskButtons(std::string("Hiányos!\n"_852) + missing->Name, "");
      } else if (handler) {
        current = first;
        bool ch = false;
        // The handler can refuse to store by changing key, since the loop ends only while key is
        // still a store or quit key.
        handler(mode, 99, current, noKeys, key, ch, context, buffer);
        if (ch) {
          changed = true;
          if (current) run.ShowPage(current, buffer, true);
        }
      }
    } else if (!filterMode && isQuit() && handler) {
      bool ch = false;
      // As with event 99, a changed key keeps the form open.
      handler(mode, 98, current, noKeys, key, ch, context, buffer);
      if (ch) {
        changed = true;
        if (current) run.ShowPage(current, buffer, true);
      }
    }
  }
  // 10. The end.
  if (changed || (mode == 0 && isQuit())) {
    // The snapshot holds the buffer as event -1 left it, so this does not undo what the handler
    // filled in then.
    if (isQuit() && size > 0) std::memcpy(buffer, snapshot.data(), snapshot.size());
    run.ShowPage(first, buffer, true);
  }
}
