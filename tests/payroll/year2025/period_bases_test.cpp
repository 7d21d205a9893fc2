// The 2025 allowance bases prorated by hours and the cooperative members'
// health-service contribution over a small firm folder.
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
    E.WageParams.Year = "2025";
    E.FirmData.Set("berido", "2501");
    E.WageParams.Monthly[kParMinimumWage].fill(290800);
    E.WageParams.Monthly[24].fill(11800);
    E.WageParams.Yearly[24] = 11800;
  }
  void TearDown() override {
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

}  // namespace
