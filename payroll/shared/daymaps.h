// Day maps of a payroll year and the year's general work calendar.
//
// A payroll edition reasons about its year day by day: a YearDayMap holds one
// byte, a YearDayValues one amount, for each day of the year, position 1
// being 1 January. Position 366 exists in every year; in a common year it is
// no day of the year and the work calendar leaves it 0. Month arrays
// (TMonthBytes, TMonthValues) hold months 1..12 at positions 1..12.
//
// Every routine takes the edition's TYearCalendar (yearcalendar.h) for its
// year literals: "2025", "20250101", "20251231" in the 2025 edition, the 2024
// ones in the 2024 edition. Both editions bind these routines to their own
// calendar under the same names (Year2025::StartDayIndex, ...).
//
// Dates are "YYYYMMDD" texts compared as texts; a date not above "00000000"
// (the open date, blanks) is an open end. Indexes passed by callers are
// checked: nothing reads or writes outside 1..366 or months 1..12.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "payroll/shared/yearcalendar.h"

namespace Payroll {

// Element 0 of each array is unused, so that index = day or month.
struct YearDayMap {
  std::array<std::uint8_t, 367> Day{};
  std::uint8_t& operator[](int i) { return Day[static_cast<std::size_t>(i)]; }
  std::uint8_t operator[](int i) const { return Day[static_cast<std::size_t>(i)]; }
};
struct YearDayValues {
  std::array<double, 367> Day{};
  double& operator[](int i) { return Day[static_cast<std::size_t>(i)]; }
  double operator[](int i) const { return Day[static_cast<std::size_t>(i)]; }
};
struct TMonthBytes {
  std::array<std::uint8_t, 13> Month{};
  std::uint8_t& operator[](int m) { return Month[static_cast<std::size_t>(m)]; }
  std::uint8_t operator[](int m) const { return Month[static_cast<std::size_t>(m)]; }
};
struct TMonthValues {
  std::array<double, 13> Month{};
  double& operator[](int m) { return Month[static_cast<std::size_t>(m)]; }
  double operator[](int m) const { return Month[static_cast<std::size_t>(m)]; }
};

// The general work calendar of the year, one per edition object.
struct TWorkCalendarRec {
  TMonthBytes DaysOfMonth;
  TMonthBytes WorkdaysOfMonth;   // days marked in WorkdayMap (holidays on workdays included)
  TMonthBytes HolidaysOfMonth;   // days marked in HolidayMap
  YearDayMap WorkdayMap;         // 1 workday of the general schedule, 0 rest day
  YearDayMap HolidayMap;         // 1 public holiday falling on a workday
  TMonthValues MonthlyHours;     // WorkdaysOfMonth x 8
};

// --- Day indexes of the year (results 0..366) -------------------------------

// In the year: days since 1 January + 1. Before the year (also "00000000"):
// 1. After it: 0.
std::int16_t StartDayIndex(const TYearCalendar& y, std::string_view date);
// In the year: as StartDayIndex. After the year or not above "00000000": the
// year's last index (365 or 366). Before it: 0.
std::int16_t EndDayIndex(const TYearCalendar& y, std::string_view date);
// As above for the given four-digit year; for a date after it or not above
// "00000000", EndDayIndexInYear gives DaysInYear of the date itself (366 for
// "00000000", 365 for blanks).
std::int16_t StartDayIndexInYear(std::string_view year, std::string_view date);
std::int16_t EndDayIndexInYear(std::string_view year, std::string_view date);
// Month outside 1..12: 0.
std::int16_t FirstDayIndexOfMonth(const TYearCalendar& y, int month);
std::int16_t LastDayIndexOfMonth(const TYearCalendar& y, int month);

// --- Day maps and values -----------------------------------------------------

// A from date before the year starts on 1 January; an open to date or one
// after the year ends on 31 December; to below from marks nothing.
void MarkDateRange(const TYearCalendar& y, std::string_view from, std::string_view to, YearDayMap& map,
                   std::uint8_t mark);
// Indexes first..last that lie within 1..366.
void MarkDayRange(int first, int last, YearDayMap& map, std::uint8_t mark);
std::uint16_t SumDayMap(const YearDayMap& map);
// Indexes first..last clipped to 1..366; nothing when last < first.
std::uint16_t SumDayMapRange(const YearDayMap& map, int first, int last);
std::uint16_t SumDayMapOfMonth(const TYearCalendar& y, const YearDayMap& map, int month);
std::uint16_t CountDayMapValue(const TYearCalendar& y, const YearDayMap& map, int month, std::uint8_t value);
// result[i] = 1 where a[i] = 1 and b[i] = 1, else 0.
void IntersectDayMaps(const YearDayMap& a, const YearDayMap& b, YearDayMap& result);
double SumDayValuesRange(const YearDayValues& values, int first, int last);
double SumDayValuesOfMonth(const TYearCalendar& y, const YearDayValues& values, int month);
// The month's values on the days whose map byte equals value.
double SumDayValuesOfKind(const TYearCalendar& y, const YearDayMap& map, const YearDayValues& values, int month,
                          std::uint8_t value);
// Month sums kept in a byte (low 8 bits).
void MonthlyDayCounts(const TYearCalendar& y, const YearDayMap& map, TMonthBytes& counts);
void MonthlyDayValueSums(const TYearCalendar& y, const YearDayValues& values, TMonthValues& sums);
void DaysPerMonth(const TYearCalendar& y, TMonthBytes& days);
// dst[m] += src[m] (bytes modulo 256).
void AddMonthByteCounts(const TMonthBytes& src, TMonthBytes& dst);
void AddMonthAmounts(const TMonthValues& src, TMonthValues& dst);

// --- Periods and the calendar -------------------------------------------------

// "YYMM" -> CenturyPrefix + YYMM + "01"; LastDayOfPeriod ends on the month's
// last day.
std::string FirstDayOfPeriod(std::string_view period);
std::string LastDayOfPeriod(std::string_view period);

// Weekdays (Monday..Friday) are workdays; then the transferred rest days
// (BridgeRestDays) become rest days, the working Saturdays workdays, and the
// weekday holidays that are then workdays are marked in HolidayMap (they stay
// workdays). The order is fixed.
void BuildWorkCalendar(const TYearCalendar& y, TWorkCalendarRec& cal);

}  // namespace Payroll
