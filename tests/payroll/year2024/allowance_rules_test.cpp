/*
 * Checks how the 2024 rules turn the dated allowance slots of an employee record into periods,
 * single months and month codes, and how they pick a rule period and a pension code. The records
 * come from Employee and go straight to the rules, so no state is carried from one test to the
 * next. Where the editions differ, the same input also goes through the shared Payroll functions
 * with the 2025 rule set, which puts the two results side by side.
 */
#include "payroll/year2024/allowance_rules.h"

#include <cstring>

#include <gtest/gtest.h>

#include "payroll/year2025/allowancerules.h"

namespace {

using namespace Year2024;

struct TSlot {
  const char *Code, *From, *To;
};

// A slot is a three-character code and two eight-character dates; those not given become 000 with
// blank dates, and a fourth would be ignored. The texts must have their full length, since the
// copy takes a fixed number of bytes.
TEmployeeRec Employee(std::initializer_list<TSlot> slots, const char* rel = "11", const char* entry = "20200101",
                      const char* leaving = "00000000") {
  TEmployeeRec rec;
  rec.Fill(' ');
  const std::size_t first = EmployeeLayout.Field("AllowancePeriod1").Ofs;
  for (std::size_t i = 0; i < 3; ++i) {
    std::string slot = "000        ""        ";
    if (i < slots.size()) {
      const TSlot& s = *(slots.begin() + i);
      slot = std::string(s.Code) + s.From + s.To;
    }
    std::memcpy(rec.data() + first + i * Emp::AllowancePeriodLen, slot.data(), Emp::AllowancePeriodLen);
  }
  rec.SetText(Emp::RelationCode, rel);
  rec.SetText(Emp::EntryDate, entry);
  rec.SetText(Emp::LeavingDate, leaving);
  return rec;
}

struct TCollected {
  bool Found;
  std::int16_t Count;
  std::string From, To;
};
TCollected Collect(std::string_view code, const TEmployeeRec& rec) {
  TCollected c{};
  c.Found = CollectAllowancePeriods(code, rec, c.Count, c.From, c.To);
  return c;
}

TEST(AllowancePeriods2024, UnionMergeMonthEndAndValidity) {
  // The earlier slot takes the shared days.
  auto c = Collect("19", Employee({{"180", "20240101", "20240630"}, {"190", "20240401", "00000000"}}));
  EXPECT_TRUE(c.Found);
  EXPECT_EQ(c.Count, 1);
  // 1 April to 30 June goes to the 180 slot, so 190 starts on 1 July and keeps its open end.
  EXPECT_EQ(c.From, "20240701");
  EXPECT_EQ(c.To, "00000000");
  // The later slot around an earlier one keeps the days on both sides.
  c = Collect("23", Employee({{"180", "20240301", "20240331"}, {"230", "20240101", "20240630"}}));
  EXPECT_EQ(c.Count, 2);
  // The periods come as two lists joined by semicolons, a start and its end at the same place in
  // each. 2024 is a leap year, so the first part ends on 29 February.
  EXPECT_EQ(c.From, "20240101;20240401");
  EXPECT_EQ(c.To, "20240229;20240630");
  // Adjacent slots of one code come back as one.
  c = Collect("18", Employee({{"180", "20240101", "20240331"}, {"180", "20240401", "20240630"}}));
  EXPECT_EQ(c.Count, 1);
  EXPECT_EQ(c.From, "20240101");
  EXPECT_EQ(c.To, "20240630");
  // Clipped to the employment; kind 20 to the end of its month.
  c = Collect("20", Employee({{"201", "20240115", "20240310"}}, "11", "20200101", "20240320"));
  EXPECT_EQ(c.From, "20240115");
  // The month end comes before the clipping: 10 March is carried to 31 March, then cut back to the
  // leaving date, 20 March.
  EXPECT_EQ(c.To, "20240320");
  // An open end only for the open-ended kinds.
  EXPECT_FALSE(Collect("17", Employee({{"170", "20240101", "00000000"}})).Found);
  EXPECT_TRUE(Collect("22", Employee({{"220", "20240101", "00000000"}})).Found);
  c = Collect("25", Employee({{"180", "20240101", "20240630"}}));
  EXPECT_FALSE(c.Found);
  EXPECT_EQ(c.Count, 0);
  // With nothing found the dates are eight blanks, not empty strings.
  EXPECT_EQ(c.From, "        ");
  EXPECT_EQ(c.To, "        ");

  std::string from, to;
  EXPECT_TRUE(AllowancePeriodInMonth("18", "2403", Employee({{"180", "20240101", "00000000"}}), from, to));
  EXPECT_EQ(from, "20240301");
  EXPECT_EQ(to, "20240331");
  EXPECT_FALSE(AllowancePeriodInMonth("18", "2413", Employee({{"180", "20240101", "00000000"}}), from, to));
  EXPECT_TRUE(IsAllowanceMonth("18", "2403", Employee({{"180", "20240101", "00000000"}})));
  // The relationship counts as well as the dates: for code 18, 11 passes while 13 and 21 do not,
  // though 21 passes for code 22.
  EXPECT_FALSE(IsAllowanceMonth("18", "2403", Employee({{"180", "20240101", "00000000"}}, "13")));
  EXPECT_TRUE(IsAllowanceMonth("22", "2403", Employee({{"220", "20240101", "00000000"}}, "21")));
  EXPECT_FALSE(IsAllowanceMonth("18", "2403", Employee({{"180", "20240101", "00000000"}}, "21")));
}

// Kind "10" and the rule periods before 2007 are what 2024 states apart;
// the same cases through the 2025 rules.
TEST(AllowancePeriods2024, KindTenAndOldRulePeriodsByEdition) {
  const Payroll::TAllowanceEmployee emp = AllowanceEmployeeOf(Employee({{"100", "20240110", "20240315"}}));
  EXPECT_EQ(Payroll::AllowanceEndOfMonth(Year2024::AllowanceRules, "100", "20240315"), "20240331");
  EXPECT_EQ(Payroll::AllowanceEndOfMonth(Year2025::AllowanceRules, "100", "20240315"), "20240315");
  EXPECT_EQ(AllowanceEndOfMonth("170", "20240315"), "20240315");
  EXPECT_EQ(AllowanceEndOfMonth("200", "20240215"), "20240229");
  EXPECT_EQ(Payroll::AllowanceCodeOfMonth(Year2024::AllowanceRules, emp, "2403"), "10");
  EXPECT_EQ(Payroll::AllowanceCodeOfMonth(Year2025::AllowanceRules, emp, "2403"), "00");
  EXPECT_EQ(AllowanceCodeOfMonth(Employee({{"180", "20240110", "00000000"}}), "2403"), "18");
  // Relationship 81 outranks the slot, which gives 18 under the default 11.
  EXPECT_EQ(AllowanceCodeOfMonth(Employee({{"180", "20240110", "00000000"}}, "81"), "2403"), "30");

  EXPECT_EQ(SelectRulePeriodByDate("2403", "2401", "11", "46 ", "00000000"), "2006");
  EXPECT_EQ(Payroll::SelectRulePeriodByDate(Year2025::AllowanceRules, "2403", "2401", "11", "46 ", "00000000"),
            "2403");
  EXPECT_EQ(SelectRulePeriodByDate("2403", "0612", "51", "20 ", "00000000"), "0612");
  EXPECT_EQ(Payroll::SelectRulePeriodByDate(Year2025::AllowanceRules, "2403", "0612", "51", "20 ", "00000000"),
            "2403");
  // A real date brings in its own month: 15 February gives 2402, 15 March 2403.
  EXPECT_EQ(SelectRulePeriodByDate("2403", "2401", "11", "20 ", "20240215"), "2402");
  EXPECT_EQ(SelectRulePeriodByDate("2403", "2401", "11", "20 ", "20240315"), "2403");
}

TEST(AllowancePeriods2024, PensionKind) {
  auto rec = Employee({}, "13");
  rec.SetText(Emp::PensionKind, "05");
  EXPECT_EQ(PensionKindCode(rec), "05");
  // A stored kind other than 00 is returned as it is; from here on 00 leaves the result to the
  // date and the flag. The steps share one record, so each sets only what changes.
  rec.SetText(Emp::PensionKind, "00");
  rec.SetText(EmployeeLayout.Field("PensionDate"), "20190101");
  EXPECT_EQ(PensionKindCode(rec), "08");
  rec.SetText(EmployeeLayout.Field("PensionDate"), "20210101");
  rec.SetText(EmployeeLayout.Field("PensionFlag"), "N");
  EXPECT_EQ(PensionKindCode(rec), "07");
  rec.SetText(EmployeeLayout.Field("PensionFlag"), "I");
  EXPECT_EQ(PensionKindCode(rec), "00");
  EXPECT_EQ(PensionKindCode(Employee({}, "11")), "00");
}

}  // namespace
