// The 2024 edition's minimum wages of a month or a payroll period, the
// child-care fee ceiling, and the date-interval overlaps: the rules both
// editions share (payroll/shared/minimumwage.h, monthcalc.h) over the 2024
// parameter numbers 7 par_d1minber, 8 par_d1kozminber, 73 par_minber,
// 75 par_kozminber and 76 par_gyedmaxszor.
#pragma once

#include <cstdint>
#include <string_view>

#include "payroll/shared/minimumwage.h"
#include "payroll/shared/monthcalc.h"
#include "payroll/year2024/wage_params.h"

namespace Year2024 {

inline constexpr std::int16_t par_d1kozminber = 8;
inline constexpr std::int16_t par_kozminber = 75;
inline constexpr std::int16_t par_gyedmaxszor = 76;
static_assert(WageParamNames[par_d1minber] == "par_d1minber" && WageParamNames[par_d1kozminber] == "par_d1kozminber");
static_assert(WageParamNames[par_kozminber] == "par_kozminber" && WageParamNames[par_gyedmaxszor] == "par_gyedmaxszor");

inline constexpr Payroll::TMinimumWageParams MinimumWageParams = {"2024", par_d1minber, par_minber,
                                                                  par_d1kozminber, par_kozminber, par_gyedmaxszor};

// Month below 1: par_d1minber; 1..12: par_minber of the month; above 12:
// December's.
double MinimumWageOfMonth(const TEdition& ed, std::int16_t month);
double GetMinimumWage(const TEdition& ed, std::int16_t month);
// GetMinimumWage(1) whatever the flag.
double JanuaryMinimumWage(const TEdition& ed, bool flag);
// A period before 2024 gives par_d1minber, after it December's par_minber.
double MinimumWageOfPeriod(const TEdition& ed, std::string_view period);
// The same three with par_d1kozminber and par_kozminber.
double PublicWorksMinimumWageOfMonth(const TEdition& ed, std::int16_t month);
double PublicWorksMinimumWageOfPeriod(const TEdition& ed, std::string_view period);
double GetPublicWorksMinimumWage(const TEdition& ed, std::int16_t month);
// 2020 .. 2023 from the built-in table (161000, 167400, 200000, 232000),
// other years MinimumWageOfPeriod.
double MinimumWageOfYear(const TEdition& ed, std::string_view period);
// MinimumWageOfYear times par_gyedmaxszor, rounded half away from zero.
double GyedMaximumOfPeriod(const TEdition& ed, std::string_view period);

// Date intervals (Payroll, monthcalc.h): the intersection, its days, and the
// calendar months it touches (one day counts 1; an intersection from
// 31 December counts that December too).
using Payroll::IntersectDateRanges;
using Payroll::OverlapDays;
inline std::int16_t OverlapMonths(std::string_view from1, std::string_view to1, std::string_view from2,
                                  std::string_view to2) {
  return Payroll::MonthsInOverlap(from1, to1, from2, to2);
}

}  // namespace Year2024
