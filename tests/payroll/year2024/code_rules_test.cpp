#include "payroll/year2024/code_rules.h"

#include <cstring>

#include "core/recfield.h"

#include "fixture.h"
#include "payroll/year2025/codematch.h"
#include "payroll/year2025/firmcodes.h"

namespace {

using namespace Year2024;

// The tests the 2024 rules state differently, each with the 2025 answer for
// the same case beside it.
TEST(CodeRules2024, DifferencesFromTheNextYear) {
  EXPECT_TRUE(Year2024::IsLeaveEligibleRelation("51", "46 "));
  EXPECT_FALSE(Year2025::IsLeaveEligibleRelation("51", "46 "));
  EXPECT_TRUE(Year2024::IsLeaveEligibleRelation("11", "20 "));

  // Pre-2007 periods: the 2025 tests ignore the period.
  EXPECT_FALSE(Year2024::IsTbjLiableRelation("11", "20 ", "0612"));
  EXPECT_TRUE(Year2025::IsTbjLiableRelation("11", "20 ", "0612"));
  EXPECT_TRUE(Year2024::IsTbjLiableRelation("11", "20 ", "2401"));
  EXPECT_FALSE(Year2024::IsTbjLiableRelation("11", "46 ", "2401"));
  EXPECT_FALSE(Year2024::IsTbjLiableRelation("11", "17 ", "2401"));
  EXPECT_TRUE(Year2024::IsQual17Or91NonPensioner("11", "91 ", "2401"));
  EXPECT_FALSE(Year2024::IsQual17Or91NonPensioner("13", "91 ", "2401"));
  EXPECT_FALSE(Year2024::IsQual17Or91NonPensioner("11", "91 ", "0601"));
}

TEST(CodeRules2024, Pre2007Groups) {
  struct {
    const char* Rel;
    const char* Qual;
    const char* Period;
    bool B, E, A, F;
  } cases[] = {
      {"11", "46 ", "2401", true, true, true, false},   // 46 passes B, E, A whatever the period
      {"11", "20 ", "2401", false, false, false, false},
      {"11", "20 ", "0601", true, true, true, true},
      {"13", "20 ", "0601", false, false, false, false},  // pensioner, in every group
      {"23", "20 ", "0601", false, false, true, false},   // in E and B, not in A
      {"22", "20 ", "0601", true, true, true, false},     // member of status 2
      {"11", "15 ", "0601", true, true, true, false},     // quality excluded from F
      {"51", "20 ", "0601", true, true, true, false},     // 5* in F only
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Rel) + "/" + c.Qual + "/" + c.Period);
    EXPECT_EQ(IsPre2007RelOutsideGroupB(c.Rel, c.Qual, c.Period), c.B);
    EXPECT_EQ(IsPre2007RelOutsideGroupE(c.Rel, c.Qual, c.Period), c.E);
    EXPECT_EQ(IsPre2007RelOutsideGroupA(c.Rel, c.Qual, c.Period), c.A);
    EXPECT_EQ(IsPre2007RelOutsideGroupF(c.Rel, c.Qual, c.Period), c.F);
  }
}

TEST(CodeRules2024, SharedTestsUnderTheirNames) {
  EXPECT_TRUE(MatchCodePattern("23", "*3 *6"));
  EXPECT_TRUE(MatchCodePattern("23 ", "23 26 33 36"));
  EXPECT_FALSE(MatchCodePattern("21", "*3 *6"));
  EXPECT_FALSE(MatchCodePattern("2", "*3"));  // too short for its second character
  EXPECT_TRUE(IsIndependentActivityRelation("52"));
  EXPECT_TRUE(IsKind1Or2OrCode29("29"));
  EXPECT_TRUE(IsEmploymentOrListedRelation("25"));
  EXPECT_FALSE(IsEmploymentOrMainOwnerRelation("25"));
  EXPECT_FALSE(IsOutsideKinds4568("41", "x"));
  EXPECT_TRUE(IsStatus7Relation("17"));
  EXPECT_TRUE(IsInT1041CodeList("1131"));
  EXPECT_EQ(DefaultQualCode("33", "20 "), "43 ");
  EXPECT_EQ(DefaultQualCode("21", "15 "), "15 ");
  EXPECT_EQ(AddMonthsToPeriod("2401", -1), "2312");
  EXPECT_EQ(AddMonthsToPeriod("2401", -13), "2212");
  EXPECT_EQ(PeriodOrDefaultNotAfter("2401", "2406", "0000"), "2401");
  EXPECT_EQ(PeriodOrDefaultNotAfter("2401", "2406", "2409"), "2406");
  EXPECT_EQ(SundaysInMonth("20240315"), 5);
  EXPECT_EQ(SundaysInMonth("20240215"), 4);
  EXPECT_EQ(RetirementDate(1, "19540315"), "20170914");
  EXPECT_EQ(RetirementDate(0, "19390101"), "19940101");
  EXPECT_DOUBLE_EQ(DecimalToHoursMinutesRounded(7.999), 8);
  EXPECT_DOUBLE_EQ(PercentDecrease(200, 150), 25);
}

