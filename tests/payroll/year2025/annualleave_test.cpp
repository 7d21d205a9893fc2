/*
 * Exercises the 2025 annual leave rules in two stages. AnnualLeaveEntitlement fills the words of a
 * leave record from age, children, qualification and entry date. ProRataAnnualLeave then scales
 * such a record to the days of 2025 that count, using the entry and leaving dates and the absences
 * stored for the employee. The first stage runs on plain values, but the second needs the absence
 * files that its fixture opens. Absences stored within one test accumulate, so later expectations
 * there include the earlier records.
 */
#include "payroll/year2025/annualleave.h"

#include <gtest/gtest.h>

#include "payroll/year2025/side_recs.h"
#include "payroll/year2025/yearfiles.h"
#include "payroll_fixture.h"

using namespace Year2025;

namespace {

TLeaveEntitlementRec Words(std::array<std::int16_t, 6> w) { return TLeaveEntitlementRec{w}; }

// The four expected words are the ones the calculation writes for an employee entitled to leave;
// the remaining two are checked separately as unchanged.
struct TEntitlementCase {
  const char* what;
  const char* birth;
  const char* qual;
  char category, flag;
  const char* entry;
  // The two counts are passed separately: the case of one disabled child out of two has 1 in each.
  std::int16_t children, disabled;
  std::array<std::int16_t, 4> words;
};

TEST(AnnualLeaveEntitlementTest, WordsByAgeChildrenQualityAndEntry) {
  TEdition E;
  // Used by the 171 case alone, whose first word is this 50 where the qualification "20 " cases
  // get 20.
  E.LeaveBaseDays = 50;
  const TEntitlementCase cases[] = {
      {"age 25", "20000101", "20 ", '1', 'I', "20200101", 0, 0, {20, 1, 0, 0}},
      {"age 24", "20011231", "20 ", '1', 'I', "20200101", 0, 0, {20, 0, 0, 0}},
      {"age 18: youth extra", "20070101", "20 ", '1', 'I', "20200101", 0, 0, {20, 0, 0, 5}},
      {"age 19", "20060101", "20 ", '1', 'I', "20200101", 0, 0, {20, 0, 0, 0}},
      {"age 45", "19800101", "20 ", '1', 'I', "20000101", 0, 0, {20, 10, 0, 0}},
      {"age 44", "19810101", "20 ", '1', 'I', "20000101", 0, 0, {20, 9, 0, 0}},
      {"one disabled of two", "19900101", "20 ", '1', 'I', "20200101", 1, 1, {20, 5, 6, 0}},
      {"three children", "19900101", "20 ", '1', 'I', "20200101", 3, 0, {20, 5, 7, 0}},
      {"quality 23: no youth extra", "20070101", "23 ", '1', 'I', "20200101", 0, 0, {20, 0, 0, 0}},
      {"quality 23 without flag: no extras", "19800101", "23 ", '1', 'N', "20200101", 2, 0, {20, 0, 0, 0}},
      {"120 before 2023-09, cat 2, age 17", "20080101", "120", '2', 'N', "20230101", 0, 0, {45, 0, 0, 0}},
      {"120 before 2023-09, cat 2, age 20", "20050101", "120", '2', 'N', "20230101", 0, 0, {35, 0, 0, 0}},
      {"120 before 2023-09, flag, age 17", "20080101", "120", '2', 'I', "20230101", 0, 0, {40, 0, 0, 0}},
      {"120 before 2023-09, flag, age 20", "20050101", "120", '2', 'I', "20230101", 0, 0, {30, 0, 0, 0}},
      {"120 from 2023-10, cat 2", "19700101", "120", '2', 'N', "20231001", 0, 0, {45, 0, 0, 0}},
      {"120 from 2023-10, flag", "20080101", "120", '2', 'I', "20231001", 0, 0, {30, 0, 0, 0}},
      {"171: base of the data sheet", "19700101", "171", '1', 'I', "20200101", 1, 0, {50, 0, 2, 0}},
  };
  for (const TEntitlementCase& c : cases) {
    // The nines have to be overwritten, even by 0, while 3 and 4 have to survive. Age is the year
    // 2025 minus the birth year: someone born on 31 December 2001 already counts as 24.
    TLeaveEntitlementRec leave = Words({9, 9, 9, 9, 3, 4});
    AnnualLeaveEntitlement(E, c.birth, "11", c.qual, c.category, c.flag, c.entry, "00000000", c.children,
                           c.disabled, leave);
    EXPECT_EQ(leave.Words, (std::array<std::int16_t, 6>{c.words[0], c.words[1], c.words[2], c.words[3], 3, 4}))
        << c.what;
  }
  // No entry date clears all six; a relationship without leave clears 5 and 6.
  for (const char* entry : {"00000000", "        "}) {
    TLeaveEntitlementRec leave = Words({1, 2, 3, 4, 5, 6});
    AnnualLeaveEntitlement(E, "19800101", "11", "20 ", '1', 'I', entry, "00000000", 0, 0, leave);
    EXPECT_EQ(leave.Words, (std::array<std::int16_t, 6>{}));
  }
  TLeaveEntitlementRec leave = Words({1, 2, 3, 4, 5, 6});
  // Relationship code 51 carries no leave, so a valid entry date does not help and every word
  // becomes 0.
  AnnualLeaveEntitlement(E, "19800101", "51", "20 ", '1', 'I', "20200101", "00000000", 0, 0, leave);
  EXPECT_EQ(leave.Words, (std::array<std::int16_t, 6>{}));
}

TEST(AnnualLeaveEntitlementTest, FifteenDaysByEntry) {
  EXPECT_EQ(ProRataFifteenDays("11", "20 ", "20200101"), 15);
  // From 1 July to 31 December there are 184 days, and the result is rounded to the nearest whole
  // day.
  EXPECT_EQ(ProRataFifteenDays("11", "20 ", "20250701"), 8);  // 15 * 184 / 365 = 7.56
  EXPECT_EQ(ProRataFifteenDays("11", "20 ", "00000000"), 0);
  // An entry after 2025 gives nothing, as does a missing entry date.
  EXPECT_EQ(ProRataFifteenDays("11", "20 ", "20260101"), 0);
  EXPECT_EQ(ProRataFifteenDays("21", "20 ", "20200101"), 0);
}

// The absences of one employee in kinap, and the prorated leave.
class ProRataLeaveTest : public FirmFolderTest {
 protected:
  void SetUp() override {
    FirmFolderTest::SetUp();
    OpenAbsenceFiles(E);
  }
  void Absence(const char* id, const char* code, const char* from, const char* to) {
    TAbsenceRec a;
    a.Fill(' ');
    a.SetText(AbsenceLayout.Field("id"), id);
    a.SetText(AbsenceLayout.Field("code"), code);
    a.SetText(AbsenceLayout.Field("from"), from);
    a.SetText(AbsenceLayout.Field("to"), to);
    a.data()[AbsenceLayout.RecLen - 1] = 0;
    // The key is the id followed by the first day, which keeps one employee's absences together in
    // date order.
    Store(E.AbsenceFile, a, {{&E.AbsenceIndex, {AbsenceLayout.Field("id"), AbsenceLayout.Field("from")}}});
  }
  std::int16_t Leave(const char* entry = "20200101", const char* leaving = "00000000") {
    // The first five words add up to 25 and are prorated as one sum; the sixth, 1, is added whole
    // afterwards. A full year therefore gives 25 + 1 = 26.
    return ProRataAnnualLeave(E, "00000000001", "11", "20 ", entry, leaving, Words({20, 3, 2, 0, 0, 1}));
  }
};

TEST_F(ProRataLeaveTest, WholeYearAndLateEntry) {
  EXPECT_EQ(Leave(), 26);
  EXPECT_EQ(Leave("20250701"), 14);  // 25 * 184 / 365 = 12.6 -> 13, plus 1
  EXPECT_EQ(Leave("00000000"), 0);
  // The leaving date is in 2024, so even the unprorated sixth word is lost.
  EXPECT_EQ(Leave("20200101", "20241231"), 0);  // left before 2025
  EXPECT_EQ(ProRataAnnualLeave(E, "00000000001", "51", "20 ", "20200101", "00000000", Words({20, 0, 0, 0, 0, 1})),
            0);
}

TEST_F(ProRataLeaveTest, AbsencesThatCountAndThatDoNot) {
  Absence("00000000001", "09", "20250201", "20250228");  // sick leave: counts as worked
  Absence("00000000001", "01", "20250301", "20250331");  // paid leave
  Absence("00000000002", "71", "20250101", "20251231");  // another employee's
  // None of the three records reduces the leave: two have codes that count as worked, and the
  // third belongs to another id.
  EXPECT_EQ(Leave(), 26);
  Absence("00000000001", "71", "20250501", "20250531");  // unpaid leave, 31 days
  // The 31 days of May are taken off the year: 365 - 31 = 334.
  EXPECT_EQ(Leave(), 24);  // 25 * 334 / 365 = 22.9 -> 23, plus 1
  Absence("00000000001", "XX", "20250601", "20250630");  // not a number: excluded as code 0
  // June's 30 days come on top of May's 31, leaving 304.
  EXPECT_EQ(Leave(), 22);  // 25 * 304 / 365 = 20.8 -> 21, plus 1
}

TEST_F(ProRataLeaveTest, ChildCareChainExcludesFromSixMonthsOn) {
  Absence("00000000001", "22", "20240301", "20241231");
  Absence("00000000001", "23", "20250101", "20251231");
  // The two records adjoin and form one chain from 1 March 2024. Its six months were over before
  // 2025 began, so the whole year is excluded.
  EXPECT_EQ(Leave(), 1);  // words 1-5 prorated to 0, the sixth stays
}

TEST_F(ProRataLeaveTest, ChildCareChainWithAnOpenEndRunsToTheWindowEnd) {
  Absence("00000000001", "22", "20240301", "00000000");
  // Zeros as the last day mean that the absence is still running; taken literally, they would end
  // it before it began.
  EXPECT_EQ(Leave(), 1);
}

TEST_F(ProRataLeaveTest, ChildCareChainBrokenByAGapStartsAgain) {
  // April separates this record from the next. Joined together, they would pass six months in July
  // and exclude far more days.
  Absence("00000000001", "22", "20250101", "20250331");  // 3 months: nothing excluded
  Absence("00000000001", "76", "20250501", "20251231");  // new chain: excluded from 20251101
  // 25 * (365 - 61) / 365 = 20.8 -> 21, plus 1
  EXPECT_EQ(Leave(), 22);
}

}  // namespace
