/*
 * Checks the day arithmetic of 2025: the work calendar, the clipping of dates to day indexes, and
 * the marking and summing of day maps. A day index counts from 1 for 1 January, and the maps have
 * 366 slots although the year has 365 days. Several cases below turn on that spare slot. The tests
 * work in memory and share nothing.
 */
#include "payroll/year2025/daymaps.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace Year2025;

std::vector<int> Months(const TMonthBytes& b) { return {b.Month.begin() + 1, b.Month.end()}; }

TEST(WorkCalendar, Year2025) {
  TEdition E;
  BuildWorkCalendar(E);
  const TWorkCalendarRec& c = E.WorkCalendar;
  EXPECT_EQ(Months(c.WorkdaysOfMonth), (std::vector<int>{23, 20, 21, 22, 22, 21, 23, 21, 22, 23, 20, 23}));
  EXPECT_EQ(Months(c.HolidaysOfMonth), (std::vector<int>{1, 0, 0, 2, 1, 1, 0, 1, 0, 1, 0, 2}));
  EXPECT_EQ(SumDayMap(c.WorkdayMap), 261);
  EXPECT_EQ(SumDayMap(c.HolidayMap), 9);
  // 23 workdays of 8 hours.
  EXPECT_EQ(c.MonthlyHours[1], 184.0);
  EXPECT_EQ(c.DaysOfMonth[2], 28);
  EXPECT_EQ(c.WorkdayMap[137], 1);  // Saturday 17 May, worked
  EXPECT_EQ(c.WorkdayMap[122], 0);  // Friday 2 May, transferred rest day
  EXPECT_EQ(c.WorkdayMap[358], 0);  // 24 December
  EXPECT_EQ(c.WorkdayMap[108], 1);  // 18 April: a holiday stays a workday
  EXPECT_EQ(c.HolidayMap[108], 1);
  EXPECT_EQ(c.WorkdayMap[366], 0);
  EXPECT_EQ(c.HolidayMap[366], 0);
}

TEST(DayMaps, DayIndexesClipToTheYear) {
  EXPECT_EQ(StartDayIndex("20241115"), 1);
  EXPECT_EQ(StartDayIndex("00000000"), 1);
  // 0 stands for a range that misses the year: a start after its end, or an end before its
  // beginning. Dates beyond the other edge are clipped to 1 or 365.
  EXPECT_EQ(StartDayIndex("20260105"), 0);
  EXPECT_EQ(EndDayIndex("00000000"), 365);
  EXPECT_EQ(EndDayIndex("20251231"), 365);
  EXPECT_EQ(EndDayIndex("20241231"), 0);
  // This variant clips to slot 366, where EndDayIndex stops at 365 for the same dates.
  EXPECT_EQ(EndDayIndexInYear("2025", "00000000"), 366);
  EXPECT_EQ(EndDayIndexInYear("2025", "20280301"), 366);
  EXPECT_EQ(EndDayIndex("20280301"), 365);
  EXPECT_EQ(LastDayIndexOfMonth(2), 59);
  EXPECT_EQ(FirstDayIndexOfMonth(13), 0);
  EXPECT_EQ(LastDayIndexOfMonth(0), 0);
}

TEST(DayMaps, MarkingAndSums) {
  YearDayMap map;
  MarkDateRange("20240601", "00000000", map, 1);
  EXPECT_EQ(SumDayMap(map), 365);
  YearDayMap none;
  MarkDateRange("20250301", "20250228", none, 1);
  EXPECT_EQ(SumDayMap(none), 0);
  YearDayMap few;
  // Clipped to days 1 to 3. The next call is clipped to 365 and 366, so the whole map sums to 3 +
  // 4 = 7.
  MarkDayRange(-5, 3, few, 1);
  MarkDayRange(365, 400, few, 2);
  EXPECT_EQ(SumDayMapRange(few, 1, 366), 3 + 2 * 2);
  EXPECT_EQ(SumDayMapRange(few, -10, 2), 2);
  EXPECT_EQ(SumDayMapRange(few, 3, 2), 0);
  EXPECT_EQ(SumDayMapOfMonth(few, 1), 3);
  EXPECT_EQ(CountDayMapValue(few, 12, 2), 1);  // 31 December; 366 is no day of 2025

  YearDayValues v;
  for (int d = 1; d <= 366; ++d) v[d] = 1.5;
  EXPECT_EQ(SumDayValuesOfMonth(v, 2), 42.0);
  EXPECT_EQ(SumDayValuesRange(v, 360, 999), 7 * 1.5);
  // The three January days marked 1, at 1.5 each.
  EXPECT_EQ(SumDayValuesOfKind(few, v, 1, 1), 4.5);
}

TEST(DayMaps, PeriodDays) {
  EXPECT_EQ(LastDayOfPeriod("2502"), "20250228");
  // Two-digit years fall in two centuries: 99 gives 1999, while 24 and 25 give 2024 and 2025.
  EXPECT_EQ(FirstDayOfPeriod("9912"), "19991201");
  EXPECT_EQ(LastDayOfPeriod("2402"), "20240229");
}

}  // namespace
