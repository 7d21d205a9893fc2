/*
 * Works out from the employee master which allowance applies in a given month and with what
 * amount. The amount functions start from a base value and let WalkChanges replace it with each
 * dated change up to the period's month, so the last one taken wins. The age tests compare year
 * and month only, after AgeTestMonth has brought the period to "YYYYMM". Months for the change
 * lists come from PeriodMonth, which expects a "YYMM" period.
 */
#include "payroll/year2024/tax_allowances.h"

#include "core/datetext.h"
#include "core/numtext.h"
#include "core/recfield.h"
#include "payroll/year2024/code_rules.h"
#include "payroll/year2024/wage_rules.h"

namespace Year2024 {

namespace {

using namespace TaxAllowance;

// Compared as text: an empty or blank date sorts below the zeros and so counts as not set, just
// like "00000000".
bool DateSet(std::string_view d) { return d > "00000000"; }

// "2405" gives 5; a text shorter than four characters gives 0, with which WalkChanges takes no
// entry.
int PeriodMonth(std::string_view period) { return period.size() >= 4 ? TextToInt16(period.substr(2, 2)) : 0; }

double PairAmount(const TEmployeeRec& rec, int n) {
  return GetDouble(rec.data(), PairsAt + PairLen * static_cast<std::size_t>(n - 1));
}

// Walks a change list while its months are set and not after `month`,
// calling take(entry) for each; amountAt is the amount's offset in an entry.
template <class Take>
void WalkChanges(const TEmployeeRec& rec, std::size_t at, std::size_t entryLen, int month, Take&& take) {
  for (int i = 0; i < ListEntries; ++i) {
    const unsigned char* e = rec.data() + at + entryLen * static_cast<std::size_t>(i);
    const int m = GetInt16(e, 8);
    // Stopping at the first later month relies on the entries being in ascending month order. With
    // months 3, 6, 0 and month 5 only the first entry is taken.
    if (m == 0 || m > month) return;
    take(e);
  }
}

std::string_view PeriodType(const TEmployeeRec& rec) { return RawText(rec.data(), Emp::PeriodType); }

double CountedByCategory(const TPayItemRec& item, double amount) {
  if (GetInt16(item.data(), Payroll::kPayGroup.Ofs) == 8) return 0;
  const unsigned cat = item.data()[Payroll::kPayCategory.Ofs];
  return cat == 1 || cat == 2 || cat == 9 || cat == 10 ? amount : 0;
}

}  // namespace

std::string AgeTestMonth(std::string_view period) {
  if (period.size() == 6 || period.size() == 8) return std::string(period.substr(0, 6));
  if (period.size() == 4) {
    if (period.substr(0, 2) == "24") return "2024" + std::string(period.substr(2, 2));
    return CenturyPrefix(period) + std::string(period);
  }
  return "";
}

bool IsUnder25(std::string_view birthDate, std::string_view period) {
  const std::string p = AgeTestMonth(period);
  if (p.empty() || birthDate.size() < 6) return false;
  int age = TextToInt16(p.substr(0, 4)) - TextToInt16(birthDate.substr(0, 4));
  // The birth month itself still counts as the younger age: born 1999-05, the period 202405 gives
  // 25 - 1 = 24 and passes, 202406 gives 25 and fails.
  if (TextToInt16(p.substr(4, 2)) - TextToInt16(birthDate.substr(4, 2)) <= 0) --age;
  return age >= 0 && age < 25;
}

bool IsUnder30InYear(std::string_view birthDate, std::string_view flag, std::string_view period) {
  if (flag == "I" || IsUnder25(birthDate, period)) return false;
  const std::string p = AgeTestMonth(period);
  if (p.empty() || birthDate.size() < 4) return false;
  // The extra 1 gives the age reached by the end of the previous year: for 2024, a birth year of
  // 1994 gives 29 and passes, 1993 gives 30 and fails.
  const int age = TextToInt16(p.substr(0, 4)) - TextToInt16(birthDate.substr(0, 4)) - 1;
  return age >= 0 && age < 30;
}

void MonthFlagsOfYear(std::string& flags, const TEmployeeRec& rec) {
  flags.assign(12, 'N');
  if (PeriodType(rec) == "04" || !DateSet(RawText(rec.data(), Emp::EntryDate))) return;
  for (int i = 0; i < ListEntries; ++i) {
    const unsigned char* e = rec.data() + MonthFlagsAt + MonthFlagEntryLayout.RecLen * static_cast<std::size_t>(i);
    const int m = GetInt16(e, 8);
    if (m < 1 || m > 12) continue;
    // Each entry fills through December and a later one in the list overwrites it: 'I' from month
    // 3, then 'N' from month 8, gives "NNIIIIINNNNN". An entry with month 0 is skipped here and
    // does not end the list.
    for (int k = m; k <= 12; ++k) flags[static_cast<std::size_t>(k - 1)] = static_cast<char>(e[10]);
  }
}

double AllowanceCountedAmount(const TPayItemRec& item, double amount) { return CountedByCategory(item, amount); }
double Under25CountedAmount(const TPayItemRec& item, double amount) { return CountedByCategory(item, amount); }
double Under30CountedAmount(const TPayItemRec& item, double amount) { return CountedByCategory(item, amount); }

double Under25AllowanceOfMonth(const TEdition& ed, const TEmployeeRec& rec, std::string_view period) {
  const unsigned char* r = rec.data();
  if (!DateSet(RawText(r, Emp::EntryDate)) || IsEfoEkhoOrForeignRelation(RawText(r, Emp::RelationCode)) ||
      !IsUnder25(RawText(r, Emp::BirthDate), period))
    return 0;
  // This wage-parameter amount stands when no change entry has been reached by the period's month.
  double amount = ed.WageParams.Rows[5].FirstAmount;
  WalkChanges(rec, Row5ChangesAt, AllowanceChangeLayout.RecLen, PeriodMonth(period),
              [&](const unsigned char* e) { amount = GetDouble(e, 11); });
  return amount;
}

double Under30AllowanceOfMonth(const TEdition&, const TEmployeeRec& rec, std::string_view period) {
  const unsigned char* r = rec.data();
  if (!DateSet(RawText(r, Emp::EntryDate)) || IsEfoEkhoOrForeignRelation(RawText(r, Emp::RelationCode)) ||
      !IsUnder30InYear(RawText(r, Emp::BirthDate), RawText(r, EmployeeLayout.Field("PensionFlag")), period))
    return 0;
  // The base is 0, not the amount of pair 6, so without a row-6 change there is no allowance.
  double amount = 0;
  WalkChanges(rec, Row6ChangesAt, AllowanceChange18Layout.RecLen, PeriodMonth(period),
              [&](const unsigned char* e) { amount = GetDouble(e, 10); });
  return amount;
}

bool IsFirstMarriageMonth(const TEmployeeRec& rec, std::string_view period) {
  const unsigned char* r = rec.data();
  if (PairAmount(rec, 2) == 0) return false;
  if (PeriodMonth(period) < GetInt16(r, FirstMarriageMonthAt)) return false;
  const std::string marriage(reinterpret_cast<const char*>(r) + MarriageDateAt, 8);
  if (!DateSet(marriage) || marriage <= "20191231") return false;
  std::string b(RawText(r, Emp::BirthDate));
  const std::string spouse(reinterpret_cast<const char*>(r) + SpouseBirthDateAt, 8);
  // The earlier of the two birth dates decides, so the age test and the extension below follow the
  // elder spouse.
  if (DateSet(spouse) && spouse < b) b = spouse;
  if (IsUnder25(b, period)) return false;
  const int extension = OverlapMonths("20220101", AddYears(marriage, 2), marriage, AddYears(b, 25));
  // The marriage month plus 24 plus the extension, carried into later years.
  const int months = TextToInt16(marriage.substr(0, 4)) * 12 + TextToInt16(marriage.substr(4, 2)) - 1 + 24 + extension;
  const std::string last = IntToStrZero((months / 12) % 100, 2) + IntToStrZero(months % 12 + 1, 2);
  return period <= last;
}

double TaxAllowanceOfMonth(const TEmployeeRec& rec, int n, std::string_view period) {
  if (n < 1 || n > 6) return 0;
  // The pair's amount is the answer for rows 1, 2 and 4, and for the others when the period type
  // keeps no list or no change applies yet.
  double amount = PairAmount(rec, n);
  const std::string_view type = PeriodType(rec);
  const int month = PeriodMonth(period);
  const bool listed = type == "00" || type == "01";
  if (n == 6 && listed) {
    WalkChanges(rec, Row6ChangesAt, AllowanceChange18Layout.RecLen, month,
                [&](const unsigned char* e) { amount = GetDouble(e, 10); });
  } else if (n == 5 && listed) {
    const double own = PairAmount(rec, 5);
    // An entry without 'I' goes back to the pair's own amount, not to that of the preceding entry,
    // which is why own is saved before the walk.
    WalkChanges(rec, Row5ChangesAt, AllowanceChangeLayout.RecLen, month,
                [&](const unsigned char* e) { amount = e[10] == 'I' ? GetDouble(e, 11) : own; });
  } else if (n == 3 && (listed || type == "03")) {
    WalkChanges(rec, Row3ChangesAt, AllowanceChangeLayout.RecLen, month,
                [&](const unsigned char* e) { amount = GetDouble(e, 11); });
  }
  return amount;
}

}  // namespace Year2024
