/*
 * Covers the code classifications, rate calculations and pick list used with pay items. The tests
 * set parameters, marked codes or table items directly in ed and call the functions without
 * loading data files. Rates are looked up for a period written as year and month, and the result
 * can depend on that period. The pick list is kept in ed and rebuilt when the pick mode changes.
 */
#include "payroll/year2024/pay_titles.h"

#include "fixture.h"
#include "records_helper.h"

namespace {

using namespace Year2024;
using namespace Year2024Helpers;

using PayTitles2024Test = Year2024Test;

TEST_F(PayTitles2024Test, AllowanceTableOfThisEdition) {
  EXPECT_EQ(SzochoAllowanceIndex("101"), 11);
  EXPECT_EQ(SzochoAllowanceIndex("102"), 12);
  EXPECT_EQ(SzochoAllowanceIndex("804"), 16);
  // 0 stands for a code that isn't in the table, so callers must test for it before using the
  // index.
  EXPECT_EQ(SzochoAllowanceIndex("999"), 0);
  for (std::string_view row : SzochoAllowanceTable) EXPECT_EQ(row.size(), 26u) << row;
}

TEST_F(PayTitles2024Test, OrdinaryAndMarkedCodes) {
  // Codes are stored as three digits plus a blank. Being marked takes 105 and 720 out of the
  // ordinary earnings, yet the wider test still accepts them.
  ed->MarkedPayItemCodes = "105 720 ";
  // The pairs 650/651 and 849/850 pin the edges where codes start to count as ordinary.
  struct Case {
    const char* code;
    bool ordinary, earningsOrMarked;
  } cases[] = {
      {"000", false, false}, {"001", true, true},   {"199", true, true},   {"650", false, false},
      {"651", true, true},   {"699", true, true},   {"700", true, true}, {"701", true, true},
      {"808", false, false}, {"849", false, false}, {"850", true, true},   {"105", false, true},
      {"720", false, true},  {"201", false, false}, {"601", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsOrdinaryEarningsCode(*ed, c.code), c.ordinary) << c.code;
    EXPECT_EQ(IsEarningsOrMarkedCode(*ed, c.code), c.earningsOrMarked) << c.code;
  }
  EXPECT_TRUE(IsPublicWorkQuality("99", "23 "));
  EXPECT_FALSE(IsPublicWorkQuality("12", "20 "));
}

TEST_F(PayTitles2024Test, RatesOfAPeriod) {
  SetParam(*ed, par_maxadokulcs, 15);
  // The factor 100/15 is rounded to two decimals before multiplying, hence 6670 and not 6667.
  EXPECT_EQ(GrossUpByTopTaxRate(*ed, 1000), 6670);  // factor 6.67
  EXPECT_EQ(TaxAtTopRate(*ed, 1000), 150);
  EXPECT_EQ(GrossUpByTopTaxRate(*ed, 0), 0);
  SetParam(*ed, par_maxadokulcs, 0);
  // A zero rate gives 0 rather than a division by zero.
  EXPECT_EQ(GrossUpByTopTaxRate(*ed, 1000), 0);
  EXPECT_EQ(TaxAtTopRate(*ed, 1000), 0);

  SetParam(*ed, par_tegjsza, 4);
  SetParam(*ed, par_egjsza, 3);
  SetParam(*ed, par_tbnyjsza, 10);
  SetParam(*ed, par_tbjsza, 18.5);
  // Up to 2006 the three rates are summed, 4+3+10 = 17%; from 2007 the single 18.5 applies. The
  // result is a fraction, not a percentage.
  EXPECT_DOUBLE_EQ(EmployeeContributionRate(*ed, "2006"), 0.17);
  EXPECT_DOUBLE_EQ(EmployeeContributionRate(*ed, "2007"), 0.185);

  for (const auto& [rate, ratio] : {std::pair{13.0, 50000.0}, {19.5, 0.0}, {20.0, 0.0}, {0.0, 0.0}}) {
    SetParam(*ed, par_szochosza, rate);
    // The ratio is 0 once the rate reaches 19.5, and a rate of 0 also gives 0. SzochoRate returns
    // the percentage as stored.
    EXPECT_EQ(SzochoCutRatio(*ed, "2405"), ratio) << rate;
    EXPECT_EQ(SzochoRate(*ed, "x", "2405"), rate);
  }
}

TEST_F(PayTitles2024Test, PayItemListFollowsThePickMode) {
  PutItem(*ed, 55, {}, "Alapbér        "_852);
  PutItem(*ed, 205, {}, "Levonás");
  PutItem(*ed, 601, {}, "Adójóváírás"_852);
  ed->PayItemPickMode = 1;
  FillPayItemList(*ed);
  // Entries are the code padded to three digits, "=" and the title without trailing blanks. 205
  // isn't offered in mode 1.
  EXPECT_EQ(ed->PayItemList, (std::vector<std::string>{std::string("055=Alapbér"_852), std::string("601=Adójóváírás"_852)}));
  // The same mode keeps the list as it is, even when the table changed.
  PutItem(*ed, 56, {}, "Pótlék"_852);
  FillPayItemList(*ed);
  EXPECT_EQ(ed->PayItemList.size(), 2u);
  ed->PayItemPickMode = 2;
  FillPayItemList(*ed);
  EXPECT_EQ(ed->PayItemList, std::vector<std::string>{"205=Levonás"});
  // The mode the list was built for is remembered, so code that changes the table under an
  // unchanged mode still sees the old list.
  EXPECT_EQ(ed->PayItemListMode, 2);
}

}  // namespace
