#include "payroll/year2025/wagerules.h"

#include <string>

#include "core/datetext.h"
#include "core/numtext.h"

namespace Year2025 {
namespace {

// Built-in minimum wages of earlier years, by the period's two-digit year.
struct THistoricWage {
  std::string_view Year;
  double Amount;
};
constexpr THistoricWage kHistoricMinimumWages[] = {{"20", 161000}, {"21", 167400}, {"22", 200000}, {"23", 232000}};

// The month of a period against the edition's year: -1 before 2025, 12 after
// it, else the period's month (0 when unreadable).
std::int16_t MonthInYear(std::string_view period) {
  const std::string year = CenturyPrefix(period) + std::string(period.substr(0, 2));
  if (year < kYearText) return -1;
  if (year > kYearText) return 12;
  return TextToInt16(period.substr(std::min<std::size_t>(2, period.size()), 2));
}

double ByMonth(const TEdition& E, std::int32_t before, std::int32_t monthly, std::int16_t month) {
  if (month < 1) return GetWageParamOfMonth(E, before, 0);
  return GetWageParamOfMonth(E, monthly, month > 12 ? 12 : month);
}

}  // namespace

bool LoadWageParams(TEdition& E, std::string_view prefix, std::string_view period) {
  return Payroll::LoadWageParams(WageParamTraits, E.WageParams, prefix, period);
}

std::int32_t WageParamNumber(std::string_view name) { return Payroll::WageParamNumber(WageParamTraits, name); }

double GetWageParam(const TEdition& E, std::int32_t number, std::string_view period) {
  return Payroll::GetWageParam(WageParamTraits, E.WageParams, number, period);
}

double GetWageParamOfMonth(const TEdition& E, std::int32_t number, std::int16_t month) {
  std::string period(E.FirmData.Stored("berido").substr(0, 2));
  period += IntToStrZero(month, 2);
  return GetWageParam(E, number, period);
}

double TaxByBands(const TEdition& E, double income) { return Payroll::TaxByBands(E.WageParams, income); }

double GrossFromNetByBands(const TEdition& E, double net) { return Payroll::GrossFromNetByBands(E.WageParams, net); }

void LoadEarningsItems(TEdition& E, std::string_view period, bool full) {
  E.MarkedPayItemCodes.clear();
  Payroll::LoadEarningsFile(E.PayItemTable, E.MarkedPayItemCodes);
  AddBuiltinEarningsItems(E.PayItemTable, full);
  if (LoadWageParams(E, "mrv", period)) AddTaxAllowanceItems(E.PayItemTable, E.WageParams);
  AddBuiltinLeaveItems(E.PayItemTable);
}

void LoadDeductionItems(TEdition& E, std::string_view digits, bool full) {
  if (digits.find('9') != std::string_view::npos) AddBuiltinDeductionItems(E.PayItemTable, full);
  Payroll::LoadDeductionFile(E.PayItemTable, digits);
}

void FreePayItemTable(TEdition& E) { E.PayItemTable.Clear(); }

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
  return ByMonth(E, kParPrevMinimumWage, kParMinimumWage, month);
}
double GetMinimumWage(const TEdition& E, std::int16_t month) { return MinimumWageOfMonth(E, month); }
double JanuaryMinimumWage(const TEdition& E, bool) { return GetMinimumWage(E, 1); }
double MinimumWageOfPeriod(const TEdition& E, std::string_view period) {
  return MinimumWageOfMonth(E, MonthInYear(period));
}
double PublicWorksMinimumWageOfMonth(const TEdition& E, std::int16_t month) {
  return ByMonth(E, kParPrevPublicWorksMin, kParPublicWorksMin, month);
}
double PublicWorksMinimumWageOfPeriod(const TEdition& E, std::string_view period) {
  return PublicWorksMinimumWageOfMonth(E, MonthInYear(period));
}
double GetPublicWorksMinimumWage(const TEdition& E, std::int16_t month) {
  return PublicWorksMinimumWageOfMonth(E, month);
}

double HistoricMinimumWageOfPeriod(const TEdition& E, std::string_view period) {
  for (const THistoricWage& h : kHistoricMinimumWages)
    if (period.substr(0, 2) == h.Year) return h.Amount;
  return MinimumWageOfPeriod(E, period);
}

double ChildCareFeeCeiling(const TEdition& E, std::string_view period) {
  return RoundDecimals(HistoricMinimumWageOfPeriod(E, period) * GetWageParam(E, kParChildCareMultiplier, period), 0);
}

double SzochoRate(const TEdition& E, std::string_view, std::string_view period) {
  return GetWageParam(E, kParSzochoRate, period);
}

double PercentOf(double amount, double percent) {
  if (amount == 0 || percent == 0) return 0;
  return RoundDecimals(amount * (percent / 100), 0);
}

double SzochoRateDifference(const TEdition& E, std::int32_t parameter, double amount, std::string_view period) {
  return PercentOf(amount, GetWageParam(E, kParSzochoRate, period)) -
         PercentOf(amount, GetWageParam(E, parameter, period));
}

void LoadExternalPostings(TEdition& E) { LoadExternalPostings(E.ExternalPostingMonths); }

}  // namespace Year2025
