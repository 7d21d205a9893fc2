// The 2024 periods against the 2025 ones: the same code over each edition's
// year, calendar and card layout.
#include "payroll/year2024/periods.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "payroll/year2025/cardsums.h"
#include "payroll/year2025/daymaps.h"

namespace {

// Month is indexed by month number, so element 0 is left out. The vector then runs from January at
// position 0 to December and can be compared with a plain list of twelve figures.
std::vector<int> Months(const Payroll::TMonthBytes& b) { return {b.Month.begin() + 1, b.Month.end()}; }

TEST(WorkCalendar2024, FiguresOf2024) {
  Year2024::TEdition ed;
  Year2024::BuildWorkCalendar(ed);
  const Payroll::TWorkCalendarRec& c = ed.WorkCalendar;
  // The twelve figures add up to 262, the sum of the whole day map checked below, so the monthly
  // counts and the daily marks have to change together.
  EXPECT_EQ(Months(c.WorkdaysOfMonth), (std::vector<int>{23, 21, 21, 22, 23, 20, 23, 22, 21, 23, 21, 22}));
  EXPECT_EQ(Months(c.HolidaysOfMonth), (std::vector<int>{1, 0, 2, 1, 2, 0, 0, 1, 0, 1, 1, 2}));
  EXPECT_EQ(Payroll::SumDayMap(c.WorkdayMap), 262);
  EXPECT_EQ(c.WorkdayMap[216], 1);  // Saturday 3 August, worked
  EXPECT_EQ(c.WorkdayMap[232], 0);  // Monday 19 August, transferred rest day
  // December ends on index 366 in a leap year, so a map that stopped at 365 would lose this
  // working day.
  EXPECT_EQ(c.WorkdayMap[366], 1);  // Tuesday 31 December: a day of 2024
  EXPECT_EQ(c.DaysOfMonth[2], 29);
}

// An end date of zeros means open and gives the last day of the edition's year. A later end is cut
// to that day too, while a start after the year gives 0, that is, no day in it.
TEST(DayMaps2024, EachEditionClipsToItsOwnYear) {
  EXPECT_EQ(Year2024::EndDayIndex("00000000"), 366);
  EXPECT_EQ(Year2025::EndDayIndex("00000000"), 365);
  EXPECT_EQ(Year2024::EndDayIndex("20250615"), 366);
  EXPECT_EQ(Year2025::EndDayIndex("20250615"), 166);
  EXPECT_EQ(Year2024::StartDayIndex("20250101"), 0);
  EXPECT_EQ(Year2025::StartDayIndex("20250101"), 1);
  EXPECT_EQ(Year2024::LastDayIndexOfMonth(2), 60);
  EXPECT_EQ(Year2025::LastDayIndexOfMonth(2), 59);
  Payroll::YearDayMap a, b;
  Year2024::MarkDateRange("20240601", "00000000", a, 1);
  Year2025::MarkDateRange("20240601", "00000000", b, 1);
  // 1 June is day 153 of 2024, and 366 - 153 + 1 = 214. For 2025 the same start lies before the
  // year, so the range begins at day 1 and fills all 365 days.
  EXPECT_EQ(Payroll::SumDayMap(a), 214);
  EXPECT_EQ(Payroll::SumDayMap(b), 365);
}

// The month routines read each edition's own calendar: 29 February is day 60
// of 2024, and day 60 of 2025 is 1 March.
TEST(DayMaps2024, MonthRoutinesOverTheLeapYear) {
  Payroll::YearDayValues v;
  // Every day holds its own index, so an expected sum is an arithmetic series and an error of one
  // day in a month's limits changes the result.
  for (int i = 1; i <= 366; ++i) v[i] = i;
  Payroll::YearDayMap leapDay;
  Year2024::MarkDayRange(60, 60, leapDay, 2);
  // The sum adds the stored values, so a single day marked with 2 gives 2, while CountDayMapValue
  // counts the days that hold the value and gives 1.
  EXPECT_EQ(Year2024::SumDayMap(leapDay), 2);
  EXPECT_EQ(Year2024::CountDayMapValue(leapDay, 2, 2), 1);
  EXPECT_EQ(Year2025::CountDayMapValue(leapDay, 2, 2), 0);
  EXPECT_EQ(Year2025::CountDayMapValue(leapDay, 3, 2), 1);
  EXPECT_EQ(Year2024::SumDayValuesOfKind(leapDay, v, 2, 2), 60);
  EXPECT_EQ(Year2024::SumDayValuesOfKind(leapDay, v, 3, 2), 0);
  // March is days 61 to 91 in 2024 and 60 to 90 in 2025, so the same values give 2356 and 2325.
  EXPECT_EQ(Year2024::SumDayValuesOfMonth(v, 3), (61 + 91) * 31 / 2);
  EXPECT_EQ(Year2025::SumDayValuesOfMonth(v, 3), (60 + 90) * 31 / 2);
  Payroll::TMonthValues sums;
  Year2024::MonthlyDayValueSums(v, sums);
  EXPECT_EQ(sums[2], (32 + 60) * 29 / 2);
  EXPECT_EQ(sums[12], (336 + 366) * 31 / 2);
  EXPECT_EQ(Year2024::SumDayValuesRange(v, 60, 61), 121);
  EXPECT_EQ(Year2024::StartDayIndexInYear("2024", "20240301"), 61);
  EXPECT_EQ(Year2024::EndDayIndexInYear("2024", "20250101"), 365);  // DaysInYear of the date itself
  Payroll::YearDayMap march, both;
  Year2024::MarkDateRange("20240301", "20240331", march, 1);
  // March covers days 61 to 91 and this range 50 to 70, so the intersection is days 61 to 70. Day
  // 60, marked earlier, falls out because march does not hold it.
  Year2024::MarkDayRange(50, 70, leapDay, 1);
  Year2024::IntersectDayMaps(march, leapDay, both);
  EXPECT_EQ(Year2024::SumDayMapRange(both, 1, 366), 10);  // 1 .. 10 March
  Payroll::TMonthBytes counts, total;
  Year2024::MonthlyDayCounts(march, counts);
  Year2024::AddMonthByteCounts(counts, total);
  // The counts are added into the second argument, so the second call doubles March from 31 to 62.
  Year2024::AddMonthByteCounts(counts, total);
  EXPECT_EQ(total[3], 62);
}

// One block of bytes read as a card of each edition.
TEST(CardSums2024, OffsetsDifferFromTheOtherEdition) {
  std::array<unsigned char, 2100> bytes{};
  // The amounts are distinct powers of two, so a total shows exactly which offsets were read: 3 is
  // 1 + 2, and 60 is 4 + 8 + 16 + 32.
  PutDouble(bytes.data(), 513, 1);
  PutDouble(bytes.data(), 521, 2);
  PutDouble(bytes.data(), 537, 4);
  PutDouble(bytes.data(), 545, 8);
  PutDouble(bytes.data(), 553, 16);
  PutDouble(bytes.data(), 561, 32);
  Year2024::TPayCardRec c24;
  Year2025::TPayCardRec c25;
  std::memcpy(c24.data(), bytes.data(), bytes.size());
  std::memcpy(c25.data(), bytes.data(), bytes.size());
  EXPECT_EQ(Year2025::CardExtraBaseFirst(c25), 1);
  EXPECT_EQ(Year2025::CardExtraBaseSecond(c25), 2);
  EXPECT_EQ(Year2025::CardExtraBaseTotal(c25), 3);
  EXPECT_EQ(Year2024::CardExtraBaseFirst(c24), 8);
  EXPECT_EQ(Year2024::CardExtraBaseSecond(c24), 4);
  EXPECT_EQ(Year2024::CardExtraBaseTotal(c24), 60);

  // An 'I' in this byte turns the sign of the 2024 total.
  c24.data()[1731] = 'I';
  EXPECT_EQ(Year2024::CardExtraBaseTotal(c24), -60);
  EXPECT_EQ(Year2025::CardExtraBaseTotal(c25), 3);  // 1731 means nothing in 2025
}

TEST(CardSums2024, NetPayOfACardWithoutItems) {
  Year2024::TEdition ed;
  Year2024::TPayCardRec c;
  // The codes stand 27 bytes apart, from offset 572 to 1625. "000" in each of the forty slots
  // leaves the card without items, so only the five amounts below count.
  for (int i = 1; i <= 40; ++i) std::memcpy(c.data() + 545 + 27 * i, "000", 3);
  for (std::size_t ofs : {280, 240, 248, 256, 264}) PutDouble(c.data(), ofs, 100);
  // Each of the five amounts of 100 is taken off, which gives -500; the reversal mark then turns
  // it into +500.
  EXPECT_EQ(Year2024::NetPayOfCard(ed, c), -500);
  c.data()[1731] = 'I';
  EXPECT_EQ(Year2024::NetPayOfCard(ed, c), 500);
  EXPECT_FALSE(Year2024::IsPeriodWaived("2401"));
}

}  // namespace
