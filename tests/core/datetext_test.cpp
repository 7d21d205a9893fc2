/*
 * Checks the date text functions, whose input is digits in the form YYMM, YYMMDD or YYYYMMDD. The
 * length picks the form, two-digit years get a century, and the day functions then work through a
 * day number counted from 1600-01-01. Small tables pin the edge cases: malformed text, dates
 * before 1600 and days that do not exist. One long loop compares day number, AddDays, validity and
 * weekday with std::chrono, so an error in the shared day count shows up there first.
 */
#include "core/datetext.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>

namespace {

TEST(DateParts, KindCenturyAndParts) {
  // The kind is the number of digits in the form; a wrong length or a blank among the digits gives
  // 0.
  EXPECT_EQ(DateKind("2501"), 4);
  EXPECT_EQ(DateKind("991231"), 6);
  EXPECT_EQ(DateKind("20250101"), 8);
  EXPECT_EQ(DateKind("2025010"), 0);
  EXPECT_EQ(DateKind("2025 101"), 0);
  EXPECT_EQ(DateKind(""), 0);

  // Two-digit years split between 35 and 36: 35 becomes 2035, 36 becomes 1936. Text that is no
  // number gets "20".
  EXPECT_EQ(CenturyPrefix("350101"), "20");
  EXPECT_EQ(CenturyPrefix("360101"), "19");
  EXPECT_EQ(CenturyPrefix("xx0101"), "20");

  EXPECT_EQ(YearOf("2501"), 2025);
  EXPECT_EQ(YearOf("991231"), 1999);
  EXPECT_EQ(YearOf("20250115"), 2025);
  EXPECT_EQ(YearOf("2025011"), 0);
  EXPECT_EQ(MonthOf("20250115"), 1);
  EXPECT_EQ(MonthOf("2512"), 12);
  EXPECT_EQ(MonthOf("25"), 0);
  // YYMM has no day of its own and stands for the first of its month.
  EXPECT_EQ(DayOf("2501"), 1);
  EXPECT_EQ(DayOf("250117"), 17);
  EXPECT_EQ(DayOf("20250131"), 31);
}

TEST(DateParts, LeapYears) {
  EXPECT_TRUE(IsLeapYear(2024));
  EXPECT_FALSE(IsLeapYear(2025));
  EXPECT_FALSE(IsLeapYear(1900));
  EXPECT_TRUE(IsLeapYear(2000));
  EXPECT_TRUE(IsLeapYear(0));
  EXPECT_EQ(DaysInYear("20240101"), 366);
  EXPECT_EQ(DaysInYear("2501"), 365);
  // Year 0 is divisible by 400 and so a leap year, but blanks are not read as year 0 here.
  EXPECT_EQ(DaysInYear("00000000"), 366);
  EXPECT_EQ(DaysInYear("        "), 365);
}

TEST(DayNumbers, DayNumberAndDaysBetween) {
  EXPECT_EQ(DayNumber("16000101"), 0);
  // 1600 is itself a leap year, so 1601 starts at 366. Dates before the origin are held at 0, not
  // negative.
  EXPECT_EQ(DayNumber("16010101"), 366);
  EXPECT_EQ(DayNumber("15991231"), 0);
  EXPECT_EQ(DayNumber("00000000"), 0);
  EXPECT_EQ(DayNumber("20250231"), DayNumber("20250303"));  // day not checked
  EXPECT_EQ(DayNumber("20241301"), DayNumber("20250101"));  // month carried
  EXPECT_EQ(DayNumber("20250015"), DayNumber("20250115"));  // month 0 counts as January
  EXPECT_EQ(DayNumber("20250300"), DayNumber("20250228"));  // day 0 is the day before the 1st

  EXPECT_EQ(DaysBetween("20250301", "20250201"), 28);
  EXPECT_EQ(DaysBetween("20240301", "20240201"), 29);
  // Month-only dates give 0, although the first days of these two months are 28 days apart.
  EXPECT_EQ(DaysBetween("2503", "2502"), 0);
  EXPECT_EQ(DaysBetween("000101", "991231"), 1);  // centuries by the prefix
  EXPECT_EQ(DaysBetween("991231", "20000101"), -1);
}

// Every day from 1600 to 2400 against the standard library's calendar: the
// day number, the way back (AddDays) and the weekday.
TEST(DayNumbers, AgreeWithTheCivilCalendar) {
  using namespace std::chrono;
  const sys_days origin = sys_days{year{1600} / January / 1};
  std::string d = "16000101";
  // 800 Gregorian years are two cycles of 146097 days, which makes 292194.
  for (int n = 0; n < 292194; ++n) {
    const year_month_day ymd{origin + days{n}};
    char want[32];
    std::snprintf(want, sizeof want, "%04d%02u%02u", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
    // ASSERT stops at the first bad day; d is carried on by AddDays, so one error would repeat on
    // the days after it.
    ASSERT_EQ(d, want) << n;
    ASSERT_EQ(DayNumber(d), n) << d;
    ASSERT_TRUE(IsValidDate(d)) << d;
    ASSERT_EQ(WeekdayOf(d), weekday{origin + days{n}}.c_encoding()) << d;
    d = AddDays(d, 1);
  }
  EXPECT_EQ(d, "24000101");
  EXPECT_EQ(AddDays("24000101", -32767), "23100416");
}

TEST(DayNumbers, AddDays) {
  struct Case { const char* d; int n; const char* want; };
  // The result keeps the form it was given: 2501 plus 31 days is 1 February, written "2502".
  // Adding 0 still goes through the day number and turns 31 February into 3 March. Malformed text
  // comes back unchanged, as do steps that would leave 1600 to 9999.
  const Case cases[] = {
    {"20241231", 1, "20250101"}, {"2501", 31, "2502"},       {"2501", -1, "2412"},
    {"991231", 1, "000101"},     {"20250231", 0, "20250303"}, {"2025013", 5, "2025013"},
    {"00000000", 5, "16000106"}, {"16000101", -1, "16000101"}, {"99991231", 1, "99991231"},
    {"20240229", 366, "20250301"}, {"abcdefgh", 1, "abcdefgh"},
  };
  for (const auto& c : cases) EXPECT_EQ(AddDays(c.d, static_cast<std::int16_t>(c.n)), c.want) << c.d << " " << c.n;
}

TEST(DayNumbers, AddMonthsAndYears) {
  EXPECT_EQ(AddMonths("20250131", 1), "20250231");  // no day correction
  EXPECT_EQ(AddMonths("20250115", -1), "20241215");
  EXPECT_EQ(AddMonths("20251215", 1), "20260115");
  EXPECT_EQ(AddMonths("20250615", 25), "20270715");
  // 18 months back from June 2025 crosses two year ends: December 2023.
  EXPECT_EQ(AddMonths("20250615", -18), "20231215");
  EXPECT_EQ(AddMonths("20250615", -6), "20241215");
  EXPECT_EQ(AddYears("20240229", 1), "20250229");
  // The year stops at 0 instead of going negative.
  EXPECT_EQ(AddYears("00500101", -100), "00000101");
  EXPECT_EQ(AddYears("19991231", 1), "20001231");
}

TEST(Calendar, ValidityAndMonthLengths) {
  struct Case { const char* d; bool valid; int days; };
  // DaysInMonth looks at year and month only, so it answers 31 for 15991231, which IsValidDate
  // refuses.
  const Case cases[] = {
    {"20240229", true, 29}, {"20250229", false, 28}, {"2513", false, 0},     {"15991231", false, 31},
    {"2502", true, 28},     {"250431", false, 30},   {"20250100", false, 31}, {"00000000", false, 0},
    {"2025011", false, 0},  {"19000229", false, 28},  {"20000229", true, 29},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsValidDate(c.d), c.valid) << c.d;
    EXPECT_EQ(DaysInMonth(c.d), c.days) << c.d;
  }
}

TEST(Calendar, Weekdays) {
  EXPECT_EQ(WeekdayOf("20250101"), 3);
  EXPECT_EQ(WeekdayOf("20250105"), 0);
  // Sunday is 0 and Saturday 6; 7 marks a date that does not exist.
  EXPECT_EQ(WeekdayOf("20250230"), 7);
  EXPECT_EQ(WeekdayOf("16000101"), 6);
  EXPECT_EQ(WeekdayOf("2501"), 3);

  // 365 days are 52 weeks and one day, so only the weekday of 1 January, here Wednesday, comes 53
  // times.
  EXPECT_EQ(CountWeekdayInYear("2025", 3), 53);
  EXPECT_EQ(CountWeekdayInYear("2025", 0), 52);
  EXPECT_EQ(CountWeekdayInYear("2025", 7), 52);
  // A leap year beginning on a Monday has 53 Mondays and 53 Tuesdays.
  EXPECT_EQ(CountWeekdayInYear("2024", 1), 53);
  EXPECT_EQ(CountWeekdayInYear("2024", 2), 53);
  EXPECT_EQ(CountWeekdayInYear("2024", 3), 52);
}

}  // namespace
