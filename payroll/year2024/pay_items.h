// The pay-item table: one slot per code 000..999.
//
// A code is earnings when its first digit is 0, 1, 6, 7 or 8 (a TPayItemRec of
// 80 bytes, from jarkod.dat or built in), a deduction otherwise (a 40-byte
// item from levkod.dat or built in). Each slot keeps its item with the item's
// own size, so copying out never reads past what was stored. Codes outside
// 000..999 are never present.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "payroll/year2024/layouts.h"

namespace Year2024 {

struct TEdition;

inline constexpr int PayItemSlots = 1000;

class TPayItemTable {
 public:
  // The slot of a code text (TextToInt16), -1 outside 0..999.
  static int SlotOf(std::string_view code);
  bool Has(int slot) const { return slot >= 0 && slot < PayItemSlots && !slots_[slot].empty(); }
  const std::vector<unsigned char>& Item(int slot) const { return slots_[static_cast<std::size_t>(slot)]; }
  void Put(int slot, const unsigned char* bytes, std::size_t len);
  void Clear();
  int Count() const;

 private:
  std::array<std::vector<unsigned char>, PayItemSlots> slots_;
};

// Loads the earnings items of jarkod.dat, the built-in items (those marked
// "full only" when `full`), the wage parameters of the period (prefix "mrv")
// and from them the items 601..606, then the items 651..656.
void LoadEarningsItems(TEdition& ed, std::string_view period, bool full);
// Adds the built-in deductions (when '9' is among the first digits) and the
// items of levkod.dat whose code begins with one of the digits.
void LoadDeductionItems(TEdition& ed, std::string_view firstDigits, bool full);
// Empties every slot and the pick-list lines.
void FreePayItemTable(TEdition& ed);

// True when the code's slot holds an item; copies it into `item` (80 bytes
// for a code whose first character is an earnings digit, else 40, never more
// than the item stored).
bool GetPayItem(const TEdition& ed, std::string_view code, TPayItemRec& item);
bool GetEarningsItem(const TEdition& ed, std::string_view code, TPayItemRec& item);
bool GetDeductionItem(const TEdition& ed, std::string_view code, TPayItemRec& item);

bool IsEarningsCode(std::string_view code);
// Codes 600..606.
bool IsTaxAllowanceItemCode(std::string_view code);
bool IsNetBenefitItem(const TEdition& ed, std::string_view code, TPayItemRec& item);      // type 70
bool IsTaxableBenefitItem(const TEdition& ed, std::string_view code, TPayItemRec& item);  // type 71
bool IsPayItemCategory8Or12(const TPayItemRec& item);
// Whether a code is offered in the pick list of the current pick mode.
bool PayItemPickFilter(const TEdition& ed, int code);

// Item properties read by the rules.
bool IsOvertimeItem(const TPayItemRec& item);        // type 2, 3, 4, 29 or 30
bool IsServiceChargeItem(const TPayItemRec& item);   // type 7
char PayItemFlag12(const TPayItemRec& item);
bool IsGroup11CategoryItem(const TPayItemRec& item);  // group 11, category 1 or 2

// The fixed lists of types and groups (as stored, code page 852).
extern const std::vector<std::string_view> PayItemTypeList;
extern const std::vector<std::string_view> PayItemGroupList;

}  // namespace Year2024
