/*
 * Checks the 2024 pro-rating of annual leave, partly against the 2025 edition. The fixture writes
 * one absence file and runs a fixed table of employees through ProRataAnnualLeave, first with the
 * firm folder opened read-only and then with a writable copy, so that both ways of opening must
 * give the same days. Each run sits between opening and closing the absence files. The remaining
 * tests need no files and call the date and rule functions directly.
 */
#include "payroll/year2024/annual_leave.h"

#include "fixture.h"
#include "payroll/year2024/data_files.h"
#include "payroll/year2025/annualleave.h"

namespace {

using namespace Year2024;

// Builds one 100-byte record of kinap.dat. The offsets are absolute, so code must be exactly two
// characters and each date eight, or the record loses its length.
std::string Absence(std::string_view id, std::string_view code, std::string_view from, std::string_view to) {
  std::string r(100, ' ');
  r.replace(0, id.size(), id);
  r.replace(41, 2, code);
  r.replace(43, 8, from);
  r.replace(51, 8, to);
  return r;
}

struct TLeaveCase {
  const char* Id;
  const char* Rel;
  const char* Qual;
  const char* Entry;
  const char* Leaving;
  // The whole result, with the 2 extra days included. A window of 92 days out of 366 gives 20 * 92
  // / 366 = 5.03, so 5 + 2.
  std::int16_t Expected;
};

// Entitlement 20 + 2 whole days in every case.
const TLeaveCase kCases[] = {
    {"00000000001", "11", "20 ", "20200101", "00000000", 18 + 2},  // 29 days unpaid leave; sick leave kept
    {"00000000002", "11", "20 ", "20200101", "00000000", 0 + 2},   // child care open to the end
    {"00000000003", "11", "20 ", "20200101", "00000000", 10 + 2},  // a chain of 22 and 23, last six months out
    {"00000000004", "11", "20 ", "20200101", "00000000", 15 + 2},  // code 30 from its fourth month
    {"00000000005", "11", "20 ", "20240701", "20240930", 5 + 2},   // a window inside the year, nothing absent
    {"00000000006", "51", "46 ", "20200101", "00000000", 0},       // 46 alone is not prorated
};

class AnnualLeave2024Test : public Year2024Test {
 protected:
  void MakeAbsences() {
    MakeDataFile("kinap.dat", 100,
                 {Absence("00000000001", "09", "20240105", "20240110"),
                  Absence("00000000001", "71", "20240201", "20240229"),
                  Absence("00000000002", "23", "20230101", "00000000"),
                  Absence("00000000003", "22", "20240101", "20240331"),
                  Absence("00000000003", "23", "20240401", "20241231"),
                  Absence("00000000004", "30", "20240101", "20240630")});
  }
  std::vector<std::int16_t> AllCases() {
    std::vector<std::int16_t> out;
    TLeaveEntitlementRec leave;
    leave.Words = {20, 0, 0, 0, 0, 2};
    for (const TLeaveCase& c : kCases)
      out.push_back(ProRataAnnualLeave(*ed, c.Id, c.Rel, c.Qual, c.Entry, c.Leaving, leave));
    return out;
  }
};

TEST_F(AnnualLeave2024Test, ProRataOverAbsencesReadOnlyAndWritableAlike) {
  MakeAbsences();
  const std::string copy = root_ + "/copy";
  std::filesystem::create_directories(copy);
  // Only the data file is copied, before anything has been opened, so the writable run starts from
  // the same records and without an index.
  std::filesystem::copy_file(firm_ + "/kinap.dat", copy + "/kinap.dat");
  const auto before = Snapshot(firm_);

  ed->ReadOnly = true;
  OpenAbsenceFiles(*ed);
  const std::vector<std::int16_t> readOnly = AllCases();
  CloseAbsenceFiles(*ed);
  EXPECT_EQ(Snapshot(firm_), before);

  std::filesystem::current_path(copy);
  ed->ReadOnly = false;
  OpenAbsenceFiles(*ed);
  const std::vector<std::int16_t> writable = AllCases();
  CloseAbsenceFiles(*ed);

  EXPECT_EQ(readOnly, writable);
  for (std::size_t i = 0; i < std::size(kCases); ++i) EXPECT_EQ(readOnly[i], kCases[i].Expected) << kCases[i].Id;
}

// Only year and month move. The day digits are carried over even into a shorter month, so 31
// August plus six months gives 20250231, which is no calendar date.
TEST(AnnualLeaveRules, AddMonthsToDateKeepsTheDay) {
  EXPECT_EQ(AddMonthsToDate("20240831", 6), "20250231");
  EXPECT_EQ(AddMonthsToDate("20240115", 0), "20240115");
  EXPECT_EQ(AddMonthsToDate("20241215", 12), "20251215");
}

// The quality code "46 " and the length of the year are what the two
// editions' leave years differ in; the same case runs through both.
TEST(AnnualLeaveRules, Quality46AndYearLengthByEdition) {
  EXPECT_EQ(Year2024::ProRataFifteenDays("51", "46 ", "20240101"), 10);
  EXPECT_EQ(Year2025::ProRataFifteenDays("51", "46 ", "20250101"), 0);
  EXPECT_EQ(Year2024::ProRataFifteenDays("11", "46 ", "20240101"), 10);
  EXPECT_EQ(Year2025::ProRataFifteenDays("11", "46 ", "20250101"), 15);
  // 353 days to the year's end: 353/366 * 15 = 14.47 -> 14, 353/365 * 15 = 14.51 -> 15.
  EXPECT_EQ(Year2024::ProRataFifteenDays("11", "20 ", "20240114"), 14);
  // Entry is a day earlier than in the 2024 case, because 365 - 12 and 366 - 13 both leave 353
  // days; only the divisor then differs.
  EXPECT_EQ(Year2025::ProRataFifteenDays("11", "20 ", "20250113"), 15);

  for (const Payroll::TLeaveYear* year : {&Year2024::LeaveYear, &Year2025::LeaveYear}) {
    TLeaveEntitlementRec leave;
    // The 9s must be overwritten by the call, while 4 and 3 show whether it leaves the last two
    // slots alone.
    leave.Words = {9, 9, 9, 9, 4, 3};
    Payroll::AnnualLeaveEntitlement(*year, 50, "19800101", "11", "46 ", '0', 'N', "20200101", "00000000", 1, 0,
                                    leave);
    if (year->Year == 2024)
      EXPECT_EQ(leave.Words, (std::array<std::int16_t, 6>{0, 0, 0, 0, 4, 3}));
    else  // 2025: an employment relationship like any other
      EXPECT_EQ(leave.Words, (std::array<std::int16_t, 6>{20, 10, 2, 0, 4, 3}));
    // Refilled because the call above rewrote the first four words.
    leave.Words = {9, 9, 9, 9, 4, 3};
    Payroll::AnnualLeaveEntitlement(*year, 50, "19800101", "51", "46 ", '0', 'N', "20200101", "00000000", 0, 0,
                                    leave);
    EXPECT_EQ(leave.Words[4], year->Year == 2024 ? 4 : 0);
  }
}

}  // namespace
