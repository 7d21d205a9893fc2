/*
 * Checks the wage rules that sit on top of the loaded parameters, and the date arithmetic for
 * overlapping ranges. SetUp writes a small parameter file, loads it and sets the firm's current
 * period, so the minimum-wage tests start from known amounts. The overlap tests need no edition
 * and compare the month count with the 2025 edition's function as well.
 */
#include "payroll/year2024/wage_rules.h"

#include <cstring>

#include "fixture.h"
#include "payroll/year2025/monthcalc.h"

namespace {

using namespace Year2024;

class WageRules2024Test : public Year2024Test {
 protected:
  // The base SetUp must run first, because ed and firm_ are used right after it. The amounts all
  // differ, so a result shows which parameter it came from, and December has its own minimum wage
  // to tell it from the earlier months.
  void SetUp() override {
    Year2024Test::SetUp();
    WriteFile(firm_ + "/mrv24.xml",
              "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\n<parameterek><adatok/>"
              "<par_d1minber>232000</par_d1minber><par_d1kozminber>180000</par_d1kozminber>"
              "<par_minber tol=\"1\" ig=\"11\">266800</par_minber><par_minber tol=\"12\" ig=\"12\">270000</par_minber>"
              "<par_kozminber tol=\"1\" ig=\"12\">200000</par_kozminber>"
              "<par_gyedmaxszor tol=\"1\" ig=\"12\">1.4</par_gyedmaxszor></parameterek>");
    ASSERT_TRUE(LoadWageParams(*ed, "mrv", "2401"));
    const TField f = Payroll::FirmRecLayout.Field("berido");
    std::memcpy(ed->FirmData.data() + f.Ofs, "2406", 4);
  }
};

TEST_F(WageRules2024Test, MinimumWagesByMonthAndPeriod) {
  // Month 0 takes the par_d1minber value, and a month past 12 takes December's. Periods before and
  // after 2024 follow the same pattern below.
  EXPECT_EQ(MinimumWageOfMonth(*ed, 0), 232000);
  EXPECT_EQ(MinimumWageOfMonth(*ed, 6), 266800);
  EXPECT_EQ(MinimumWageOfMonth(*ed, 13), 270000);
  EXPECT_EQ(MinimumWageOfPeriod(*ed, "2312"), 232000);
  EXPECT_EQ(MinimumWageOfPeriod(*ed, "2503"), 270000);
  EXPECT_EQ(JanuaryMinimumWage(*ed, true), 266800);
  EXPECT_EQ(PublicWorksMinimumWageOfPeriod(*ed, "2301"), 180000);
  EXPECT_EQ(GetPublicWorksMinimumWage(*ed, 4), 200000);
  EXPECT_EQ(MinimumWageOfYear(*ed, "2203"), 200000);  // built in, not the parameters
  EXPECT_EQ(MinimumWageOfYear(*ed, "2406"), 266800);
  // The minimum wage of the period times 1.4: 232000 gives 324800 for a period before the year,
  // and 266800 gives 373520 for June.
  EXPECT_EQ(GyedMaximumOfPeriod(*ed, "2303"), 324800);
  EXPECT_EQ(GyedMaximumOfPeriod(*ed, "2406"), 373520);
}

// Months of an intersection: one day counts its month, and an intersection
// from 31 December counts that December.
TEST(Overlaps2024, MonthsOfAnIntersection) {
  // Both end days count: 15 December to 10 January is 17 + 10 = 27 days and touches two months.
  struct {
    const char *F1, *T1, *F2, *T2;
    std::int16_t Days, Months;
  } cases[] = {
      {"20240115", "20240120", "20240101", "20241231", 6, 1},
      {"20231215", "20240110", "20230101", "20241231", 27, 2},
      {"20231231", "20240110", "20230101", "20241231", 11, 2},
      {"20240101", "20240110", "20240110", "20240120", 1, 1},  // touching: one day
      {"20240101", "20240110", "20240111", "20240120", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.F1) + ".." + c.T1);
    EXPECT_EQ(OverlapDays(c.F1, c.T1, c.F2, c.T2), c.Days);
    EXPECT_EQ(OverlapMonths(c.F1, c.T1, c.F2, c.T2), c.Months);
    EXPECT_EQ(Year2025::MonthsInOverlap(c.F1, c.T1, c.F2, c.T2), c.Months);  // one rule in both editions
  }
  std::string from, to;
  // "00000000" leaves a range open on that side. The intersection takes the one real start date
  // and stays open at the end.
  EXPECT_TRUE(IntersectDateRanges("00000000", "00000000", "20240101", "00000000", from, to));
  EXPECT_EQ(from, "20240101");
  EXPECT_EQ(to, "00000000");
}

}  // namespace
