// Windows, thresholds and lump-sum rules of the average earnings figures, on
// summary records made here.
#include <gtest/gtest.h>

#include "core/numtext.h"
#include "payroll/year2025/averages.h"
#include "payroll/year2025/earnings.h"

namespace {

using namespace Year2025;

// Collects the outputs of one call. The amounts start at -1 and own at true, so a result of 0 or
// false proves that the function wrote it.
struct Figures {
  TSupplementAverages a;
  double perf = -1, time = -1, qh = -1, qd = -1, yh = -1, yd = -1;
  bool own = true;
};

// Supplies an employee with an old entry date and two zeroed yearly records, 2024 and 2025, in
// which a test fills just the months it needs.
class AveragesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    emp.Fill(' ');
    emp.Set("relCode", "11");
    emp.Set("qualCode", "20 ");
    emp.Set("wageType", "2");
    emp.Set("entryDate", "20200101");
    previous.Fill(0);
    current.Fill(0);
    previous.data()[0] = '1';
    current.data()[0] = '1';
  }
  // Month m of the 24-month scale.
  void Put(int m, std::string_view field, double v) {
    // Months 1 to 12 go to the 2024 record and 13 to 24 to the 2025 one, so month 17 is May 2025.
    TYearEarningsRec& r = m <= 12 ? previous : current;
    PutDouble(r.data(), EarningsMonthOfs(m <= 12 ? m : m - 12, field), v);
  }
  void PutCount(int m, std::string_view field, std::int16_t v) {
    TYearEarningsRec& r = m <= 12 ? previous : current;
    PutInt16(r.data(), EarningsMonthOfs(m <= 12 ? m : m - 12, field), v);
  }
  Figures Run(std::string_view p1, std::string_view p2, std::string_view p3) {
    Figures f;
    AverageEarningsFigures(emp, p1, p2, p3, previous, current, f.a, f.perf, f.time, f.qh, f.qd, f.yh, f.yd, f.own);
    return f;
  }
  TEmployeeRec emp;
  TYearEarningsRec previous, current;
};

// Each month m holds the earnings m and one day, so the sums tell the window.
TEST_F(AveragesTest, QuarterWindowsByPeriodAndEntry) {
  for (int m = 1; m <= 24; ++m) {
    Put(m, "earnings", m);
    PutCount(m, "daysEmployed", 1);
    Put(m, "hours", 1);
  }
  // May 2025 is month 17. The quarter is the last complete one, months 13 to 15, and the year is
  // the twelve months ending with it, 4 to 15: 114 / 12 = 9.5.
  Figures f = Run("2505", "2505", "2505");
  EXPECT_DOUBLE_EQ(f.qd, (13 + 14 + 15) / 3.0);  // January .. March 2025
  EXPECT_DOUBLE_EQ(f.yd, RoundDecimals((4 + 15) * 12 / 2.0 / 12, 2));  // April 2024 .. March 2025

  emp.Set("entryDate", "20250210");  // e = 15 after the day
  f = Run("2505", "2505", "2505");
  // February is incomplete after an entry on the 10th, so both windows shrink to March, month 15.
  EXPECT_DOUBLE_EQ(f.qd, 15);
  EXPECT_DOUBLE_EQ(f.yd, 15);
}

TEST_F(AveragesTest, APeriodOutsideTheYearOrTheMonthsGivesZeros) {
  for (int m = 1; m <= 24; ++m) {
    Put(m, "earnings", 100);
    PutCount(m, "daysEmployed", 1);
    Put(m, "timeWage", 100);
    Put(m, "timeWageHours", 10);
  }
  for (auto p : {std::string_view("2405"), std::string_view("2513"), std::string_view("2500")}) {
    // For 2405 just the first period is wrong and the other two stay valid; for the impossible
    // months 13 and 00 all three are.
    Figures f = Run(p, p == "2405" ? "2505" : p, p == "2405" ? "2505" : p);
    EXPECT_EQ(f.qd, 0) << p;
    EXPECT_EQ(f.time, 0) << p;
    EXPECT_FALSE(f.own) << p;
  }
  // The same data gives a figure for a valid period, so the zeros above come from the period and
  // not from empty records.
  EXPECT_GT(Run("2505", "2505", "2505").qd, 0);
}

