/*
 * Offers the loaded pay items in a pick list and copies the chosen one out, and sorts items by
 * their type, group and category words. PickEarningsItem and PickDeductionItem set the mode in
 * TEdition, which FillPayItemList uses to filter codes 0 to 999; the list, its mode and the table
 * are shared through that same object. The chosen line's code, not its position, leads back to the
 * table entry.
 */
#include "payroll/year2025/payitempick.h"

#include "core/numtext.h"
#include "core/recfield.h"
#include "core/strutil.h"
#include "platform/cp852.h"
#include "screen/picklist.h"

namespace Year2025 {

using namespace Payroll;

namespace {

// Letters outside a-z, such as accented CP852 ones, are left as they are and must match exactly.
char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
  return true;
}

std::uint16_t Word(const TPayItemRec& item, TField f) { return GetUInt16(item.data(), f.Ofs); }
std::uint8_t LowByte(const TPayItemRec& item, TField f) { return item.data()[f.Ofs]; }

}  // namespace

void FillPayItemList(TEdition& E) {
  if (!E.PayItemList) CreateStringList(E.PayItemList, false);
  // A mode that offers no item leaves the list empty, so the table is scanned again on the next
  // call.
  if (E.PayItemList->Count() > 0 && E.PayItemListMode == E.PayItemPickMode) return;
  E.PayItemList->Clear();
  for (int code = 0; code <= 999; ++code) {
    if (!E.PayItemTable.Has(code) || !PayItemPickFilter(E.PayItemPickMode, code)) continue;
    const std::span<const unsigned char> entry = E.PayItemTable.Entry(code);
    const std::string_view bytes(reinterpret_cast<const char*>(entry.data()), entry.size());
    const std::string codeText(bytes.substr(kPayCode.Ofs, kPayCode.Len));
    const std::string title = TrimRight(bytes.substr(kPayTitle.Ofs, std::min(kPayTitle.Len, bytes.size() - kPayTitle.Ofs)));
    E.PayItemList->Add(codeText + "=" + title);
  }
  E.PayItemListMode = E.PayItemPickMode;
}

std::int32_t PayItemStartLine(const TEdition& E, std::string_view Start) {
  if (!E.PayItemList) return -1;
  for (int i = 0; i < E.PayItemList->Count(); ++i)
    if (SameIgnoringAsciiCase(GetNamePart(E.PayItemList->Get(i)), Start)) return i;
  return -1;
}

bool PickPayItemFromList(TEdition& E, std::string_view Start, int X, int Y, std::span<unsigned char> Item) {
  FillPayItemList(E);
  const std::int32_t start = PayItemStartLine(E, Start);
  const std::int32_t chosen = PickFromColumnList("JOGCÍMEK"_852, X, Y, 20, *E.PayItemList, start);
  if (chosen < 0) return false;
  // FillPayItemList starts each line with the code, so the first three characters are enough to
  // find the entry.
  const std::string code = E.PayItemList->Get(chosen).substr(0, 3);
  // The entry's own bytes only: GetPayItem copies at most what the entry and
  // Item hold, so a 40-byte deduction entry never yields 80 bytes.
  return GetPayItem(E.PayItemTable, code, Item);
}

bool PickPayItem(TEdition& E, std::string_view Start, int Column, int Row, std::span<unsigned char> Item) {
  return PickPayItemFromList(E, Start, Column, Row, Item);
}

bool PickEarningsItem(TEdition& E, std::string_view Start, int Column, int Row, TPayItemRec& Item) {
  E.PayItemPickMode = 1;
  const bool chosen = PickPayItem(E, Start, Column, Row, Item.Bytes);
  // The list keeps its own mode 1, so a second earnings pick in a row reuses the lines.
  E.PayItemPickMode = 0;
  return chosen;
}

bool PickDeductionItem(TEdition& E, std::string_view Start, int Column, int Row, TDeductionItemRec& Item) {
  E.PayItemPickMode = 2;
  const bool chosen = PickPayItem(E, Start, Column, Row, Item.Bytes);
  E.PayItemPickMode = 0;
  return chosen;
}

bool IsOvertimeItem(const TPayItemRec& Item) {
  // Only the low byte counts: a type word of 258 has low byte 2 and passes, whereas
  // IsServiceChargeItem compares the whole word and turns down 263, whose low byte is 7.
  const std::uint8_t t = LowByte(Item, kPayType);
  return t == 2 || t == 3 || t == 4 || t == 29 || t == 30;
}

bool IsServiceChargeItem(const TPayItemRec& Item) { return Word(Item, kPayType) == 7; }

bool PayItemFlag12(const TPayItemRec& Item) { return Item.data()[PayFlagOfs(12)] != 0; }

bool IsGroup11Category1Or2(const TPayItemRec& Item) {
  const std::uint8_t c = LowByte(Item, kPayCategory);
  return Word(Item, kPayGroup) == 11 && (c == 1 || c == 2);
}

bool IsGroup9OrNetItem(const TPayItemRec& Item) {
  const std::uint8_t t = LowByte(Item, kPayType);
  return Word(Item, kPayGroup) == 9 || t == 70 || t == 71;
}

}  // namespace Year2025
