// The monthly personal-income-tax allowances of an employee as the master
// record declares them: six allowance pairs of doubles (pair n at 640 + 16 n;
// its first double is the declared value), and four blocks of up to five
// dated entries that change a value or a flag from a month of the year on.
//
// Dated-entry blocks (an entry whose from-month word is 0 ends its block;
// entries stand in ascending month order):
//   block  entry  from month   value
//   1316    21    int16 +8     amount double +13
//   1714    11    int16 +8     flag char +10
//   1772    19    int16 +8     flag char +10 ('I': the amount applies), amount double +11
//   1867    18    int16 +8     amount double +10
//
// Periods are "YYMM"; m is the period's month (characters 3-4).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/reclayout.h"
#include "payroll/year2025/edition.h"

namespace Year2025 {

inline constexpr auto AllowanceAmountEntryLayout =
    LayoutFromWidths(21, {{"-", 8}, {"fromMonth", 2}, {"-", 3}, {"amount", 8}});
inline constexpr auto AllowanceFlagEntryLayout = LayoutFromWidths(11, {{"-", 8}, {"fromMonth", 2}, {"flag", 1}});
inline constexpr auto AllowanceFlaggedAmountEntryLayout =
    LayoutFromWidths(19, {{"-", 8}, {"fromMonth", 2}, {"flag", 1}, {"amount", 8}});
inline constexpr auto AllowanceShortAmountEntryLayout =
    LayoutFromWidths(18, {{"-", 8}, {"fromMonth", 2}, {"amount", 8}});
static_assert(AllowanceAmountEntryLayout.Valid() && AllowanceFlagEntryLayout.Valid());
static_assert(AllowanceFlaggedAmountEntryLayout.Valid() && AllowanceShortAmountEntryLayout.Valid());
inline constexpr std::size_t kDatedEntries = 5;
inline constexpr std::size_t kAmountEntriesAt = 1316;
inline constexpr std::size_t kFlagEntriesAt = 1714;
inline constexpr std::size_t kFlaggedAmountEntriesAt = 1772;
inline constexpr std::size_t kShortAmountEntriesAt = 1867;
static_assert(EmployeeLayout.Field("familyAllowance").Ofs == kAmountEntriesAt &&
              kDatedEntries * AllowanceAmountEntryLayout.RecLen <= EmployeeLayout.Field("familyAllowance").Len);
static_assert(EmployeeLayout.Field("declaration1714").Ofs == kFlagEntriesAt &&
              kDatedEntries * AllowanceFlagEntryLayout.RecLen <= EmployeeLayout.Field("declaration1714").Len);
static_assert(EmployeeLayout.Field("declaration1772").Ofs == kFlaggedAmountEntriesAt &&
              kDatedEntries * AllowanceFlaggedAmountEntryLayout.RecLen ==
                  EmployeeLayout.Field("declaration1772").Len);
static_assert(EmployeeLayout.Field("declaration1867").Ofs == kShortAmountEntriesAt &&
              kDatedEntries * AllowanceShortAmountEntryLayout.RecLen <= EmployeeLayout.Field("declaration1867").Len);
// The first double of allowance pair n (1..6).
constexpr std::size_t AllowancePairOfs(int n) { return 640 + 16 * static_cast<std::size_t>(n); }
static_assert(AllowancePairOfs(1) == 656 && AllowancePairOfs(2) == 672);
inline constexpr std::size_t kFirstMarriageMonthAt = 1246;  // int16, inside dateEntries1238
static_assert(EmployeeLayout.Field("dateEntries1238").Ofs + 8 == kFirstMarriageMonthAt);

// The residence countries of the youth allowance, two letters each.
inline constexpr std::string_view AllowanceCountryList =
    "AT BE BG CY CZ DK EE FI FR GR NL HR IE PL LV LT LU HU MT DE IT PT RO ES SE SK SI IS LI NO CH UA RS";
// The two letters are one of the list's codes.
bool IsAllowanceCountry(std::string_view code);

// The pair's value, changed by the dated entries that apply by m: index 3
// with period type 0, 1 or 3 by block 1316; index 5 with type 0 or 1 by block
// 1772 (an entry flagged 'I' gives its amount, another the pair's value);
// index 6 with type 0 or 1 by block 1867. Other indexes and types: the pair's
// value.
double MonthlyAllowanceAmount(const TEmployeeRec& employee, std::int16_t index, std::string_view period);
// Twelve 'N' flags (months 1..12); unless the period type is "04" or the
// entry date is unset, each entry of block 1714 (month 1..12) sets its month
// and the later months to its flag.
void MonthFlagString(std::string& flags, const TEmployeeRec& employee);
// 0 unless the entry date is set, the relationship is not EFO, EKHO or
// foreign service, the employee is under 25 in the period and lives in a
// listed country; else the monthly amount of allowance row 5 (its first
// amount), replaced by the amount of each entry of block 1772 up to m.
double Under25AllowanceOfMonth(const TEdition& E, const TEmployeeRec& employee, std::string_view period);
// 0 unless the entry date is set, the relationship is not EFO, EKHO or
// foreign service, and IsUnder30 holds with the pension flag; else 0
// replaced by the amount of each entry of block 1867 up to m.
double Under30AllowanceOfMonth(const TEmployeeRec& employee, std::string_view period);
// The first-marriage allowance runs from the first allowance month (1246)
// for 24 months after the marriage month, plus the months of the first two
// years of marriage (from 2022 on) in which the older spouse was under 25;
// never while that spouse is under 25 (the youth allowance applies then).
// Needs a declaration (672), a listed country and a marriage after 2019.
bool IsFirstMarriageAllowanceMonth(const TEmployeeRec& employee, std::string_view period);
// 0 for an item of group 8; the amount when the low byte of its category
// is 1, 2, 9 or 10; else 0.
double ItemAmountByCategory(const TPayItemRec& item, double amount);
inline double ItemAmountByCategoryA(const TPayItemRec& item, double amount) {
  return ItemAmountByCategory(item, amount);
}
inline double ItemAmountByCategoryB(const TPayItemRec& item, double amount) {
  return ItemAmountByCategory(item, amount);
}

}  // namespace Year2025
