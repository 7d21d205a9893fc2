// The minimum wage and the public-works minimum wage of a month or of any
// payroll period, and the child-care fee ceiling built on them: one rule for
// both editions, over each edition's wage parameters (found by the edition's
// own GetWageParam / GetWageParamOfMonth) and its TMinimumWageParams.
//
// Months: below 1 is the month before the year (the "previous" parameter),
// 1..12 the month's value, above 12 December's. A period "YYMM" of a year
// before the edition's counts as month -1, after it as month 12.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/datetext.h"
#include "core/numtext.h"

namespace Payroll {

struct TMinimumWageParams {
  std::string_view YearText;          // "2024"
  std::int32_t PrevMinimumWage;       // par_d1minber
  std::int32_t MinimumWage;           // par_minber
  std::int32_t PrevPublicWorksMin;    // par_d1kozminber
  std::int32_t PublicWorksMin;        // par_kozminber
  std::int32_t ChildCareMultiplier;   // par_gyedmaxszor
};

// The month of a period against the edition's year: -1 before it, 12 after
// it, else the period's month (0 when unreadable).
inline std::int16_t MonthOfPeriodInYear(std::string_view yearText, std::string_view period) {
  const std::string year = CenturyPrefix(period) + std::string(period.substr(0, 2));
  if (year < yearText) return -1;
  if (year > yearText) return 12;
  return TextToInt16(period.substr(std::min<std::size_t>(2, period.size()), 2));
}

// The built-in monthly minimum wage of 2020 .. 2023 by the period's two-digit
// year; false for any other year.
inline bool BuiltInMinimumWage(std::string_view period, double& amount) {
  struct TYearWage {
    std::string_view Year;
    double Amount;
  };
  static constexpr TYearWage kWages[] = {{"20", 161000}, {"21", 167400}, {"22", 200000}, {"23", 232000}};
  for (const TYearWage& w : kWages)
    if (period.substr(0, 2) == w.Year) {
      amount = w.Amount;
      return true;
    }
  return false;
}

template <class TEd>
double ParamByMonth(const TEd& E, std::int32_t before, std::int32_t monthly, std::int16_t month) {
  if (month < 1) return GetWageParamOfMonth(E, before, 0);
  return GetWageParamOfMonth(E, monthly, month > 12 ? 12 : month);
}

template <class TEd>
double MinimumWageOfMonth(const TEd& E, const TMinimumWageParams& p, std::int16_t month) {
  return ParamByMonth(E, p.PrevMinimumWage, p.MinimumWage, month);
}
template <class TEd>
double MinimumWageOfPeriod(const TEd& E, const TMinimumWageParams& p, std::string_view period) {
  return MinimumWageOfMonth(E, p, MonthOfPeriodInYear(p.YearText, period));
}
template <class TEd>
double PublicWorksMinimumWageOfMonth(const TEd& E, const TMinimumWageParams& p, std::int16_t month) {
  return ParamByMonth(E, p.PrevPublicWorksMin, p.PublicWorksMin, month);
}
template <class TEd>
double PublicWorksMinimumWageOfPeriod(const TEd& E, const TMinimumWageParams& p, std::string_view period) {
  return PublicWorksMinimumWageOfMonth(E, p, MonthOfPeriodInYear(p.YearText, period));
}
// The built-in minimum wage of 2020 .. 2023, else MinimumWageOfPeriod.
template <class TEd>
double MinimumWageOfYear(const TEd& E, const TMinimumWageParams& p, std::string_view period) {
  double amount = 0;
  return BuiltInMinimumWage(period, amount) ? amount : MinimumWageOfPeriod(E, p, period);
}
// MinimumWageOfYear times par_gyedmaxszor, rounded to whole forints.
template <class TEd>
double ChildCareFeeCeiling(const TEd& E, const TMinimumWageParams& p, std::string_view period) {
  return RoundDecimals(MinimumWageOfYear(E, p, period) * GetWageParam(E, p.ChildCareMultiplier, period), 0);
}

}  // namespace Payroll
