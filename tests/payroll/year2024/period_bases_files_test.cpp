// Headcount, the cooperative health-service contribution and service days
// of the 2024 edition over engine-made firm files.
#include <gtest/gtest.h>

#include "fixture.h"
#include "payroll/year2024/data_files.h"
#include "payroll/year2024/period_bases.h"

namespace {

using namespace Year2024;

TEmployeeRec Master(std::string_view rel, std::string_view qual, std::string_view entry, std::string_view leaving) {
  TEmployeeRec r;
  r.Fill(' ');
  PutText(r.data(), Emp::Id, "00000000007");
  PutText(r.data(), Emp::RelationshipNo, "0001");
  PutText(r.data(), Emp::PeriodType, "00");
  PutText(r.data(), Emp::RelationCode, rel);
  PutText(r.data(), Emp::QualityCode, qual);
  PutText(r.data(), Emp::EntryDate, entry);
  PutText(r.data(), Emp::LeavingDate, leaving);
  PutText(r.data(), TField{161, 8}, "00000000");
  PutDouble(r.data(), 71, 0);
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

class PeriodBasesFiles2024Test : public Year2024Test {
 protected:
  void Open(const TEmployeeRec& master, const std::vector<std::string>& absences,
            const std::vector<std::string>& cards = {}) {
    MakeDataFile("dt.dat", EmployeeRecLen, {Bytes(master)});
    MakeDataFile("idok.dat", EmployeeRecLen, {});
    MakeDataFile("kinap.dat", 100, absences);
    MakeDataFile("karton.dat", static_cast<std::int16_t>(PayCardRecLen), cards);
    ed->ReadOnly = true;
    ed->WageParams.Year = "2024";
    ed->FirmData.Set("berido", "2401");
    OpenEmployeeFiles(*ed);
    OpenAbsenceFiles(*ed);
    OpenPayCardFiles(*ed);
  }
  static Payroll::TSubRelationshipRec Span(std::string_view from, std::string_view to) {
    Payroll::TSubRelationshipRec s{};
    s.FromDate.Set(from);
    s.ToDate.Set(to);
    s.RelationCode.Set("11");
    s.QualityCode.Set("20 ");
    s.WeeklyHours = 40;
    return s;
  }
};

TEST_F(PeriodBasesFiles2024Test, HeadcountOfLeapFebruaryAndAnAbsenceRun) {
  ASSERT_TRUE(IsHeadcountRelation("11", "20 "));
  const TEmployeeRec m = Master("11", "20 ", "20230101", "00000000");
  Open(m, {Absence("11", "20240202", "20240320")});
  std::array<double, 13> stat{}, plain{};
  std::int16_t flag = -1;
  MonthlyHeadcount(*ed, 'S', m, Span("20240101", "00000000"), 1, 12, stat, "20240305", flag);
  EXPECT_EQ(flag, 0);  // 5 March is within the run from 2 March
  MonthlyHeadcount(*ed, 'F', m, Span("20240101", "00000000"), 1, 12, plain, "20240201", flag);
  EXPECT_EQ(flag, 1);
  // The statistical count leaves from the same day of the next month only.
  EXPECT_DOUBLE_EQ(stat[2], 1.00);                   // 29 of 29 days
  EXPECT_DOUBLE_EQ(stat[3], RoundDecimals(12.0 / 31, 2));
  EXPECT_DOUBLE_EQ(plain[2], RoundDecimals(1.0 / 29, 2));
  EXPECT_DOUBLE_EQ(plain[3], RoundDecimals(11.0 / 31, 2));
  EXPECT_DOUBLE_EQ(stat[4], 1.00);
  std::array<double, 13> onlyMarch{};
  MonthlyHeadcount(*ed, 'S', m, Span("20240101", "00000000"), 3, 3, onlyMarch, "20250101", flag);
  EXPECT_EQ(flag, 0);  // a date outside the year
  EXPECT_EQ(onlyMarch[2], 0);
}

TEST_F(PeriodBasesFiles2024Test, UncoveredDaysOfTheYear) {
  const TEmployeeRec m = Master("11", "20 ", "20230101", "00000000");
  Open(m, {Absence("51", "20240110", "20240112")});
  Payroll::YearDayMap map;
  UncoveredDaysMap(*ed, {"00000000007;20240101;20240131", "00000000008;20231201;20240105"}, map);
  EXPECT_EQ(map[1], 0);
  EXPECT_EQ(map[10], 1);  // on a 51 absence within the line's range
  EXPECT_EQ(map[13], 0);
  EXPECT_EQ(map[32], 1);  // 1 February: no line covers it
  EXPECT_EQ(map[366], 1);
}

TEST_F(PeriodBasesFiles2024Test, CoopMemberAllowanceInTheEditionsFirstSlot) {
  TEmployeeRec m = Master("29", "   ", "20230101", "00000000");
  Open(m, {});
  ed->WageParams.Monthly[24].fill(11300);
  ed->WageParams.Yearly[24] = 11300;
  double allowance = -1;
  EXPECT_EQ(CoopMemberHealthContribution(*ed, m, "2403", "", allowance), 11300);
  EXPECT_EQ(allowance, 0);
  // Allowance 801 for the whole month in the first slot (+386): nothing owed.
  PutText(m.data(), TField{386, 3}, "801");
  PutText(m.data(), TField{389, 8}, "20240101");
  PutText(m.data(), TField{397, 8}, "20241231");
  EXPECT_EQ(CoopMemberHealthContribution(*ed, m, "2403", "", allowance), 0);
  EXPECT_EQ(allowance, 11300);
  // 802: a quarter stays due.
  PutText(m.data(), TField{386, 3}, "802");
  EXPECT_EQ(CoopMemberHealthContribution(*ed, m, "2403", "", allowance), RoundDecimals(11300 * 0.25, 0));
  // The same bytes at the 2025 offset are no allowance period here.
  TEmployeeRec other = Master("29", "   ", "20230101", "00000000");
  PutText(other.data(), TField{362, 3}, "801");
  PutText(other.data(), TField{365, 8}, "20240101");
  PutText(other.data(), TField{373, 8}, "20241231");
  EXPECT_EQ(CoopMemberHealthContribution(*ed, other, "2403", "", allowance), 11300);
  // Not a member: nothing.
  EXPECT_EQ(CoopMemberHealthContribution(*ed, Master("11", "20 ", "20230101", "00000000"), "2403", "", allowance), 0);
}

TEST_F(PeriodBasesFiles2024Test, ServiceDaysOfAPartTimeEmployeeAtHalfTheMinimum) {
  TEmployeeRec m = Master("11", "20 ", "20230101", "00000000");
  PutDouble(m.data(), 71, 20);
  ed->WageParams.Monthly[par_minber].fill(300000);
  // One card for March 2024 with half the month's minimum.
  TPayCardRec card;
  card.Fill(' ');
  PutText(card.data(), Card::EmployeeId, "00000000007");
  PutText(card.data(), Card::RelationshipNo, "0001");
  PutText(card.data(), Card::PeriodA, "2403");
  PutText(card.data(), PayCardLayout.Field("PeriodC"), "2403");
  PutDouble(card.data(), 497, 150000);
  PutDouble(card.data(), TBaseTraits::CardFurtherEarningsAt, 0);
  PutDouble(card.data(), TBaseTraits::CardWeeklyHoursAt, 20);
  PutField<std::int16_t>(card.data(), Card::ItemCount, 0);
  for (std::size_t i = 0; i < 40; ++i) PutText(card.data(), TField{Card::Items.Ofs + 27 * i, 3}, "000");
  Open(m, {Absence("11", "20240305", "20240306"), Absence("02", "20240310", "20240310")},
       {std::string(reinterpret_cast<const char*>(card.data()), card.size())});
  // March: 29 counted days and 2 full-value absence days; 2 + ceil(29 x 0.5).
  EXPECT_EQ(ServiceDaysOfMonth(*ed, "20240315", "2403", false, m), 2 + 15);
  // A company member is excluded.
  EXPECT_EQ(ServiceDaysOfMonth(*ed, "20240315", "2403", false, Master("21", "20 ", "20230101", "00000000")), 0);
  std::int16_t full = 0;
  // The year's earnings are far below the year's minimum: reduced.
  const std::int16_t reduced = ProportionalServiceDays(*ed, "2024", m, full);
  EXPECT_EQ(full, 366);
  EXPECT_GT(reduced, 2);
  EXPECT_LT(reduced, 366);
}

}  // namespace

namespace {

using namespace Year2024;

TEST_F(PeriodBasesFiles2024Test, ScheduleDayMapDailyHoursAndMinimumPay) {
  // Schedule 1: working Saturday 18 May, rest day 2 May... of 2024.
  TWorkScheduleRec s;
  s.Fill(' ');
  s.data()[0] = '1';
  PutText(s.data(), TField{148, 4}, "0518");
  PutText(s.data(), TField{196, 4}, "0502");
  for (std::size_t i = 1; i < 12; ++i) {
    PutText(s.data(), TField{148 + 4 * i, 4}, "0000");
    PutText(s.data(), TField{196 + 4 * i, 4}, "0000");
  }
  ed->WorkSchedules[1] = s;
  Payroll::YearDayMap map;
  Payroll::YearDayValues hours;
  BuildScheduleDayMap(*ed, "2024", '1', map, hours);
  EXPECT_EQ(map[139], 1);  // Saturday 18 May 2024
  EXPECT_EQ(map[123], 0);  // Thursday 2 May 2024
  EXPECT_DOUBLE_EQ(hours[139], 8.0);
  Payroll::YearDayMap plain;
  BuildScheduleDayMap(*ed, "2025", '1', plain, hours);  // another year: Monday to Friday only
  EXPECT_EQ(plain[138], 0);                             // Sunday 18 May 2025
  EXPECT_EQ(plain[122], 1);                             // Friday 2 May 2025

  TEmployeeRec m = Master("11", "20 ", "20240701", "00000000");
  PutDouble(m.data(), 71, 20);
  m.data()[54] = '2';
  Open(m, {});
  ed->WageParams.Monthly[par_minber].fill(300000);
  BuildScheduleDayMap(*ed, "2024", '1', map, hours);
  Payroll::YearDayValues yearHours, dayHours, pay;
  DailyMinimumPayOfEmployment(*ed, "2024", m, map, hours, yearHours, dayHours, pay);
  EXPECT_DOUBLE_EQ(dayHours[184], 4.0);  // Tuesday 2 July
  EXPECT_DOUBLE_EQ(dayHours[2], 0);      // before the entry
  EXPECT_DOUBLE_EQ(yearHours[2], 4.0);   // carried back over the year's workdays
  EXPECT_DOUBLE_EQ(pay[184], 4 * 1725.0);
  // Mode 2: no hours, every day part-time; nothing for an employment after the year.
  Payroll::YearDayMap kinds;
  DailyHoursOfEmployment(*ed, 2, m, map, dayHours, kinds);
  EXPECT_EQ(kinds[184], 2);
  EXPECT_EQ(kinds[185], 2);
  EXPECT_DOUBLE_EQ(dayHours[184], 0);
  DailyHoursOfEmployment(*ed, 1, Master("11", "20 ", "20250105", "00000000"), map, dayHours, kinds);
  EXPECT_EQ(kinds[1], 0);
  EXPECT_EQ(kinds[366], 0);
}

TEST_F(PeriodBasesFiles2024Test, AllowanceBaseCappedAndTheFullCapOfCode101) {
  TEmployeeRec m = Master("11", "20 ", "20230101", "00000000");
  PutDouble(m.data(), 71, 20);
  PutText(m.data(), TField{386, 3}, "170");
  PutText(m.data(), TField{389, 8}, "20240101");
  PutText(m.data(), TField{397, 8}, "20241231");
  Open(m, {});
  ed->WageParams.Monthly[par_minber].fill(300000);
  ed->WageParams.Monthly[29].fill(1.0);
  double r = -1;
  SocialTaxAllowance170(*ed, "2405", "2405", m, 0, 0, 350000, r);
  EXPECT_EQ(r, 300000);
  SocialTaxAllowance170(*ed, "2405", "2405", m, 300000, 350000, 100000, r);
  EXPECT_EQ(r, 0);
  SocialTaxAllowance180(*ed, "2405", "2405", m, 0, 0, 350000, r);  // no period of code 180
  EXPECT_EQ(r, 0);
  // Code 101 in two tiers: at 13 % the second tier reaches 100,000 x 6.5 / 13.
  PutText(m.data(), TField{386, 3}, "101");
  ed->WageParams.Monthly[56].fill(300000);
  ed->WageParams.Monthly[par_szochosza].fill(13);
  double r1 = -1, r2 = -1, r3 = -1;
  SocialTaxAllowance101And102(*ed, "2405", "2405", m, 0, 0, 0, 100000, 0, 200000, r1, r2, r3);
  EXPECT_EQ(r1, 100000);
  EXPECT_EQ(r2, 50000);
  EXPECT_EQ(r3, 0);  // no period of code 102
  // Code 101 keeps the full cap for a part-time employee.
  PutText(m.data(), TField{386, 3}, "101");
  ProratedSocialTaxAllowance(*ed, "101", 200000, "2405", m, 0, 0, 500000, r);
  EXPECT_EQ(r, 200000);
}

}  // namespace
