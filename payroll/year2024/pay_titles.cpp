/*
 * Sorts pay-item codes into earnings and others, turns wage parameters into rates and rounded
 * amounts, and runs two pop-up pickers. The code tests compare codes as text. The pay-item pick
 * passes its filter through ed.PayItemPickMode: FillPayItemList builds the matching lines into
 * ed.PayItemList, PickPayItemFromList shows them and turns the chosen line back into a code, and
 * the record is then fetched from the table. The allowance pick works on a fixed table instead.
 */
#include "payroll/year2024/pay_titles.h"

#include <vector>

#include "core/codepage.h"
#include "core/numtext.h"
#include "core/recfield.h"
#include "core/strutil.h"
#include "payroll/year2024/pay_items.h"
#include "screen/options.h"
#include "screen/picklist.h"
#include "screen/stringlist.h"

namespace Year2024 {

std::int16_t SzochoAllowanceIndex(std::string_view code) {
  // Rows match on their beginning, in table order and not in code order: "1" gives 1 (the row of
  // 170), "10" gives 11 (101) and "803" gives 15.
  for (std::size_t i = 0; i < SzochoAllowanceTable.size(); ++i)
    if (SzochoAllowanceTable[i].starts_with(code)) return static_cast<std::int16_t>(i + 1);
  return 0;
}

void PickSzochoAllowance(std::string& result, std::string_view start, int column, int row) {
  result.clear();
  constexpr int kWidth = 26;
  std::vector<char> list;
  for (std::string_view r : SzochoAllowanceTable) {
    // The buffer holds 27-byte entries, a length byte and then 26 characters, 16 x 27 = 432 bytes
    // in all. Every table row must therefore have at least 26 bytes.
    list.push_back(static_cast<char>(kWidth));
    list.insert(list.end(), r.begin(), r.begin() + kWidth);
  }
  const std::int16_t chosen = PickOption("Szocho kedvezmények"_852, column, row, kWidth, list.data(),
                                         static_cast<int>(list.size()), kWidth + 1, SzochoAllowanceIndex(start));
  // The choice counts from 1, as SzochoAllowanceIndex does, so 0 or less leaves the result empty.
  if (chosen > 0) result = std::string(SzochoAllowanceTable[static_cast<std::size_t>(chosen - 1)]);
}

bool IsOrdinaryEarningsCode(const TEdition& ed, std::string_view code) {
  if (code <= "000" || code.empty()) return false;
  const char d = code[0];
  // Text order does the range test: "651" passes and "650" does not, while "700" gets in through
  // its first digit.
  const bool earnings = d == '0' || d == '1' || d == '7' || d == '8' || (code > "650" && code < "700");
  if (!earnings) return false;
  // Searching the list as text works for whole three-digit codes because commas separate them.
  // "800" is dropped here although its first digit qualifies.
  return NonOrdinaryEarningsCodes.find(code) == std::string_view::npos &&
         ed.MarkedPayItemCodes.find(code) == std::string::npos;
}

bool IsEarningsOrMarkedCode(const TEdition& ed, std::string_view code) {
  if (code <= "000") return false;
  // The ordinary test rejects marked codes, so the second half brings them back, whatever their
  // first digit.
  return IsOrdinaryEarningsCode(ed, code) || (!code.empty() && ed.MarkedPayItemCodes.find(code) != std::string::npos);
}

bool IsPublicWorkQuality(std::string_view, std::string_view qual) { return qual == "23 "; }

double GrossUpByTopTaxRate(const TEdition& ed, double amount) {
  if (amount == 0) return 0;
  const double r = GetWageParamOfMonth(ed, par_maxadokulcs, 1) / 100;
  if (r <= 0) return 0;
  // The factor is rounded before it is applied: a parameter of 15 gives 1 / 0.15 = 6.67, and 10000
  // becomes 66700, not 66667.
  return RoundDecimals(amount * RoundDecimals(1 / r, 2), 0);
}

double TaxAtTopRate(const TEdition& ed, double amount) {
  const double r = GetWageParamOfMonth(ed, par_maxadokulcs, 1) / 100;
  if (r <= 0) return 0;
  // Not an exact inverse of GrossUpByTopTaxRate: at 15 percent, 66700 gives 10005 and not 10000.
  return RoundDecimals(amount * r, 0);
}

double EmployeeContributionRate(const TEdition& ed, std::string_view period) {
  // Periods compare as text: "200612" sorts before "2007", "200701" does not.
  if (period < "2007")
    return (GetWageParam(ed, par_tegjsza, period) + GetWageParam(ed, par_egjsza, period) +
            GetWageParam(ed, par_tbnyjsza, period)) /
           100;
  return GetWageParam(ed, par_tbjsza, period) / 100;
}

double SzochoRate(const TEdition& ed, std::string_view, std::string_view period) {
  // Stays in percent, unlike EmployeeContributionRate, which gives a fraction.
  return GetWageParam(ed, par_szochosza, period);
}

double SzochoCutRatio(const TEdition& ed, std::string_view period) {
  const double r = GetWageParam(ed, par_szochosza, period) / 100;
  // A rate of 13 gives 0.065 x 100000 / 0.13 = 50000. The test for zero keeps the division
  // defined.
  if (0.195 - r > 0 && r != 0) return RoundDecimals((0.195 - r) * 100000 / r, 0);
  return 0;
}

void FillPayItemList(TEdition& ed) {
  // A change to the pay-item table is not noticed here; clearing ed.PayItemList forces a rebuild.
  if (!ed.PayItemList.empty() && ed.PayItemListMode == ed.PayItemPickMode) return;
  ed.PayItemList.clear();
  for (int code = 0; code < 1000; ++code) {
    if (!ed.PayItemTable.Has(code) || !PayItemPickFilter(ed, code)) continue;
    const auto entry = ed.PayItemTable.Entry(code);
    const unsigned char* p = entry.data();
    const std::string codeText(reinterpret_cast<const char*>(p), 3);
    const std::string title = entry.size() >= 18 ? std::string(reinterpret_cast<const char*>(p) + 3, 15) : "";
    ed.PayItemList.push_back(codeText + "=" + TrimRight(title));
  }
  ed.PayItemListMode = ed.PayItemPickMode;
}

bool PickPayItemFromList(TEdition& ed, std::string_view start, int column, int row, TPayItemRec& item) {
  FillPayItemList(ed);
  TStringListPtr list;
  CreateStringList(list, false);
  std::int32_t initial = -1;
  const std::string want = UpperCase852(start);
  for (const std::string& line : ed.PayItemList) {
    // Count() before the Add is the index this line is about to get. The first match wins, and -1
    // remains when no line matches.
    if (initial < 0 && UpperCase852(GetNamePart(line)) == want) initial = list->Count();
    list->Add(line);
  }
  const std::int32_t chosen = PickFromColumnList("JOGCÍMEK"_852, column, row, 20, *list, initial);
  std::string code;
  if (chosen >= 0 && chosen < list->Count()) code = list->Get(chosen).substr(0, 3);
  ReleaseStringList(list);
  if (code.empty()) return false;
  TPayItemRec copy;
  // The record is read into a copy so that a failed lookup leaves the caller's item as it was.
  if (!Payroll::GetPayItem(ed.PayItemTable, code, copy.Bytes)) return false;
  item = copy;
  return true;
}

bool PickPayItem(TEdition& ed, std::string_view start, int column, int row, TPayItemRec& item) {
  return PickPayItemFromList(ed, start, column, row, item);
}

bool PickEarningsItem(TEdition& ed, std::string_view start, int column, int row, TPayItemRec& item) {
  ed.PayItemPickMode = 1;
  const bool chosen = PickPayItem(ed, start, column, row, item);
  // The mode goes back to 0, not to its earlier value, whether or not something was chosen.
  ed.PayItemPickMode = 0;
  return chosen;
}

bool PickDeductionItem(TEdition& ed, std::string_view start, int column, int row, TDeductionItemRec& item) {
  ed.PayItemPickMode = 2;
  TPayItemRec picked;
  const bool chosen = PickPayItem(ed, start, column, row, picked);
  ed.PayItemPickMode = 0;
  // A deduction record is the leading part of the pay-item record, so only as many bytes as it
  // holds are taken.
  if (chosen) std::copy_n(picked.Bytes.begin(), item.Bytes.size(), item.Bytes.begin());
  return chosen;
}

}  // namespace Year2024
