// Pay items: the earnings and deduction items of the year by three-digit code.
//
// A firm keeps its own items in jarkod.dat (earnings, 80-byte TPayItemRec) and
// levkod.dat (deductions, 40-byte TDeductionItemRec); the payroll library adds
// built-in items of its own. The in-memory PayItemTable holds one entry per
// code 000..999. A code whose hundreds digit is 0, 1, 6, 7 or 8 is an
// earnings code, any other a deduction code; an entry owns its bytes and
// knows its size (a deduction file may hold an earnings-class code, whose
// entry then has 40 bytes).
//
// The table, the record layouts and the file readers are shared by both
// editions; the built-in items and the load order are the edition's.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/recbytes.h"
#include "core/reclayout.h"
#include "payroll/shared/wageparams.h"

namespace Payroll {

// TPayItemRec, 80 bytes (jarkod.dat; the last byte is the engine's lock byte).
inline constexpr auto PayItemLayout = LayoutFromWidths(80, {
    {"kod", 3},          // code, three digits with leading zeros
    {"nev", 15},         // title
    {"csoport", 2},      // group 1 .. 12 (word)
    {"tipus", 2},        // pay-item type, a number of PayItemTypeList (word)
    {"egyseg", 2},       // unit kind (word)
    {"alap", 2},         // base kind (word)
    {"szazalek", 8},     // percent (double)
    {"tovabbi", 2},      // further kind (word)
    {"res1", 8},         // carried unchanged
    {"kifizetett", 1},   // paid-out flag 'I' / 'N'
    {"kategoria", 2},    // category (word; its low byte is tested)
    {"res2", 8},         // carried unchanged
    {"listajel", 1},     // list mark 'I' / 'N'
    {"jelzok", 16},      // flags 1 .. 16: flag n at offset 55 + n, 1 set, 0 clear
    {"kapcsolt", 3},     // linked code, "000" for none
    {"res3", 5},         // cleared by the new-year conversion
});
static_assert(PayItemLayout.Valid());
inline constexpr std::size_t kPayItemLen = 80;
inline constexpr TField kPayCode = PayItemLayout.Field("kod");
inline constexpr TField kPayTitle = PayItemLayout.Field("nev");
inline constexpr TField kPayGroup = PayItemLayout.Field("csoport");
inline constexpr TField kPayType = PayItemLayout.Field("tipus");
inline constexpr TField kPayUnit = PayItemLayout.Field("egyseg");
inline constexpr TField kPayBase = PayItemLayout.Field("alap");
inline constexpr TField kPayPercent = PayItemLayout.Field("szazalek");
inline constexpr TField kPayFurther = PayItemLayout.Field("tovabbi");
inline constexpr TField kPayPaidOut = PayItemLayout.Field("kifizetett");
inline constexpr TField kPayCategory = PayItemLayout.Field("kategoria");
inline constexpr TField kPayListMark = PayItemLayout.Field("listajel");
inline constexpr TField kPayFlags = PayItemLayout.Field("jelzok");
inline constexpr TField kPayLinked = PayItemLayout.Field("kapcsolt");
static_assert(kPayPaidOut.Ofs == 44 && kPayCategory.Ofs == 45 && kPayListMark.Ofs == 55 && kPayFlags.Ofs == 56 &&
              kPayLinked.Ofs == 72);
// The offset of flag n (1 .. 16).
constexpr std::size_t PayFlagOfs(int n) { return kPayListMark.Ofs + static_cast<std::size_t>(n); }

// TDeductionItemRec, 40 bytes (levkod.dat).
inline constexpr auto DeductionItemLayout =
    LayoutFromWidths(40, {{"kod", 3}, {"nev", 15}, {"szo", 2}, {"res", 20}});
static_assert(DeductionItemLayout.Valid());
inline constexpr std::size_t kDeductionItemLen = 40;
inline constexpr TField kDeductionWord = DeductionItemLayout.Field("szo");  // cleared by the new-year conversion
static_assert(DeductionItemLayout.Field("kod").Ofs == kPayCode.Ofs && DeductionItemLayout.Field("nev").Ofs == kPayTitle.Ofs);

struct TPayItemRec : TRecordBytes<kPayItemLen> {};
struct TDeductionItemRec : TRecordBytes<kDeductionItemLen> {};

// The first character is '0', '1', '6', '7' or '8'.
bool IsEarningsCode(std::string_view code);
// The first character is '6' and characters 2-3 are a number below 7 (600 .. 606).
bool IsTaxAllowanceItemCode(std::string_view code);
// The numeric value of a three-digit code, -1 for anything else.
int PayItemSlot(std::string_view code);

// One entry per code 000..999; an empty entry is no item.
class TPayItemTable {
 public:
  // A new entry holding `bytes` takes the place of the code's entry.
  void Put(int code, std::span<const unsigned char> bytes);
  bool Has(int code) const;
  // The entry's bytes (empty for no item).
  std::span<const unsigned char> Entry(int code) const;
  // Releases every entry.
  void Clear();

 private:
  std::array<std::vector<unsigned char>, 1000> entries_;
};

// The code's entry into item: for an earnings code an 80-byte record, else a
// 40-byte one (at most item's size). What the entry holds is copied, the
// rest of the record zeroed. False (item untouched) when there is no entry.
bool GetPayItem(const TPayItemTable& table, std::string_view code, std::span<unsigned char> item);
bool GetEarningsItem(const TPayItemTable& table, std::string_view code, TPayItemRec& item);
bool GetDeductionItem(const TPayItemTable& table, std::string_view code, TDeductionItemRec& item);

// The low byte of the category word is 8 or 12.
bool IsPayItemCategory8Or12(const TPayItemRec& item);
// GetEarningsItem and type 70 (net benefit) / 71 (taxable benefit).
bool IsNetBenefitItem(const TPayItemTable& table, std::string_view code, TPayItemRec& item);
bool IsTaxableBenefitItem(const TPayItemTable& table, std::string_view code, TPayItemRec& item);

// The pick list's filter: mode 0 every code; by the hundreds digit, mode 1
// 0, 6, 7, 8 (earnings) and mode 2 2, 3, 4, 5, 9 (deductions); 1.. only in mode 0.
bool PayItemPickFilter(std::uint8_t mode, std::int32_t code);

// The work record of a built-in item: all bytes 0, title blanks, group 8,
// type 0, paid-out 'I', category 3, list mark 'N', linked "000".
void ResetPayItemDraft(TPayItemRec& item);
// Completes the work record (code as three digits, title cut to 15, paid-out
// flag, flag n set for each bit n - 1 of flags) and puts a copy into the table.
void AddBuiltinPayItem(TPayItemTable& table, TPayItemRec& item, int code, char paidOut, std::uint16_t flags,
                       std::string_view title);
// A 40-byte entry: the code, the title cut to 15, every other byte 0.
void AddBuiltinDeductionItem(TPayItemTable& table, int code, std::string_view title);

// Every live record of jarkod.dat (found along the search path, not created)
// into an 80-byte entry at its code; the codes of records with list mark 'I'
// are appended to `marked`, each with a blank, while it stays within 255
// characters. Records whose code is not three digits are left out.
void LoadEarningsFile(TPayItemTable& table, std::string& marked);
// Every live record of levkod.dat whose first character occurs in digits into
// a 40-byte entry at its code. False when the file does not open.
bool LoadDeductionFile(TPayItemTable& table, std::string_view digits);

}  // namespace Payroll
