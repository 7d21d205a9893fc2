// The 2025 master record's allowance periods and selectors over the shared
// allowance rules, and the initial values of a new master record.
#include <gtest/gtest.h>

#include <cstring>

#include "payroll/year2025/allowanceperiods.h"

namespace {

using namespace Year2025;

// Holds a blank master record with an employment, an entry date, no leaving date and three empty
// allowance slots. A test can call SetUp again to drop the slots and dates it has set.
class AllowancePeriodsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    emp.Fill(' ');
    emp.Set("relCode", "11");
    emp.Set("entryDate", "20240101");
    emp.Set("leavingDate", "00000000");
    for (int i = 0; i < 3; ++i) Slot(i, "000", "00000000", "00000000");
  }
  void Slot(int i, std::string_view code, std::string_view from, std::string_view to) {
    // Slots are 19 bytes each from offset 362: a 3-character code, then the first and last day
    // with 8 characters each. Slot 1 therefore starts at 381, and the third ends just before 419.
    unsigned char* p = emp.data() + 362 + 19 * i;
    std::memcpy(p, code.data(), 3);
    std::memcpy(p + 3, from.data(), 8);
    std::memcpy(p + 11, to.data(), 8);
  }
  TEmployeeRec emp;
};

TEST_F(AllowancePeriodsTest, SlotsOfTheMasterRecord) {
  Slot(0, "201", "20250115", "20250310");
  std::int16_t count = 0;
  std::string from, to;
  // The group "20" is matched against the start of the slot code "201". The end of 10 March is
  // extended to the end of that month.
  EXPECT_TRUE(CollectAllowancePeriods("20", emp, count, from, to));
  EXPECT_EQ(count, 1);
  EXPECT_EQ(from + "-" + to, "20250115-20250331");
  emp.Set("leavingDate", "20250320");
  // A leaving date inside the extended month cuts the period short again.
  EXPECT_TRUE(AllowanceSinglePeriod("20", emp, from, to));
  EXPECT_EQ(to, "20250320");
  EXPECT_FALSE(CollectAllowancePeriods("17", emp, count, from, to));
  // When nothing matches, the dates come back as blanks instead of keeping the previous result.
  EXPECT_EQ(from, "        ");

  SetUp();
  Slot(0, "180", "20250101", "20250630");
  Slot(1, "190", "20250401", "00000000");
  EXPECT_TRUE(CollectAllowancePeriods("19", emp, count, from, to));
  // The two slots overlap from April to June. The "19" period is moved to start on 1 July, the day
  // after the "18" period ends, and its open end stays zeros.
  EXPECT_EQ(from + "-" + to, "20250701-00000000");
  EXPECT_TRUE(AllowancePeriodInMonth("18", "2503", emp, from, to));
  // The half-year period is cut to the bounds of the month asked for.
  EXPECT_EQ(from + "-" + to, "20250301-20250331");
  EXPECT_TRUE(IsAllowanceMonth("19", "2508", emp));
  std::string group;
  AllowanceGroupAtMonthEnd(group, emp, "2508");
  EXPECT_EQ(group, "19");
  AllowanceGroupAtMonthEnd(group, emp, "2506");
  EXPECT_EQ(group, "18");
  EXPECT_TRUE(AllowanceEndsInMonth("18", "2506", emp));
  emp.Set("relCode", "81");
  AllowanceGroupAtMonthEnd(group, emp, "2506");
  // Relationship code 81 gives group 30 even though the slot for "18" still covers June.
  EXPECT_EQ(group, "30");
}

TEST_F(AllowancePeriodsTest, SmallRules) {
  EXPECT_TRUE(IsOpenEndedAllowance("190"));
  EXPECT_FALSE(IsOpenEndedAllowance("170"));
  // An all-zero end date means open-ended, which code 170 does not allow but 001 does.
  EXPECT_FALSE(ValidAllowancePeriod("170", "20250101", "00000000"));
  EXPECT_TRUE(ValidAllowancePeriod("001", "20250101", "00000000"));
  // Code 210 runs to the end of its month, while 180 keeps the exact day.
  EXPECT_EQ(AllowancePeriodEnd("210", "20250205"), "20250228");
  EXPECT_EQ(AllowancePeriodEnd("180", "20250205"), "20250205");
  std::string p;
  SelectRulePeriodByDate(p, "2503", "2412", "11", "20 ", "20250215");
  // The date's month wins over 2503 when it is earlier; a date in March keeps 2503.
  EXPECT_EQ(p, "2502");
  SelectRulePeriodByDate(p, "2503", "2412", "11", "20 ", "20250315");
  EXPECT_EQ(p, "2503");
  SelectRulePeriod(p, "2503", "2412");
  EXPECT_EQ(p, "2503");
  EXPECT_TRUE(IsQualityTableEntry("12", "20 "));
  EXPECT_FALSE(IsQualityTableEntry("12", "99 "));

  emp.Set("pensionKind", "00");
  emp.Set("relCode", "13");
  emp.Set("pensionDate", "20200101");
  PensionKindCode(p, emp);
  // With a stored kind of "00" the code is worked out from the other fields; the last check shows
  // that a stored "05" is returned as it is.
  EXPECT_EQ(p, "08");
  emp.Set("pensionDate", "20250101");
  emp.Set("pensionFlag", "N");
  PensionKindCode(p, emp);
  EXPECT_EQ(p, "07");
  emp.Set("pensionKind", "05");
  PensionKindCode(p, emp);
  EXPECT_EQ(p, "05");
}

TEST_F(AllowancePeriodsTest, DefaultsOfANewRecord) {
  // A filler that is neither blank, zero nor a digit shows which bytes the reset leaves alone.
  emp.Fill(0x7F);
  emp.Set("entryDate", "00000000");
  ResetEmployeeDefaults(emp);
  EXPECT_EQ(emp.Get("codeB"), "0000");
  EXPECT_EQ(emp.Get("text1471"), "0000000000");
  EXPECT_EQ(emp.Get("marker"), "N");
  EXPECT_EQ(GetDouble(emp.data(), 656), 0);
  EXPECT_EQ(emp.data()[570], 'N');
  EXPECT_EQ(RawText(emp.data(), TField{571, 4}), "0000");
  EXPECT_EQ(emp.data()[419], 0x7F);  // entry date unset: left
  EXPECT_EQ(emp.data()[0], 0x7F);    // id untouched
  emp.Set("entryDate", "20250101");
  ResetEmployeeDefaults(emp);
  // With an entry date present, the byte at 419 that the first call left alone is now set.
  EXPECT_EQ(emp.Get("flag419"), "N");
  EXPECT_EQ(RawText(emp.data(), TField{465, 3}), "000");
  EXPECT_EQ(GetDouble(emp.data(), 1206), 0);
}

}  // namespace
