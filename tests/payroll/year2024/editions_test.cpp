// What the 2024 rules state differently from the 2025 ones, side by side.
#include <gtest/gtest.h>

#include "payroll/year2024/output_routines.h"
#include "payroll/year2024/pay_titles.h"
#include "payroll/year2024/rate_rules.h"
#include "payroll/year2024/side_layouts.h"
#include "payroll/year2024/tax_allowances.h"
#include "payroll/year2025/contributions.h"
#include "payroll/year2025/fixedcodes.h"
#include "platform/cp852.h"

namespace {

// Numbers are turned into text so that texts, table indexes and table sizes fit in one list of
// cases. Each case is worked out by both years' rules and compared with the pair of the same
// position in the expected table.
TEST(EditionDifferencesTest, TablesOfTheTwoYears) {
  struct Case {
    const char* what;
    std::string y2024, y2025;
  } cases[] = {
      {"absence 53", Year2024::AbsenceCodeText("53"), Year2025::AbsenceCodeText("53")},
      {"quality 446", Year2024::RelQualityText("446 "), Year2025::RelQualityText("446 ")},
      {"szocho 101", std::to_string(Year2024::SzochoAllowanceIndex("101")),
       std::to_string(Year2025::SzochoAllowanceIndex("101"))},
      {"szocho 801", std::to_string(Year2024::SzochoAllowanceIndex("801")),
       std::to_string(Year2025::SzochoAllowanceIndex("801"))},
      {"szocho rows", std::to_string(Year2024::SzochoAllowanceTable.size()),
       std::to_string(Year2025::SzochoAllowanceTable.size())},
      {"par_tbjsza", std::to_string(Year2024::par_tbjsza), std::to_string(Year2025::kParTbjsza)},
  };
  // The rows must stand in the order of the cases, 2024 first and 2025 second. The accented texts
  // are converted to code page 852, because the comparison is made byte by byte with what the
  // rules return.
  const std::string expected[][2] = {
      {std::string("Tansz.szün"_852), std::string("Képz.szün "_852)},
      {std::string("Tanuló szerz.-s"_852), std::string("*Tanuló szerz. "_852)},
      {"11", "0"},
      {"13", "11"},
      {"16", "14"},
      {"66", "63"},
  };
  // The loop runs over the cases, so a new case needs its own row in the expected table; without
  // one the index would pass the table's end.
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(cases[i].y2024, expected[i][0]) << cases[i].what;
    EXPECT_EQ(cases[i].y2025, expected[i][1]) << cases[i].what;
  }
}

// The expected values are written out as numbers instead of being taken from the 2025 headers, so
// a 2024 constant that is changed by accident fails here.
TEST(EditionDifferencesTest, OffsetsAndParameterNumbersOf2024) {
  EXPECT_EQ(Year2024::Payment::PaymentDateAt, 1744u);
  EXPECT_EQ(Year2024::Payment::RunStampAt, 1957u);
  EXPECT_EQ(Year2024::TaxAllowance::PairsAt, 680u);
  EXPECT_EQ(Year2024::TaxAllowance::Row3ChangesAt, 1340u);
  EXPECT_EQ(Year2024::TaxAllowance::MonthFlagsAt, 1755u);
  EXPECT_EQ(Year2024::TaxAllowance::Row5ChangesAt, 1813u);
  EXPECT_EQ(Year2024::TaxAllowance::Row6ChangesAt, 1908u);
  EXPECT_EQ(Year2024::Emp::PeriodType.Ofs, 880u);
  EXPECT_EQ(Year2024::par_szkalapnorma, 84);
  EXPECT_EQ(Year2024::par_szkonktg, 85);
  // A record length also fixes where the next record starts in a file of fixed-length records, so
  // one changed byte would shift every record after the first.
  EXPECT_EQ(Year2024::YearEarningsLayout.RecLen, 2500u);
  EXPECT_EQ(Year2024::EarningsMonthLayout.RecLen, 174u);
  EXPECT_EQ(Year2024::FlatRateLayout.RecLen, 111u);
  EXPECT_EQ(Year2024::FundLayout.RecLen, 250u);
  EXPECT_EQ(Year2024::FundSettingsLayout.RecLen, 120u);
  EXPECT_EQ(Year2024::PayrollRunLayout.RecLen, 19u);
}

}  // namespace
