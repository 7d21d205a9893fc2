// The 2025 edition's day maps and work calendar (payroll/shared/daymaps.h),
// bound to the calendar of 2025.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "payroll/shared/daymaps.h"
#include "payroll/year2025/edition.h"
#include "payroll/year2025/yearcalendar.h"

namespace Year2025 {

using Payroll::AddMonthByteCounts;
using Payroll::EndDayIndexInYear;
using Payroll::FirstDayOfPeriod;
using Payroll::IntersectDayMaps;
using Payroll::LastDayOfPeriod;
using Payroll::MarkDayRange;
using Payroll::StartDayIndexInYear;
using Payroll::SumDayMap;
using Payroll::SumDayMapRange;
using Payroll::SumDayValuesRange;
using Payroll::TMonthBytes;
using Payroll::TMonthValues;
using Payroll::TWorkCalendarRec;
using Payroll::YearDayMap;
using Payroll::YearDayValues;
// Both the twelve-month amounts (0-based) and TMonthValues (1-based).
using Payroll::AddMonthAmounts;

// Binding the calendar here keeps callers from mixing years: 1 March is the 60th day of 2025 but
// the 61st of a leap year, so a day index is good just for maps of the same year.
inline std::int16_t StartDayIndex(std::string_view date) { return Payroll::StartDayIndex(Calendar, date); }
inline std::int16_t EndDayIndex(std::string_view date) { return Payroll::EndDayIndex(Calendar, date); }
// Months are numbered from 1, as in the 1-based month tables.
inline std::int16_t FirstDayIndexOfMonth(int m) { return Payroll::FirstDayIndexOfMonth(Calendar, m); }
inline std::int16_t LastDayIndexOfMonth(int m) { return Payroll::LastDayIndexOfMonth(Calendar, m); }
// Both dates are resolved by the same calendar as the month functions below, so marks set here and
// sums taken there agree on the days.
inline void MarkDateRange(std::string_view from, std::string_view to, YearDayMap& map, std::uint8_t mark) {
  Payroll::MarkDateRange(Calendar, from, to, map, mark);
}
// A sum of byte marks over one month is at most 31 x 255 = 7905, so 16 bits hold it.
inline std::uint16_t SumDayMapOfMonth(const YearDayMap& map, int m) {
  return Payroll::SumDayMapOfMonth(Calendar, map, m);
}
inline std::uint16_t CountDayMapValue(const YearDayMap& map, int m, std::uint8_t v) {
  return Payroll::CountDayMapValue(Calendar, map, m, v);
}
inline double SumDayValuesOfMonth(const YearDayValues& values, int m) {
  return Payroll::SumDayValuesOfMonth(Calendar, values, m);
}
// The map and the values must describe the same days, since one index serves both.
inline double SumDayValuesOfKind(const YearDayMap& map, const YearDayValues& values, int m, std::uint8_t v) {
  return Payroll::SumDayValuesOfKind(Calendar, map, values, m, v);
}
inline void MonthlyDayCounts(const YearDayMap& map, TMonthBytes& counts) {
  Payroll::MonthlyDayCounts(Calendar, map, counts);
}
inline void MonthlyDayValueSums(const YearDayValues& values, TMonthValues& sums) {
  Payroll::MonthlyDayValueSums(Calendar, values, sums);
}
// The result depends on the calendar alone, so no day map is passed.
inline void DaysPerMonth(TMonthBytes& days) { Payroll::DaysPerMonth(Calendar, days); }

// Fills E.WorkCalendar from the 2025 tables. The edition's start-up runs it
// as the last of its module initialisations; nothing else writes the calendar.
inline void BuildWorkCalendar(TEdition& E) { Payroll::BuildWorkCalendar(Calendar, E.WorkCalendar); }

}  // namespace Year2025
