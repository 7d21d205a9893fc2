// The 2024 monthly day counts over engine-made firm files: the fifteen
// rows, the pre-2007 group rows of quality "46 ", and absences that leave
// the rows of other kinds of periods alone.
#include "payroll/year2024/day_counts.h"

#include "fixture.h"
#include "payroll/year2024/data_files.h"

namespace {

using namespace Year2024;

std::vector<int> Row(const TMonthDayCounts& c, int row, int months = 12) {
  return {c.Row[row].begin() + 1, c.Row[row].begin() + 1 + months};
}

TEmployeeRec Record(std::string_view type, std::string_view rel, std::string_view qual, std::string_view entry,
                    std::string_view leaving) {
  TEmployeeRec r;
  r.Fill(' ');
  PutText(r.data(), Emp::Id, "00000000007");
  PutText(r.data(), Emp::RelationshipNo, "0001");
  PutText(r.data(), Emp::PeriodType, type);
  PutText(r.data(), Emp::RelationCode, rel);
  PutText(r.data(), Emp::QualityCode, qual);
  PutText(r.data(), Emp::EntryDate, entry);
  PutText(r.data(), Emp::LeavingDate, leaving);
  return r;
}
std::string Bytes(const TEmployeeRec& r) { return std::string(reinterpret_cast<const char*>(r.data()), r.size()); }

std::string Absence(std::string_view code, std::string_view from, std::string_view to) {
  std::string r(100, ' ');
  r.replace(0, 11, "00000000007");
  r.replace(41, 2, code);
  r.replace(43, 8, from);
  r.replace(51, 8, to);
  return r;
}

class DayCounts2024Test : public Year2024Test {
 protected:
  TMonthDayCounts Count(const TEmployeeRec& master, const std::vector<std::string>& periods,
                        const std::vector<std::string>& absences) {
    MakeDataFile("dt.dat", EmployeeRecLen, {Bytes(master)});
    MakeDataFile("idok.dat", EmployeeRecLen, periods);
    MakeDataFile("kinap.dat", 100, absences);
    ed->ReadOnly = true;
    OpenEmployeeFiles(*ed);
    OpenAbsenceFiles(*ed);
    TMonthDayCounts c;
    CountMonthlyDays(*ed, "24", master, c);
    return c;
  }
};

TEST_F(DayCounts2024Test, ContractFromMidMarchOfALeapYear) {
  const TMonthDayCounts c =
      Count(Record("01", "11", "20 ", "20240315", "00000000"), {}, {Absence("11", "20240403", "20240407")});
  EXPECT_EQ(Row(c, DaysOfMonthRow, 3), (std::vector<int>{31, 29, 31}));
  EXPECT_EQ(Row(c, CoveredDaysRow, 5), (std::vector<int>{0, 0, 17, 30, 31}));
  EXPECT_EQ(Row(c, DaysOutsideRow, 5), (std::vector<int>{31, 29, 14, 0, 0}));
  EXPECT_EQ(c.Row[AbsenceDaysRow][4], 5);
  EXPECT_EQ(c.Row[ContractDaysRow][4], 25);
  EXPECT_EQ(c.Row[ContractDaysBesideChildcareRow][4], 30);
  EXPECT_EQ(c.Row[InsuredDaysRow][4], 25);
  for (int row : std::initializer_list<int>{GroupADaysRow, GroupBDaysRow, GroupAGrossDaysRow, GroupBAbsenceDaysRow, 6, 14})
    EXPECT_EQ(Row(c, row), std::vector<int>(12, 0)) << row;
  // January to March missing from the insured days, then the days outside.
  EXPECT_EQ(MissingDaysOfYear(c, InsuredDaysRow, 3), 31 + 29 + 14 + 0);
  EXPECT_EQ(SumCountRow(c, CoveredDaysRow, 12), 366 - 31 - 29 - 14);
  EXPECT_EQ(SumCountRow(c, 15, 12), 0);  // no such row
  EXPECT_EQ(MissingDaysOfYear(c, -1, 3), 0);
  TMonthDayCounts total;
  AddMonthDayCounts(c, total);
  AddMonthDayCounts(c, total);
  EXPECT_EQ(total.Row[ContractDaysRow][4], 50);
}

// A master of quality "46 " (group rows A and B) with a history period under
// an ordinary contract until May: the group rows count from June, and an
// absence of the contract period costs row 7 its days.
TEST_F(DayCounts2024Test, Quality46GroupRowsAndTheGroupBAbsenceRow) {
  const TMonthDayCounts c = Count(Record("01", "51", "46 ", "20240101", "00000000"),
                                  {Bytes(Record("02", "11", "20 ", "20240101", "20240531"))},
                                  {Absence("15", "20240408", "20240412"), Absence("15", "20240708", "20240709")});
  EXPECT_EQ(Row(c, GroupBDaysRow, 7), (std::vector<int>{0, 0, 0, 0, 0, 30, 31}));
  EXPECT_EQ(Row(c, GroupAGrossDaysRow, 7), (std::vector<int>{0, 0, 0, 0, 0, 30, 31}));
  EXPECT_EQ(c.Row[GroupADaysRow][7], 29);  // its own absence coded 15
  EXPECT_EQ(c.Row[GroupBAbsenceDaysRow][4], -5);
  EXPECT_EQ(c.Row[GroupBAbsenceDaysRow][7], 0);
  EXPECT_EQ(c.Row[ContractDaysRow][4], 25);
  // The July absence lies in the "46 " period, which no contract row counted.
  EXPECT_EQ(c.Row[ContractDaysRow][7], 0);
}

// An absence in a period of one kind takes nothing from the rows of other
// kinds: a member's absence leaves the contract rows at 0, not below.
TEST_F(DayCounts2024Test, AbsencesTakeOnlyFromRowsThatCountedThePeriod) {
  const TMonthDayCounts c =
      Count(Record("01", "31", "20 ", "20200101", "00000000"), {}, {Absence("22", "20240401", "20240410"),
                                                                     Absence("15", "20240501", "20240502")});
  for (int row : std::initializer_list<int>{ContractDaysRow, ContractDaysBesideChildcareRow, CoopMemberDaysRow})
    for (int m = 1; m <= 12; ++m) EXPECT_GE(c.Row[row][m], 0) << row << " " << m;
  EXPECT_EQ(c.Row[AbsenceDaysRow][4], 10);
}

}  // namespace
