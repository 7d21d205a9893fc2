/*
 * Keeps pay items in a table indexed by their numeric code, fills it from two record files or from
 * built-in items, and hands out copies as fixed-size records. PayItemSlot turns a code into the
 * index, and the table ignores an index outside 0..999, so its -1 can be passed straight on. The
 * first digit decides the record size on the way out, whatever size was stored. A later Put for a
 * code replaces the earlier one, so the load order decides which item wins.
 */
#include "payroll/shared/payitems.h"

#include <algorithm>
#include <cstring>

#include "core/numtext.h"
#include "core/recfield.h"
#include "core/strutil.h"
#include "platform/cp852.h"
#include "recfile/datafile.h"
#include "recfile/engine_status.h"

namespace Payroll {

bool IsEarningsCode(std::string_view code) {
  return !code.empty() && std::string_view("01678").find(code[0]) != std::string_view::npos;
}

bool IsTaxAllowanceItemCode(std::string_view code) {
  // Characters 2-3 are taken as a number: 606 gives 6 and passes, 607 gives 7 and does not.
  return !code.empty() && code[0] == '6' && TextToInt16(code.substr(1, 2)) < 7;
}

int PayItemSlot(std::string_view code) {
  if (code.size() != 3) return -1;
  for (char c : code)
    if (c < '0' || c > '9') return -1;
  // Leading zeros are part of the code but not of the index: "045" gives 45.
  return (code[0] - '0') * 100 + (code[1] - '0') * 10 + (code[2] - '0');
}

void TPayItemTable::Put(int code, std::span<const unsigned char> bytes) {
  if (code < 0 || code >= static_cast<int>(entries_.size())) return;
  // The bytes are copied, so the caller may reuse its buffer. Putting an empty span makes the code
  // count as no item.
  entries_[static_cast<std::size_t>(code)].assign(bytes.begin(), bytes.end());
}

bool TPayItemTable::Has(int code) const { return !Entry(code).empty(); }

// The span points into the table and holds only until the next Put for this code or a Clear.
std::span<const unsigned char> TPayItemTable::Entry(int code) const {
  if (code < 0 || code >= static_cast<int>(entries_.size())) return {};
  return entries_[static_cast<std::size_t>(code)];
}

void TPayItemTable::Clear() {
  // Swapping with an empty vector gives the memory back, which clear() need not do.
  for (auto& e : entries_) std::vector<unsigned char>().swap(e);
}

bool GetPayItem(const TPayItemTable& table, std::string_view code, std::span<unsigned char> item) {
  const std::span<const unsigned char> entry = table.Entry(PayItemSlot(code));
  if (entry.empty()) return false;
  // The code's class sets the length, not the entry. An earnings code stored with 40 bytes gives
  // recLen 80 and n 40, so bytes 40..79 are zeroed rather than left from the item's earlier use.
  const std::size_t recLen = std::min(IsEarningsCode(code) ? kPayItemLen : kDeductionItemLen, item.size());
  const std::size_t n = std::min(recLen, entry.size());
  std::memcpy(item.data(), entry.data(), n);
  std::memset(item.data() + n, 0, recLen - n);
  return true;
}

bool GetEarningsItem(const TPayItemTable& table, std::string_view code, TPayItemRec& item) {
  return IsEarningsCode(code) && GetPayItem(table, code, item.Bytes);
}

bool GetDeductionItem(const TPayItemTable& table, std::string_view code, TDeductionItemRec& item) {
  return !IsEarningsCode(code) && GetPayItem(table, code, item.Bytes);
}

bool IsPayItemCategory8Or12(const TPayItemRec& item) {
  // Only the low byte counts, so a category word of 264 (256 + 8) passes as 8.
  const std::uint8_t low = item.Bytes[kPayCategory.Ofs];
  return low == 8 || low == 12;
}

bool IsNetBenefitItem(const TPayItemTable& table, std::string_view code, TPayItemRec& item) {
  // The item is already overwritten when the type does not match, so false does not mean it is
  // unchanged.
  return GetEarningsItem(table, code, item) && GetUInt16(item.data(), kPayType.Ofs) == 70;
}

bool IsTaxableBenefitItem(const TPayItemTable& table, std::string_view code, TPayItemRec& item) {
  return GetEarningsItem(table, code, item) && GetUInt16(item.data(), kPayType.Ofs) == 71;
}

bool PayItemPickFilter(std::uint8_t mode, std::int32_t code) {
  if (mode == 0) return true;
  // Code 45 gives 0 and passes mode 1; code 210 gives 2 and passes mode 2.
  const std::int32_t h = code / 100;
  if (mode == 1) return h == 0 || h == 6 || h == 7 || h == 8;
  if (mode == 2) return h == 2 || h == 3 || h == 4 || h == 5 || h == 9;
  return false;
}

void ResetPayItemDraft(TPayItemRec& item) {
  // Has to come first, as it would wipe the values set below.
  item.Fill(0);
  unsigned char* r = item.data();
  PutText(r, kPayTitle, "");
  PutUInt16(r, kPayGroup.Ofs, 8);
  PutUInt16(r, kPayType.Ofs, 0);
  PutChar(r, kPayPaidOut.Ofs, 'I');
  PutUInt16(r, kPayCategory.Ofs, 3);
  PutChar(r, kPayListMark.Ofs, 'N');
  PutText(r, kPayLinked, "000");
}

void AddBuiltinPayItem(TPayItemTable& table, TPayItemRec& item, int code, char paidOut, std::uint16_t flags,
                       std::string_view title) {
  unsigned char* r = item.data();
  PutText(r, kPayCode, FormatPicture("@@@", code));
  PutText(r, kPayTitle, title.substr(0, kPayTitle.Len));
  PutChar(r, kPayPaidOut.Ofs, paidOut);
  for (int n = 1; n <= 16; ++n)
    if (flags & (1u << (n - 1))) PutU8(r, PayFlagOfs(n), 1);
  table.Put(code, item.Bytes);
}

void AddBuiltinDeductionItem(TPayItemTable& table, int code, std::string_view title) {
  TDeductionItemRec item{};
  // The earnings fields for code and title serve here too, because the header asserts that both
  // layouts place them alike.
  PutText(item.data(), kPayCode, FormatPicture("@@@", code));
  PutText(item.data(), kPayTitle, title.substr(0, kPayTitle.Len));
  table.Put(code, item.Bytes);
}

namespace {

// Reads every live record of a pay-item file; `take` decides on each.
template <typename Take>
bool ForEachLiveRecord(const char* name, std::size_t recLen, Take take) {
  TDataFile file;
  OpenDataFile(file, name, static_cast<std::int16_t>(recLen));
  if (!OpOk) return false;
  // One buffer serves all records, so take must copy what it wants to keep.
  std::vector<unsigned char> rec(recLen);
  const std::int32_t slots = CountRecordSlots(file);
  // Record 0 is the engine's header, so reading starts at 1.
  for (std::int32_t n = 1; n < slots; ++n) {
    ReadRecord(file, n, rec.data());
    if (RecordLive) take(std::span<const unsigned char>(rec));
  }
  CloseDataFile(file);
  return true;
}

}  // namespace

void LoadEarningsFile(TPayItemTable& table, std::string& marked) {
  ForEachLiveRecord("jarkod.dat", kPayItemLen, [&](std::span<const unsigned char> rec) {
    const std::string_view code = RawText(rec.data(), kPayCode);
    const int slot = PayItemSlot(code);
    if (slot < 0) return;
    table.Put(slot, rec);
    // Each code takes 4 characters with its blank. From an empty text 63 codes fit, 252
    // characters; a 64th would make 256.
    if (GetChar(rec.data(), kPayListMark.Ofs) == 'I' && marked.size() + 4 <= 255) {
      marked += code;
      marked += ' ';
    }
  });
}

bool LoadDeductionFile(TPayItemTable& table, std::string_view digits) {
  return ForEachLiveRecord("levkod.dat", kDeductionItemLen, [&](std::span<const unsigned char> rec) {
    const std::string_view code = RawText(rec.data(), kPayCode);
    if (digits.find(code[0]) == std::string_view::npos) return;
    // A code that is not three digits gives -1 here, and Put drops it.
    table.Put(PayItemSlot(code), rec);
  });
}

}  // namespace Payroll
