/*
 * Checks the month arithmetic of a payroll year: overlaps of date ranges, rounding to 5 and to
 * thousands, twelve-month arrays, and the spreading of postings over the months of 2025. The first
 * tests pass plain values and need no files. Posting() builds a record in memory, which goes
 * either straight to the spreading functions or through a record file that LoadExternalPostings
 * reads. Month arrays count from 0, so month m is at index m - 1.
 */
#include "payroll/year2025/monthcalc.h"

#include <gtest/gtest.h>

#include "core/recfield.h"
#include "wage_fixture.h"

namespace {

using namespace Year2025;

TEST(MonthCalc, IntersectionsAndCounts) {
  std::string from, to;
  EXPECT_TRUE(IntersectDateRanges("20250101", "20250131", "20250115", "00000000", from, to));
  EXPECT_EQ(from, "20250115");
  EXPECT_EQ(to, "20250131");
  // The outputs are written even when the ranges do not meet: from now holds the second range's
  // start, so callers must look at the result first.
  EXPECT_FALSE(IntersectDateRanges("20250201", "00000000", "20250101", "20250131", from, to));
  EXPECT_EQ(from, "20250101");
  // Blanks mean an open end just as eight zeros do.
  EXPECT_TRUE(IntersectDateRanges("00000000", "00000000", "        ", "        ", from, to));
  // Both end days count: 10 to 31 January is 22 days.
  EXPECT_EQ(OverlapDays("20250101", "20250131", "20250110", "00000000"), 22);
  EXPECT_EQ(OverlapDays("20250101", "20250131", "20250201", "20250228"), 0);
  EXPECT_EQ(MonthsInOverlap("20241231", "20250131", "00000000", "00000000"), 2);
  EXPECT_EQ(MonthsInOverlap("20250310", "20250310", "00000000", "00000000"), 1);
  // Calendar months touched are counted, not full months: March to December 2024 gives 10, January
  // to June 2025 gives 6.
  EXPECT_EQ(MonthsInOverlap("20240315", "20250610", "00000000", "00000000"), 16);
  EXPECT_EQ(MonthsInOverlap("20240315", "20240610", "20250101", "00000000"), 0);
}

TEST(MonthCalc, CashRounding) {
  const std::pair<double, double> to5[] = {{1232, 1230}, {1233, 1235}, {1237, 1235}, {1238, 1240},
                                           {-1238, -1240}, {1232.4, 1230}, {1232.5, 1235}, {1240, 1240},
                                           {-1232, -1230}, {0, 0}};
  // The halfway point 2.5 goes away from zero, and negative amounts mirror positive ones.
  for (auto [x, r] : to5) EXPECT_EQ(CashRound5(x), r) << x;
  const std::pair<double, double> up5[] = {{1231, 1235}, {1235, 1235}, {1236, 1240}, {-1231, -1235}, {1240, 1240}};
  // Rounding up also means away from zero, so -1231 becomes -1235.
  for (auto [x, r] : up5) EXPECT_EQ(CashRoundUp5(x), r) << x;
}

TEST(MonthCalc, TwelveMonthArrays) {
  TMonthAmounts months;
  months.fill(1400);
  TMonthAmounts thousands;
  RoundMonthsToThousands(thousands, months);
  // The running total is rounded, and each month gets the difference: 1.4, 2.8, 4.2 round to 1, 3,
  // 4, giving 1, 2, 1. The year then sums to 17, as 16.8 does, where rounding each month alone
  // would give 12.
  EXPECT_EQ(thousands, (TMonthAmounts{1, 2, 1, 2, 1, 1, 2, 1, 2, 1, 1, 2}));
  TMonthAmounts totals, back;
  CumulateMonths(totals, months);
  EXPECT_EQ(totals[11], 16800);
  DecumulateMonths(back, totals);
  EXPECT_EQ(back, months);
  TMonthCounts a{}, b{};
  a.fill(2);
  // The second argument is the one that accumulates.
  AddMonthCounts(a, b);
  AddMonthCounts(a, b);
  EXPECT_EQ(b[11], 4);
}

TExternalPostingRec Posting(const char* kind, const char* from, const char* to, double amount) {
  TExternalPostingRec rec;
  PutText(rec.data(), Payroll::kPostingKind, kind);
  PutText(rec.data(), Payroll::kPostingFrom, from);
  PutText(rec.data(), Payroll::kPostingTo, to);
  PutDouble(rec.data(), Payroll::kPostingAmount.Ofs, amount);
  return rec;
}

TEST(MonthCalc, PostingsSpreadOverTheYear) {
  struct Case {
    const char *from, *to;
    int first, last;  // months that get the amount, 0 for none
  } cases[] = {
      {"2411", "2502", 1, 2}, {"2503", "2603", 3, 12}, {"2401", "2412", 0, 0}, {"2601", "2612", 0, 0},
      {"2505", "2505", 5, 5}, {"2500", "2503", 0, 0},  {"2503", "2513", 0, 0},  // no such month: skipped
  };
  for (const auto& c : cases) {
    TMonthAmounts months{};
    AddPostingToMonths(Posting("03", c.from, c.to, 10), months);
    for (int m = 1; m <= 12; ++m)
      EXPECT_EQ(months[m - 1], (m >= c.first && m <= c.last && c.first > 0) ? 10 : 0) << c.from << "-" << c.to << " " << m;
  }
  TMonthAmounts months{};
  AddPostingToMonthsWithin(Posting("03", "2401", "2612", 1), months, 0, 20);  // bounds cut to 1..12
  EXPECT_EQ(months, (TMonthAmounts{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
  months = {};
  AddPostingToMonthsWithin(Posting("03", "2401", "2612", 1), months, 4, 5);
  // One for April and one for May.
  EXPECT_EQ(months[3] + months[4], 2);
  EXPECT_EQ(months[5], 0);
}

using ExternalPostingsTest = PayrollFolderTest;

TEST_F(ExternalPostingsTest, LoadsLiveRecordsByKind) {
  auto rec = [](const char* kind, const char* from, const char* to, double amount) {
    TExternalPostingRec r = Posting(kind, from, to, amount);
    return std::vector<unsigned char>(r.Bytes.begin(), r.Bytes.end());
  };
  // The final list holds record numbers counted from 1: the fourth record is marked deleted. If it
  // were loaded, February would hold 1100.
  WriteRecordFile("kulfelad.dat", 50,
                  {rec("03", "2501", "2512", 100), rec("26", "2506", "2506", 7), rec("17", "2501", "2512", 5),
                   rec("03", "2502", "2502", 1000), rec("30", "2501", "2512", 5)},
                  {4});
  TExternalPostingMonths months;
  months.Arrays[0].fill(99);  // cleared by the load
  LoadExternalPostings(months);
  EXPECT_EQ(months.Of(3)->at(0), 100);
  EXPECT_EQ(months.Of(3)->at(1), 100);  // the deleted record does not count
  EXPECT_EQ(months.Of(26)->at(5), 7);
  EXPECT_EQ(months.Of(17), nullptr);
  EXPECT_EQ(months.Of(30), nullptr);
  EXPECT_TRUE(notices.empty());
}

TEST_F(ExternalPostingsTest, MissingFileLeavesZeros) {
  TExternalPostingMonths months;
  months.Arrays[3].fill(5);
  LoadExternalPostings(months);
  for (const auto& a : months.Arrays) EXPECT_EQ(a, TMonthAmounts{});
}

}  // namespace
