// The 2025 allowance bases prorated by hours, the cooperative members'
// health-service contribution, and the headcount and uncovered days over a
// small firm folder, and the service days of a part-time employee.
#include "payroll/year2025/period_bases.h"

#include <gtest/gtest.h>

#include "payroll_fixture.h"
#include "payroll/year2025/yearfiles.h"

namespace {

using namespace Year2025;

class PeriodBases2025Test : public FirmFolderTest {
 protected:
  void SetUp() override {
    FirmFolderTest::SetUp();
    OpenEmployeeFiles(E);
    OpenAbsenceFiles(E);
    OpenPayCardFiles(E);
    E.WageParams.Year = "2025";
    E.FirmData.Set("berido", "2501");
    E.WageParams.Monthly[kParMinimumWage].fill(290800);
    E.WageParams.Monthly[24].fill(11800);
    E.WageParams.Yearly[24] = 11800;
  }
  void TearDown() override {
    ClosePayCardFiles(E);
    CloseAbsenceFiles(E);
    CloseEmployeeFiles(E);
    FirmFolderTest::TearDown();
  }
  static TEmployeeRec Record(const char* rel, const char* entry, const char* leaving) {
    TEmployeeRec r;
    r.Fill(' ');
    r.Set("id", "00000000007");
    r.Set("relNo", "0001");
    r.Set("relCode", rel);
    r.Set("qualCode", "20 ");
    r.Set("entryDate", entry);
    r.Set("leavingDate", leaving);
    r.Set("pensionDate", "00000000");
    PutDouble(r.data(), 71, 0);
    return r;
  }
  // An absence of employee 00000000007 in kinap.dat (key: id + from date).
  void AddAbsence(std::string_view code, std::string_view from, std::string_view to) {
    std::array<unsigned char, 100> a;
    a.fill(' ');
    PutText(a.data(), TField{0, 11}, "00000000007");
    PutText(a.data(), TField{41, 2}, code);
    PutText(a.data(), TField{43, 8}, from);
    PutText(a.data(), TField{51, 8}, to);
    std::int32_t no = 0;
    StoreNewRecord(E.AbsenceFile, no, a.data());
    std::string key = "00000000007" + std::string(from);
    InsertKey(E.AbsenceIndex, no, key);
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
  static void Allowance(TEmployeeRec& r, const char* code, const char* from, const char* to) {
    PutText(r.data(), TField{362, 3}, code);
    PutText(r.data(), TField{365, 8}, from);
    PutText(r.data(), TField{373, 8}, to);
  }
};

TEST_F(PeriodBases2025Test, ProratedCapOfAHalfTimeEmployee) {
  TEmployeeRec r = Record("11", "20240101", "00000000");
  PutDouble(r.data(), 71, 20);
  Allowance(r, "170", "20250101", "20251231");
  double result = -1;
  // 4 hours a day against the schedule's 8: half the cap.
  ProratedSocialTaxAllowance(E, "170", 300000, "2505", r, 0, 0, 400000, result);
  EXPECT_EQ(result, 150000);
  PutDouble(r.data(), 71, 40);
  ProratedSocialTaxAllowance(E, "170", 300000, "2505", r, 0, 0, 400000, result);
  EXPECT_EQ(result, 300000);
  ProratedSocialTaxAllowance(E, "170", 300000, "2505", r, 0, 0, 0, result);
  EXPECT_EQ(result, 0);  // nothing assessed now
  // Two tiers at a rate of 13 %: the second reaches 100,000 x 6.5 / 13.
  PutDouble(r.data(), 71, 20);
  E.WageParams.Monthly[kParSzochoRate].fill(13);
  double second = -1;
  TwoTierSocialTaxAllowance(E, "170", 300000, 0, "2505", r, 0, 0, 0, 100000, 0, 200000, result, second);
  EXPECT_EQ(result, 100000);
  EXPECT_EQ(second, 50000);
}

TEST_F(PeriodBases2025Test, CoopMemberContributionByDaysAndAllowance) {
  double allowance = -1;
  // A whole month: the monthly amount.
  EXPECT_EQ(CoopMemberHealthContribution(E, Record("29", "20240101", "00000000"), "2504", "", allowance), 11800);
  EXPECT_EQ(allowance, 0);
  // 10 days of April: 10 x 390.
  EXPECT_EQ(CoopMemberHealthContribution(E, Record("29", "20250421", "00000000"), "2504", "", allowance), 3900);
  // Allowance 802 all month: a quarter stays due.
  TEmployeeRec r = Record("29", "20240101", "00000000");
  Allowance(r, "802", "20250101", "20251231");
  EXPECT_EQ(CoopMemberHealthContribution(E, r, "2504", "", allowance), 2950);
  EXPECT_EQ(allowance, 11800 - 2950);
  // A pensioner member (23) is no cooperative member for this rule here, and
  // a month "13" is no month.
  EXPECT_EQ(CoopMemberHealthContribution(E, Record("23", "20240101", "00000000"), "2504", "", allowance), 0);
  EXPECT_EQ(CoopMemberHealthContribution(E, Record("29", "20240101", "00000000"), "2513", "", allowance), 0);
}

// A sick-pay run from 2 February to 20 March 2025: the statistical count
// ('S') keeps the employee until the same day of the next month, the plain
// one ('F') not; February has 28 days this year.
TEST_F(PeriodBases2025Test, HeadcountAroundAnAbsenceRun) {
  ASSERT_TRUE(IsHeadcountRelation("11", "20 "));
  const TEmployeeRec m = Record("11", "20240101", "00000000");
  AddAbsence("11", "20250202", "20250320");
  std::array<double, 13> stat{}, plain{};
  std::int16_t flag = -1;
  MonthlyHeadcount(E, 'S', m, Span("20250101", "00000000"), 1, 12, stat, "20250305", flag);
  EXPECT_EQ(flag, 0);  // 5 March lies within the run that counts from 2 March
  MonthlyHeadcount(E, 'F', m, Span("20250101", "00000000"), 1, 12, plain, "20250201", flag);
  EXPECT_EQ(flag, 1);
  EXPECT_DOUBLE_EQ(stat[1], 1.00);
  EXPECT_DOUBLE_EQ(stat[2], 1.00);
  EXPECT_DOUBLE_EQ(stat[3], RoundDecimals(12.0 / 31, 2));
  EXPECT_DOUBLE_EQ(plain[2], RoundDecimals(1.0 / 28, 2));
  EXPECT_DOUBLE_EQ(plain[3], RoundDecimals(11.0 / 31, 2));
  EXPECT_DOUBLE_EQ(plain[4], 1.00);
  // A span that starts in mid-month counts its days only.
  std::array<double, 13> late{};
  MonthlyHeadcount(E, 'F', m, Span("20250616", "00000000"), 6, 6, late, "20250101", flag);
  EXPECT_DOUBLE_EQ(late[6], 0.5);
  EXPECT_EQ(late[5], 0);
}

TEST_F(PeriodBases2025Test, UncoveredDaysOfTheYear) {
  AddAbsence("51", "20250110", "20250112");
  Payroll::YearDayMap map;
  UncoveredDaysMap(E, {"00000000007;20250101;20250131", "00000000008;20241201;20250105"}, map);
  EXPECT_EQ(map[1], 0);
  EXPECT_EQ(map[10], 1);  // on a 51 absence within the line's range
  EXPECT_EQ(map[13], 0);
  EXPECT_EQ(map[32], 1);  // 1 February: no line covers it
  EXPECT_EQ(map[365], 1);
}

// Half the month's minimum earned at 20 hours a week: the counted days are
// halved (upwards), the full-value absence days kept.
TEST_F(PeriodBases2025Test, ServiceDaysOfAPartTimeEmployeeAtHalfTheMinimum) {
  E.WageParams.Monthly[kParMinimumWage].fill(300000);
  TEmployeeRec m = Record("11", "20240101", "00000000");
  PutDouble(m.data(), 71, 20);
  // One card of March 2025 made in March, with half the month's minimum.
  TPayCardRec card;
  card.Fill(' ');
  PutText(card.data(), TField{0, 11}, "00000000007");
  PutText(card.data(), TField{41, 4}, "0001");
  PutText(card.data(), TField{50, 4}, "2503");
  PutText(card.data(), TField{58, 4}, "2503");
  PutDouble(card.data(), 497, 150000);
  PutDouble(card.data(), TBaseTraits::CardFurtherEarningsAt, 0);
  PutDouble(card.data(), TBaseTraits::CardWeeklyHoursAt, 20);
  PutInt16(card.data(), 530, 0);
  Store(E.PayCardFile, card, {{&E.PayCardIndex, {TField{0, 11}, TField{50, 4}, TField{41, 4}, TField{45, 2}}}});
  AddAbsence("11", "20250305", "20250306");  // full-value days
  AddAbsence("02", "20250310", "20250310");  // a code below 10 counts nowhere
  // March: 29 counted days and 2 full-value absence days; 2 + ceil(29 x 0.5).
  EXPECT_EQ(ServiceDaysOfMonth(E, "20250315", "2503", false, m), 2 + 15);
  // A company member is left out.
  EXPECT_EQ(ServiceDaysOfMonth(E, "20250315", "2503", false, Record("21", "20240101", "00000000")), 0);
  std::int16_t full = 0;
  // One card's earnings in a whole year: reduced.
  const std::int16_t reduced = ProportionalServiceDays(E, "2025", m, full);
  EXPECT_EQ(full, 365);
  EXPECT_GT(reduced, 2);
  EXPECT_LT(reduced, 365);
}

}  // namespace
