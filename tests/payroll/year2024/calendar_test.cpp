#include <gtest/gtest.h>

#include "payroll/year2024/calendar.h"

namespace {

using namespace Year2024;

TEST(Year2024Calendar, HolidayTestsUseThisYearsAndNextYearsTables) {
  EXPECT_TRUE(IsWeekdayHoliday("20240329"));  // Good Friday
  EXPECT_FALSE(IsWeekdayHoliday("20240331"));
  EXPECT_TRUE(IsWeekendHoliday("20240331"));
  EXPECT_TRUE(IsWeekdayHoliday("20250418"));
  EXPECT_FALSE(IsWeekdayHoliday("20260101"));
  EXPECT_FALSE(IsWeekdayHoliday("20230101"));
  EXPECT_TRUE(IsDateInHolidayTable("20240803", Calendar.WorkingSaturdays));
  EXPECT_FALSE(IsDateInHolidayTable("20240000", Calendar.WorkingSaturdays));  // an empty slot never matches
}

TEST(Year2024Calendar, DayStringAndWorkingDays) {
  const std::string days = BuildYearDayString();
  ASSERT_EQ(days.size(), 366u);
  EXPECT_EQ(days[0], 'U');    // Monday 1 January
  EXPECT_EQ(days[215], 'M');  // Saturday 3 August, a working day
  EXPECT_EQ(days[231], 'P');  // Monday 19 August, a rest day
  EXPECT_EQ(days[365], 'M');  // Tuesday 31 December
  EXPECT_EQ(days[90], 'P');   // Easter Sunday stays a rest day
  EXPECT_EQ(days.find('X'), std::string::npos);
  EXPECT_EQ(WorkingDaysOfYear(), 251);
}

TEST(Year2024Calendar, RoundingToThousandsKeepsTheRunningTotals) {
  TMonthAmounts values{}, result{};
  values.fill(1400);
  RoundMonthsToThousands(result, values);
  const TMonthAmounts want = {1, 2, 1, 2, 1, 1, 2, 1, 2, 1, 1, 2};
  EXPECT_EQ(result, want);
}

}  // namespace