// An account whose sum over all 16 digits is a multiple of 10 while each
// block of 8 is not: the blocks are checked on their own.
TEST(CodeRules2024, BankAccountBlocksCheckedEachOnTheirOwn) {
  EXPECT_TRUE(IsValidBankAccount("11773016-11111018"));
  EXPECT_FALSE(IsValidBankAccount("11773016 -11111018"));  // a blank inside: 17 characters
  // Block 1 "10000001": 9 + 1 = 10; block 2 "00000000". Whole-number sum
  // passes for "10000000-00000001" too (9 + 1), yet each block fails.
  EXPECT_TRUE(IsValidBankAccount("10000001-00000000"));
  EXPECT_FALSE(IsValidBankAccount("10000000-00000001"));
}

class FirmRules2024Test : public Year2024Test {
 protected:
  void SetRegime(const char* adoforma, const char* from, const char* earlier) {
    auto put = [&](const char* key, const char* v) {
      const TField f = Payroll::FirmRecLayout.Field(key);
      std::string text(v);
      text.resize(f.Len, ' ');
      std::memcpy(ed->FirmData.data() + f.Ofs, text.data(), f.Len);
    };
    put("adoforma", adoforma);
    put("adoformtol", from);
    put("eadoforma", earlier);
  }
};

TEST_F(FirmRules2024Test, RegimeTestsReadTheFirmSheet) {
  SetRegime("KATA", "04", "TAO ");
  EXPECT_FALSE(IsKataPeriod(*ed, "2403"));
  EXPECT_TRUE(IsKataPeriod(*ed, "2404"));
  EXPECT_TRUE(IsKataOwner(*ed, "21"));
  EXPECT_FALSE(IsNonKataOwnerMainRelation(*ed, "21"));
  EXPECT_FALSE(IsNonKataCoopMemberRelation(*ed, "23", "2401"));
  SetRegime("TAO ", "00", "    ");
  EXPECT_TRUE(IsNonKataOwnerMainRelation(*ed, "31"));
  // 23 is a member's pensioner code: out from 2007 on, in before.
  EXPECT_FALSE(IsNonKataCoopMemberRelation(*ed, "23", "2401"));
  EXPECT_TRUE(IsNonKataCoopMemberRelation(*ed, "23", "0601"));
  EXPECT_TRUE(IsNonKataCoopMemberRelation(*ed, "29", "2401"));
  EXPECT_TRUE(IsKataOwnerOrRelGroupCOrPensioner(*ed, "16", "2401"));
  EXPECT_FALSE(IsKataOwnerOrRelGroupCOrPensioner(*ed, "16", "0601"));
  EXPECT_TRUE(IsInsuredNonPensionerRelation(*ed, "11"));
  EXPECT_FALSE(IsInsuredNonPensionerRelation(*ed, "84"));
  EXPECT_FALSE(IsInsuredNonPensionerRelation(*ed, "13"));
}

}  // namespace

namespace {

TEST_F(FirmRules2024Test, HoursByWorkSchedule) {
  auto& s = ed->WorkSchedules[1];
  s.data()[0] = '1';
  PutDouble(s.data(), 19, 8.0);
  s.data()[27] = 'I';
  PutDouble(s.data(), 28 + 10 * 2 + 2, 168.0);  // March
  EXPECT_DOUBLE_EQ(MonthWorkHours(*ed, 0, '1', "2403"), 168);
  EXPECT_DOUBLE_EQ(MonthWorkHours(*ed, 0, '1', "2400"), 174);
  EXPECT_DOUBLE_EQ(MonthWorkHours(*ed, 20.0, '1', "2403"), 84);
  EXPECT_DOUBLE_EQ(MonthWorkHours(*ed, 0, '2', "2403"), 21 * 8);  // no schedule: weekdays of March
  EXPECT_DOUBLE_EQ(DailyWorkHours(*ed, 0, '9'), 8);
  double hours = 0, days = 0;
  // Weekly hours 20.30 (twenty and a half): 4.1 hours a day in 2024.
  QuantityToHoursAndDays(*ed, 2, 20.30, 2, '1', hours, days);
  EXPECT_DOUBLE_EQ(hours, 8.2);
  EXPECT_DOUBLE_EQ(days, 2);
  QuantityToHoursAndDays(*ed, 1.30, 0, 1, '1', hours, days);
  EXPECT_DOUBLE_EQ(hours, 1.5);
  QuantityToHoursAndDays(*ed, 3, 0, 7, '1', hours, days);
  EXPECT_EQ(hours + days, 0);
}

}  // namespace
