// Monthly day counts over a small firm folder made by the record engine.
#include "payroll/year2025/daycounts.h"

#include <gtest/gtest.h>

#include <vector>

#include "payroll_fixture.h"
#include "payroll/year2025/yearfiles.h"

namespace {

using namespace Year2025;

// Months are numbered from 1, so element 0 of the row is skipped and the result starts with
// January.
std::vector<int> Row(const TMonthDayCounts& c, int row, int months) {
  return {c.Row[row].begin() + 1, c.Row[row].begin() + 1 + months};
}

// Keeps the employee and absence files open around each test. They are closed before the base
// class tears down the folder they lie in.
class DayCountTest : public FirmFolderTest {
 protected:
  void SetUp() override {
    FirmFolderTest::SetUp();
    OpenEmployeeFiles(E);
    OpenAbsenceFiles(E);
  }
  void TearDown() override {
    CloseAbsenceFiles(E);
    CloseEmployeeFiles(E);
    FirmFolderTest::TearDown();
  }
  TEmployeeRec Record(const char* rel, const char* entry, const char* leaving) {
    TEmployeeRec r;
    r.Fill(' ');
    r.Set("id", "00000000007");
    r.Set("relNo", "0001");
    r.Set("relCode", rel);
    r.Set("qualCode", "20 ");
    r.Set("entryDate", entry);
    r.Set("leavingDate", leaving);
    return r;
  }
  // A history period has the layout of the employee record, so it is built from one and differs by
  // its periodType. The key starts with that type, then id, relNo and entryDate, which must agree
  // with the employee passed to the count.
  void History(const char* rel, const char* entry, const char* leaving) {
    TPeriodRec p = Record(rel, entry, leaving);
    p.Set("periodType", "02");
    Store(E.PeriodFile, p,
          {{&E.PeriodIndex, {EmployeeLayout.Field("periodType"), EmployeeLayout.Field("id"),
                             EmployeeLayout.Field("relNo"), EmployeeLayout.Field("entryDate")}}});
  }
  // The id is the one that Record sets, which ties the absence to the employee. The relNo stays
  // blank, and the absence is still counted.
  void Absence(const char* code, const char* from, const char* to) {
    TAbsenceRec a;
    a.Fill(' ');
    a.SetText(AbsenceLayout.Field("id"), "00000000007");
    a.SetText(AbsenceLayout.Field("code"), code);
    a.SetText(AbsenceLayout.Field("from"), from);
    a.SetText(AbsenceLayout.Field("to"), to);
    Store(E.AbsenceFile, a, {{&E.AbsenceIndex, {AbsenceLayout.Field("id"), AbsenceLayout.Field("from")}}});
  }
};

TEST_F(DayCountTest, ContractWithAbsences) {
  Absence("11", "20250403", "20250407");
  Absence("22", "20250510", "20250511");
  Absence("05", "20250601", "20250602");
  TMonthDayCounts c;
  // Entry on 15 March leaves 31 - 14 = 17 covered days. The zero leaving date keeps the contract
  // open to the end of the year.
  CountMonthlyDays(E, "25", Record("11", "20250315", "00000000"), c);
  EXPECT_EQ(Row(c, kDaysOfMonthRow, 4), (std::vector<int>{31, 28, 31, 30}));
  EXPECT_EQ(Row(c, kCoveredDaysRow, 5), (std::vector<int>{0, 0, 17, 30, 31}));
  EXPECT_EQ(Row(c, kDaysOutsideRow, 4), (std::vector<int>{31, 28, 14, 0}));
  EXPECT_EQ(Row(c, kAbsenceDaysRow, 6), (std::vector<int>{0, 0, 0, 5, 2, 0}));
  // The two contract rows lose different absences: code 11 takes 5 days off April here, while code
  // 22 takes 2 days off May in the row below. Code 05 comes off neither and is not in the absence
  // row.
  EXPECT_EQ(Row(c, kContractDaysRow, 6), (std::vector<int>{0, 0, 17, 25, 31, 30}));
  EXPECT_EQ(Row(c, kContractDaysBesideChildcareRow, 6), (std::vector<int>{0, 0, 17, 30, 29, 30}));
  // January to April: 0 + 0 + 17 + 30.
  EXPECT_EQ(SumCountRow(c, kCoveredDaysRow, 4), 47);
  EXPECT_EQ(SumCountRow(c, 12, 4), 0);  // no such row
  EXPECT_EQ(MissingDaysOfYear(c, kCoveredDaysRow, 3), 31 + 28 + 14);
}

// An owner's history period, then an employment contract: the absence in
// the contract's months does not come off the owner's row.
TEST_F(DayCountTest, AbsencesOnlyLeaveTheRowsTheirPeriodCounted) {
  History("21", "20250101", "20250531");
  Absence("11", "20250701", "20250710");
  TMonthDayCounts c;
  // The contract also starts on 1 January, but the months to May belong to the history period and
  // are not counted twice. July has 31 - 10 = 21 contract days, while the covered days keep all
  // 31.
  CountMonthlyDays(E, "25", Record("11", "20250101", "00000000"), c);
  EXPECT_EQ(Row(c, kOwnerDaysRow, 7), (std::vector<int>{31, 28, 31, 30, 31, 0, 0}));
  EXPECT_EQ(Row(c, kContractDaysRow, 7), (std::vector<int>{0, 0, 0, 0, 0, 30, 21}));
  EXPECT_EQ(Row(c, kCoveredDaysRow, 7), (std::vector<int>{31, 28, 31, 30, 31, 30, 31}));
}

TEST_F(DayCountTest, SoleTraderSuspension) {
  Absence("51", "20250210", "20250331");
  TMonthDayCounts c;
  CountMonthlyDays(E, "25", Record("31", "20200101", "00000000"), c);
  // The suspension starts on 10 February, yet that month keeps its 28 days. Only March, suspended
  // from its first day to its last, drops to 0.
  EXPECT_EQ(Row(c, kOwnerDaysRow, 3), (std::vector<int>{31, 28, 0}));
}

}  // namespace
