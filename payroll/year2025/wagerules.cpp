/*
 * Binds the shared payroll rules to this edition: the functions pass the edition's state, together
 * with its parameter numbers where needed, to their Payroll counterparts. LoadEarningsItems and
 * LoadDeductionItems fill the pay-item table that the item lookups read, and FreePayItemTable
 * empties it. LoadWageParams fills E.WageParams, on which the parameter, tax-band and minimum-wage
 * functions depend, so it has to succeed before they are asked for amounts.
 */
#include "payroll/year2025/wagerules.h"

#include <string>

#include "core/datetext.h"
#include "core/numtext.h"
#include "payroll/shared/minimumwage.h"

namespace Year2025 {
namespace {

// The minimum-wage rules both editions share, over this edition's numbers.
constexpr Payroll::TMinimumWageParams kMinimumWage = {kYearText, kParPrevMinimumWage, kParMinimumWage,
                                                      kParPrevPublicWorksMin, kParPublicWorksMin,
                                                      kParChildCareMultiplier};

}  // namespace

bool LoadWageParams(TEdition& E, std::string_view prefix, std::string_view period) {
  return Payroll::LoadWageParams(WageParamTraits, E.WageParams, prefix, period);
}

std::int32_t WageParamNumber(std::string_view name) { return Payroll::WageParamNumber(WageParamTraits, name); }

double GetWageParam(const TEdition& E, std::int32_t number, std::string_view period) {
  return Payroll::GetWageParam(WageParamTraits, E.WageParams, number, period);
}

double GetWageParamOfMonth(const TEdition& E, std::int32_t number, std::int16_t month) {
  // Joins the firm's year to the month as two digits: a berido of "2503" and month 7 give "2507".
  std::string period(E.FirmData.Stored("berido").substr(0, 2));
  period += IntToStrZero(month, 2);
  return GetWageParam(E, number, period);
}

double TaxByBands(const TEdition& E, double income) { return Payroll::TaxByBands(E.WageParams, income); }

double GrossFromNetByBands(const TEdition& E, double net) { return Payroll::GrossFromNetByBands(E.WageParams, net); }

void LoadEarningsItems(TEdition& E, std::string_view period, bool full) {
  // Emptied first so that marks of an earlier load do not mix with those of this one.
  E.MarkedPayItemCodes.clear();
  Payroll::LoadEarningsFile(E.PayItemTable, E.MarkedPayItemCodes);
  AddBuiltinEarningsItems(E.PayItemTable, full);
  // This also leaves the period's parameters in E.WageParams for later GetWageParam calls. When
  // they cannot be loaded, only the allowance items are left out; the leave items below are still
  // added.
  if (LoadWageParams(E, "mrv", period)) AddTaxAllowanceItems(E.PayItemTable, E.WageParams);
  AddBuiltinLeaveItems(E.PayItemTable);
}

void LoadDeductionItems(TEdition& E, std::string_view digits, bool full) {
  // The built-in items go in before the file is read, because a file record must be able to
  // replace the built-in item of the same code. Swapping the two steps would reverse that
  // precedence.
  if (digits.find('9') != std::string_view::npos) AddBuiltinDeductionItems(E.PayItemTable, full);
  Payroll::LoadDeductionFile(E.PayItemTable, digits);
}

void FreePayItemTable(TEdition& E) {
  E.PayItemTable.Clear();
  // The pick list may not exist, hence the test.
  if (E.PayItemList) E.PayItemList->Clear();  // the pick list names items no longer there
}

bool GetPayItem(const TEdition& E, std::string_view code, std::span<unsigned char> item) {
  return Payroll::GetPayItem(E.PayItemTable, code, item);
}
bool GetEarningsItem(const TEdition& E, std::string_view code, TPayItemRec& item) {
  return Payroll::GetEarningsItem(E.PayItemTable, code, item);
}
bool GetDeductionItem(const TEdition& E, std::string_view code, TDeductionItemRec& item) {
  return Payroll::GetDeductionItem(E.PayItemTable, code, item);
}
bool IsNetBenefitItem(const TEdition& E, std::string_view code, TPayItemRec& item) {
  return Payroll::IsNetBenefitItem(E.PayItemTable, code, item);
}
bool IsTaxableBenefitItem(const TEdition& E, std::string_view code, TPayItemRec& item) {
  return Payroll::IsTaxableBenefitItem(E.PayItemTable, code, item);
}
bool PayItemPickFilter(const TEdition& E, std::int32_t code) {
  return Payroll::PayItemPickFilter(E.PayItemPickMode, code);
}

double MinimumWageOfMonth(const TEdition& E, std::int16_t month) {
  // E goes along with the number set because the shared rule looks the parameters up in this
  // edition's state.
  return Payroll::MinimumWageOfMonth(E, kMinimumWage, month);
}
double GetMinimumWage(const TEdition& E, std::int16_t month) { return MinimumWageOfMonth(E, month); }
double JanuaryMinimumWage(const TEdition& E, bool) { return GetMinimumWage(E, 1); }
double MinimumWageOfPeriod(const TEdition& E, std::string_view period) {
  return Payroll::MinimumWageOfPeriod(E, kMinimumWage, period);
}
double PublicWorksMinimumWageOfMonth(const TEdition& E, std::int16_t month) {
  return Payroll::PublicWorksMinimumWageOfMonth(E, kMinimumWage, month);
}
double PublicWorksMinimumWageOfPeriod(const TEdition& E, std::string_view period) {
  return Payroll::PublicWorksMinimumWageOfPeriod(E, kMinimumWage, period);
}
double GetPublicWorksMinimumWage(const TEdition& E, std::int16_t month) {
  return PublicWorksMinimumWageOfMonth(E, month);
}

double HistoricMinimumWageOfPeriod(const TEdition& E, std::string_view period) {
  return Payroll::MinimumWageOfYear(E, kMinimumWage, period);
}

double ChildCareFeeCeiling(const TEdition& E, std::string_view period) {
  return Payroll::ChildCareFeeCeiling(E, kMinimumWage, period);
}

double SzochoRate(const TEdition& E, std::string_view, std::string_view period) {
  return GetWageParam(E, kParSzochoRate, period);
}

double SzochoRateDifference(const TEdition& E, std::int32_t parameter, double amount, std::string_view period) {
  // Rounding each side first can change the result: an amount of 10 at 13 and 6.5 percent gives 1
  // - 1 = 0, while rounding the difference of 0.65 once would give 1. A parameter number outside
  // the readable blocks counts as 0 percent, so the whole par_szochosza amount is returned. The
  // result is negative when the other rate is the higher one.
  return PercentOf(amount, GetWageParam(E, kParSzochoRate, period)) -
         PercentOf(amount, GetWageParam(E, parameter, period));
}

// The inner call passes the month container, not the edition, so it selects another overload by
// argument type and does not call itself.
void LoadExternalPostings(TEdition& E) { LoadExternalPostings(E.ExternalPostingMonths); }

}  // namespace Year2025
