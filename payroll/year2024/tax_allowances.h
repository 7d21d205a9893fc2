// Personal income-tax allowances of the 2024 edition by month: the
// allowance of young people under 25, of mothers under 30, the first-marriage
// allowance and the amount of any of the six allowance rows, read from the
// employee master and the year's wage parameters; the twelve month flags of
// the master's dated flag list; which pay items count with their amount.
//
// Master fields (offsets of the 2100-byte record): tax-allowance pairs at
// 680 (six 16-byte pairs, the monthly amount in the first 8 bytes; pair 2 is
// the first-marriage allowance), period type 880, marriage date 1250, first
// month of the first-marriage allowance (word) 1270, spouse's birth date
// 1332, change list of row 3 at 1340 (5 x 19 bytes), the month-flag list at
// 1755 (5 x 11 bytes), change lists of row 5 at 1813 (5 x 19) and row 6 at
// 1908 (5 x 18).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/reclayout.h"
#include "payroll/shared/payitems.h"
#include "payroll/year2024/edition.h"
#include "payroll/year2024/layouts.h"

namespace Year2024 {

// One change of an allowance amount: date, first month (1-12, 0 ends the
// list), for the 19-byte lists a flag, then the amount.
inline constexpr auto AllowanceChangeLayout =
    LayoutFromWidths(19, {{"Date", 8}, {"Month", 2}, {"Flag", 1}, {"Amount", 8}});
inline constexpr auto AllowanceChange18Layout = LayoutFromWidths(18, {{"Date", 8}, {"Month", 2}, {"Amount", 8}});
// One entry of the month-flag list: date, first month, flag character.
inline constexpr auto MonthFlagEntryLayout = LayoutFromWidths(11, {{"Date", 8}, {"Month", 2}, {"Flag", 1}});
static_assert(AllowanceChangeLayout.Valid() && AllowanceChange18Layout.Valid() && MonthFlagEntryLayout.Valid());

namespace TaxAllowance {
inline constexpr std::size_t PairsAt = 680, PairLen = 16;
inline constexpr std::size_t MarriageDateAt = 1250, FirstMarriageMonthAt = 1270, SpouseBirthDateAt = 1332;
inline constexpr std::size_t Row3ChangesAt = 1340, MonthFlagsAt = 1755, Row5ChangesAt = 1813, Row6ChangesAt = 1908;
inline constexpr int ListEntries = 5;
static_assert(Emp::TaxAllowancePairs.Ofs == PairsAt);
static_assert(EmployeeLayout.Field("MarriageDate").Ofs == MarriageDateAt &&
              EmployeeLayout.Field("word1270").Ofs == FirstMarriageMonthAt &&
              EmployeeLayout.Field("SpouseBirthDate").Ofs == SpouseBirthDateAt);
static_assert(EmployeeLayout.Field("AllowanceChanges3").Ofs == Row3ChangesAt &&
              EmployeeLayout.Field("AllowanceChanges3").Len == ListEntries * AllowanceChangeLayout.RecLen);
static_assert(EmployeeLayout.Field("MonthFlagList").Ofs == MonthFlagsAt &&
              EmployeeLayout.Field("MonthFlagList").Len == ListEntries * MonthFlagEntryLayout.RecLen);
static_assert(EmployeeLayout.Field("AllowanceChanges5").Ofs == Row5ChangesAt &&
              EmployeeLayout.Field("AllowanceChanges5").Len == ListEntries * AllowanceChangeLayout.RecLen);
static_assert(EmployeeLayout.Field("AllowanceChanges6").Ofs == Row6ChangesAt &&
              EmployeeLayout.Field("AllowanceChanges6").Len == ListEntries * AllowanceChange18Layout.RecLen);
}  // namespace TaxAllowance

// The period ("YYMM", "YYYYMM" or "YYYYMMDD") as "YYYYMM"; a "YYMM" of "24"
// is 2024, any other takes the century of CenturyPrefix. '' for another length.
std::string AgeTestMonth(std::string_view period);
// Not yet 25 in the period's month (the birth month still counts as before
// the birthday).
bool IsUnder25(std::string_view birthDate, std::string_view period);
// Under 30 at the end of the previous year, not under 25, flag not "I".
bool IsUnder30InYear(std::string_view birthDate, std::string_view flag, std::string_view period);
// Twelve 'N', then each list entry of month 1..12 sets its flag from its
// month on; period type "04" or no entry date leaves twelve 'N'.
void MonthFlagsOfYear(std::string& flags, const TEmployeeRec& rec);
// 0 for group 8; the amount for category 1, 2, 9 or 10; else 0.
double AllowanceCountedAmount(const TPayItemRec& item, double amount);
double Under25CountedAmount(const TPayItemRec& item, double amount);
double Under30CountedAmount(const TPayItemRec& item, double amount);
// Row 5's monthly amount of the wage parameters, changed by the row-5 list
// up to the period's month; 0 without entry date, for EFO, EKHO or foreign
// service, or at 25 or over.
double Under25AllowanceOfMonth(const TEdition& ed, const TEmployeeRec& rec, std::string_view period);
// 0, changed by the row-6 list; 0 unless IsUnder30InYear with the pension flag.
double Under30AllowanceOfMonth(const TEdition& ed, const TEmployeeRec& rec, std::string_view period);
bool IsFirstMarriageMonth(const TEmployeeRec& rec, std::string_view period);
// Pair n's amount, changed by the lists of rows 6, 5 (flag 'I' entries) and
// 3 for the period types that keep them.
double TaxAllowanceOfMonth(const TEmployeeRec& rec, int n, std::string_view period);

}  // namespace Year2024