TEST_F(AveragesTest, SupplementThresholds) {
  // Six months 11 .. 16 (period 2505): 100 hours of time wage each.
  struct Case {
    const char* field;
    const char* hoursField;
    double hoursPerMonth;
    double TSupplementAverages::*out;
    bool given;
  } cases[] = {
      {"shift", "shiftHours", 30, &TSupplementAverages::Shift, true},
      {"shift", "shiftHours", 29.54, &TSupplementAverages::Shift, false},  // 29.9 % in hours.minutes
      {"night", "nightHours", 30, &TSupplementAverages::Night, true},
      {"standby", "standbyHours", 96, &TSupplementAverages::Standby, true},
      {"standby", "standbyHours", 95, &TSupplementAverages::Standby, false},
      {"onCall", "onCallHours", 96, &TSupplementAverages::OnCall, true},
  };
  for (const Case& c : cases) {
    // Clears the amounts and hours of the previous case, which would otherwise still be in the
    // records.
    SetUp();
    for (int m = 11; m <= 16; ++m) {
      Put(m, "timeWageHours", 100);
      Put(m, c.field, 6000);
      Put(m, c.hoursField, c.hoursPerMonth);
    }
    const Figures f = Run("2505", "2505", "2505");
    // The average is 36000 over 600 hours of time wage, or 60. Shift and night need 30 % of those
    // hours, while standby and on-call are judged by a monthly average: 96 hours pass and, for
    // standby, 95 do not. In hours.minutes 29.54 is 29 hours 54 minutes, or 29.9 hours.
    EXPECT_EQ(f.a.*(c.out), c.given ? 60 : 0) << c.field << " " << c.hoursPerMonth;
  }
}

TEST_F(AveragesTest, SundayAverageNeedsAThirdOfTheSundays) {
  // Months 11 .. 16: November 2024 .. April 2025 hold 4+5+4+5+4+4 = 26 Sundays.
  for (int m = 11; m <= 16; ++m) {
    Put(m, "timeWageHours", 100);
    Put(m, "sunday", 600);
  }
  PutCount(11, "sundayDays", 8);
  // A third of 26 is 8.67, so 8 worked Sundays fall short although the amounts are there.
  EXPECT_EQ(Run("2505", "2505", "2505").a.Sunday, 0);
  PutCount(12, "sundayDays", 1);  // 9 >= 26 / 3
  // The days are added up over the window, 8 + 1 = 9, and the average is 600 / 100 = 6.
  EXPECT_EQ(Run("2505", "2505", "2505").a.Sunday, 6);
}

TEST_F(AveragesTest, PerformanceWageUsesItsOwnHoursFirst) {
  for (int m = 11; m <= 16; ++m) {
    Put(m, "perfWage", 1000);
    Put(m, "timeWageHours", 10);
  }
  Figures f = Run("2505", "2505", "2505");
  // No performance hours are recorded, so the time wage hours serve as divisor, 1000 / 10, and own
  // turns false to report it.
  EXPECT_DOUBLE_EQ(f.perf, 100);
  EXPECT_FALSE(f.own);
  for (int m = 11; m <= 16; ++m) Put(m, "perfHours", 4);
  f = Run("2505", "2505", "2505");
  // With its own hours the divisor becomes 4, and 1000 / 4 = 250.
  EXPECT_DOUBLE_EQ(f.perf, 250);
  EXPECT_TRUE(f.own);
}

TEST(LumpSumTest, AverageToAdd) {
  TSupplementAverages a{10, 20, 30, 40, 50, 60};
  TLumpSumFlags none{false, false, false, false, false, false, true};
  // The last flag means that no lump sum was found, so all six averages are added.
  EXPECT_EQ(SupplementAverageToAdd(a, none), 60 + 10 + 20 + 30 + 40 + 50);
  TLumpSumFlags general{false, false, false, false, false, true, false};
  // The sixth flag suppresses the whole addition.
  EXPECT_EQ(SupplementAverageToAdd(a, general), 0);
  TLumpSumFlags shiftAndNight{true, true, false, false, false, false, false};
  // Shift and night are dropped by their flags; the sixth average, 60, is missing too because the
  // last flag is not set.
  EXPECT_EQ(SupplementAverageToAdd(a, shiftAndNight), 30 + 40 + 50);
}

TEST(LumpSumTest, WithinAMonthAfter) {
  // The limit is the same day of the next month: from 15 December, 10 January is within it and 16
  // January is not.
  EXPECT_TRUE(IsWithinMonthAfter("20250110", "20241215", "20250131"));
  EXPECT_FALSE(IsWithinMonthAfter("20250116", "20241215", "20250131"));
  EXPECT_TRUE(IsWithinMonthAfter("20250116", "20241215", "20250112"));  // the earlier of a and c
  // A date before the starting day does not count as within the month.
  EXPECT_FALSE(IsWithinMonthAfter("20241201", "20241215", "20250131"));
  EXPECT_EQ(NextDay("20241231"), "20250101");
}

}  // namespace
