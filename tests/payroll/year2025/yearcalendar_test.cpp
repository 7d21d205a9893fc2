#include "payroll/year2025/yearcalendar.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace Year2025;

TEST(YearCalendar, DayStringOf2025) {
  TYearDayString days;
  BuildYearDayString(days);
  EXPECT_EQ(std::string(days.begin(), days.begin() + 5), "UMMPP");
  EXPECT_EQ(days[136], 'M');  // 17 May, a working Saturday
  EXPECT_EQ(days[121], 'P');  // 2 May, a bridge day
  EXPECT_EQ(days[73], 'P');   // 15 March, a Saturday holiday
  EXPECT_EQ(days[365], 'X');
  EXPECT_EQ(std::count(days.begin(), days.end(), 'M'), 252);
  EXPECT_EQ(std::count(days.begin(), days.end(), 'P'), 104);
  EXPECT_EQ(std::count(days.begin(), days.end(), 'U'), 9);
  EXPECT_EQ(std::count(days.begin(), days.end(), 'X'), 1);
  EXPECT_EQ(WorkingDaysOfYear(), 252);
}

TEST(YearCalendar, HolidayTests) {
  EXPECT_TRUE(IsRestDayHoliday("20250315"));
  EXPECT_FALSE(IsWeekdayHoliday("20250315"));
  EXPECT_TRUE(IsWeekdayHoliday("20250418"));
  EXPECT_TRUE(IsWeekdayHoliday("20260403"));   // the next year's table
  EXPECT_FALSE(IsWeekdayHoliday("20260418"));
  EXPECT_TRUE(IsRestDayHoliday("20261226"));
  EXPECT_FALSE(IsWeekdayHoliday("20240101"));  // other years never
  EXPECT_FALSE(IsWeekdayHoliday("20250000"));  // empty slots never match
  EXPECT_TRUE(IsHolidayOfTable("20251024", TransferredRestDays));
  EXPECT_TRUE(IsHolidayOfTable("20260525", WorkingSaturdays));  // 2026: the next year's weekday holidays
}

}  // namespace
