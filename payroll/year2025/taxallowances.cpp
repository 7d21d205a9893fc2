/*
 * Works out monthly tax allowances from an employee record whose dated entries override a base
 * value from a given month on. A block descriptor gives the position and shape of the entries, and
 * one walker visits those in force by the month, each later entry replacing the result of the one
 * before. Eligibility tests run first and return 0 or false before any amount is read. Nothing is
 * written to the record, so the calls may come in any order.
 */
#include "payroll/year2025/taxallowances.h"

#include <cstdio>

#include "core/datetext.h"
#include "core/numtext.h"
#include "core/recfield.h"
#include "payroll/year2025/agelimits.h"
#include "payroll/year2025/codematch.h"
#include "payroll/year2025/monthcalc.h"

namespace Year2025 {
namespace {

// One block of dated entries inside the master record.
struct TEntryBlock {
  // Offset of the block's first entry from the start of the employee record.
  std::size_t At;
  std::size_t EntryLen;
  std::size_t ValueAt;  // the amount (or flag) within the entry
};
constexpr TEntryBlock kAmountBlock{kAmountEntriesAt, AllowanceAmountEntryLayout.RecLen,
                                   AllowanceAmountEntryLayout.Field("amount").Ofs};
constexpr TEntryBlock kFlagBlock{kFlagEntriesAt, AllowanceFlagEntryLayout.RecLen,
                                 AllowanceFlagEntryLayout.Field("flag").Ofs};
constexpr TEntryBlock kFlaggedBlock{kFlaggedAmountEntriesAt, AllowanceFlaggedAmountEntryLayout.RecLen,
                                    AllowanceFlaggedAmountEntryLayout.Field("amount").Ofs};
constexpr TEntryBlock kShortBlock{kShortAmountEntriesAt, AllowanceShortAmountEntryLayout.RecLen,
                                  AllowanceShortAmountEntryLayout.Field("amount").Ofs};
constexpr std::size_t kEntryMonthAt = 8;
constexpr std::size_t kEntryFlagAt = 10;

// Entry i counts from 0: the third flag entry lies at 1714 + 2 x 11 = 1736.
std::size_t EntryOfs(const TEntryBlock& b, std::size_t i) { return b.At + i * b.EntryLen; }

// Walks the entries that apply by month m: f(entry offset) for each one
// whose from month is <= m, until the first later month or month 0.
template <class F>
void WalkApplying(const TEmployeeRec& e, const TEntryBlock& b, int m, F&& f) {
  // Stopping at the first later month relies on the ascending order of the entries; one stored out
  // of order would hide those behind it.
  for (std::size_t i = 0; i < kDatedEntries; ++i) {
    const std::int16_t from = GetInt16(e.data(), EntryOfs(b, i) + kEntryMonthAt);
    if (from == 0 || from > m) break;
    f(EntryOfs(b, i));
  }
}

// "2507" gives 7; a period shorter than four characters gives 0.
int MonthOfPeriod(std::string_view period) { return period.size() >= 4 ? TextToInt16(period.substr(2, 2)) : 0; }

// Compared as text, so blanks count as unset just like eight zeros, because a space sorts below
// '0'.
bool EntryDateSet(const TEmployeeRec& e) { return e.Raw(EmployeeLayout.Field("entryDate")) > "00000000"; }

}  // namespace

bool IsAllowanceCountry(std::string_view code) {
  if (code.size() != 2) return false;
  // Steps of 3 land on the start of each code, so letters on either side of a separator can't
  // match. The length test above keeps an empty or one-letter code out.
  for (std::size_t at = 0; at + 2 <= AllowanceCountryList.size(); at += 3)
    if (AllowanceCountryList.substr(at, 2) == code) return true;
  return false;
}

double MonthlyAllowanceAmount(const TEmployeeRec& employee, std::int16_t index, std::string_view period) {
  // Rejected before the offset is computed, since only pairs 1 to 6 exist.
  if (index < 1 || index > 6) return 0;
  const double pair = GetDouble(employee.data(), AllowancePairOfs(index));
  const int type = TextToInt16(employee.Raw(EmployeeLayout.Field("periodType")));
  const int m = MonthOfPeriod(period);
  double result = pair;
  if (index == 3 && (type == 0 || type == 1 || type == 3)) {
    WalkApplying(employee, kAmountBlock, m,
                 [&](std::size_t at) { result = GetDouble(employee.data(), at + kAmountBlock.ValueAt); });
  } else if (index == 5 && (type == 0 || type == 1)) {
    WalkApplying(employee, kFlaggedBlock, m, [&](std::size_t at) {
      // The last applying entry decides: after an 'I' entry from month 3 and another flag from
      // month 8, months 3 to 7 take the entry's amount and month 8 returns to the pair's value.
      result = employee.data()[at + kEntryFlagAt] == 'I' ? GetDouble(employee.data(), at + kFlaggedBlock.ValueAt)
                                                         : pair;
    });
  } else if (index == 6 && (type == 0 || type == 1)) {
    WalkApplying(employee, kShortBlock, m,
                 [&](std::size_t at) { result = GetDouble(employee.data(), at + kShortBlock.ValueAt); });
  }
  return result;
}

void MonthFlagString(std::string& flags, const TEmployeeRec& employee) {
  flags.assign(12, 'N');
  if (employee.Raw(EmployeeLayout.Field("periodType")) == "04" || !EntryDateSet(employee)) return;
  for (std::size_t i = 0; i < kDatedEntries; ++i) {
    const std::size_t at = EntryOfs(kFlagBlock, i);
    const std::int16_t from = GetInt16(employee.data(), at + kEntryMonthAt);
    if (from == 0) break;
    // An out-of-range month is skipped without ending the loop, which also keeps the index k - 1
    // within the twelve characters.
    if (from < 1 || from > 12) continue;
    const char flag = static_cast<char>(employee.data()[at + kFlagBlock.ValueAt]);
    // Filling to December lets a later entry overwrite the tail: 'I' from 3, then 'N' from 8,
    // leaves 'I' in months 3 to 7.
    for (int k = from; k <= 12; ++k) flags[static_cast<std::size_t>(k - 1)] = flag;
  }
}

double Under25AllowanceOfMonth(const TEdition& E, const TEmployeeRec& employee, std::string_view period) {
  if (!EntryDateSet(employee) || IsEfoEkhoOrForeignRelation(employee.Raw(EmployeeLayout.Field("relCode"))) ||
      !IsUnder25(employee.Raw(EmployeeLayout.Field("birthDate")), period) ||
      !IsAllowanceCountry(employee.Raw(EmployeeLayout.Field("countryCode"))))
    return 0;
  // Stands when no dated entry applies yet. The entries below replace it whatever their flag,
  // unlike index 5 of MonthlyAllowanceAmount.
  double result = E.WageParams.Rows[5].FirstAmount;
  WalkApplying(employee, kFlaggedBlock, MonthOfPeriod(period),
               [&](std::size_t at) { result = GetDouble(employee.data(), at + kFlaggedBlock.ValueAt); });
  return result;
}

double Under30AllowanceOfMonth(const TEmployeeRec& employee, std::string_view period) {
  if (!EntryDateSet(employee) || IsEfoEkhoOrForeignRelation(employee.Raw(EmployeeLayout.Field("relCode"))) ||
      !IsUnder30(employee.Raw(EmployeeLayout.Field("birthDate")), employee.Raw(EmployeeLayout.Field("pensionFlag")),
                 period))
    return 0;
  // There is no general amount to start from here, so without an applying entry the allowance is
  // 0.
  double result = 0;
  WalkApplying(employee, kShortBlock, MonthOfPeriod(period),
               [&](std::size_t at) { result = GetDouble(employee.data(), at + kShortBlock.ValueAt); });
  return result;
}

bool IsFirstMarriageAllowanceMonth(const TEmployeeRec& employee, std::string_view period) {
  const std::string marriage(employee.Raw(EmployeeLayout.Field("marriageDate")));
  // Cheap refusals come first; past them the marriage date is known to be after 2019, which the
  // date arithmetic below relies on.
  if (GetDouble(employee.data(), AllowancePairOfs(2)) == 0 ||
      MonthOfPeriod(period) < GetInt16(employee.data(), kFirstMarriageMonthAt) ||
      !IsAllowanceCountry(employee.Raw(EmployeeLayout.Field("countryCode"))) || !(marriage > "00000000") ||
      !(marriage > "20191231"))
    return false;
  std::string d(employee.Raw(EmployeeLayout.Field("birthDate")));
  const std::string spouse(employee.Raw(EmployeeLayout.Field("date1308")));
  // The smaller birth date belongs to the older spouse. An unset spouse date must not win the
  // comparison, hence the test against zeros.
  if (spouse > "00000000" && spouse < d) d = spouse;
  if (IsUnder25(d, period)) return false;
  const std::string b25 = AddYears(d, 25);
  const std::string m2 = AddYears(marriage, 2);
  // Counts the months shared by two ranges: the first two years of marriage from 2022 on, and the
  // time from the marriage to the older spouse's 25th birthday. They extend the 24 months.
  const int h = MonthsInOverlap("20220101", m2, marriage, b25);
  int year = YearOf(marriage);
  int month = MonthOf(marriage) + 24 + h;
  // Subtracting 1 before dividing keeps December in its own year. A marriage in May 2022 with h =
  // 10 gives month 39, so the year becomes 2025 and the month 3, making "2503" the last month
  // allowed.
  year += (month - 1) / 12;
  month = (month - 1) % 12 + 1;
  char last[16];
  std::snprintf(last, sizeof last, "%02d%02d", year % 100, month);
  return period.substr(0, 4) <= std::string_view(last);
}

double ItemAmountByCategory(const TPayItemRec& item, double amount) {
  // Group 8 is tested first, so it gives 0 even when the category would count.
  if (GetInt16(item.data(), Payroll::kPayGroup.Ofs) == 8) return 0;
  const unsigned char low = item.data()[Payroll::kPayCategory.Ofs];
  return (low == 1 || low == 2 || low == 9 || low == 10) ? amount : 0;
}

}  // namespace Year2025
