// The training allowance over a training-factor file made here.
#include <gtest/gtest.h>

#include "payroll/year2025/training.h"
#include "payroll/year2025/yearfiles.h"
#include "payroll_fixture.h"

namespace {

using namespace Year2025;

// Supplies two factor records and round norms: 2 520 000 a year over 252 working days is exactly
// 10 000 a day, so any rounding seen in a test comes from the hourly steps.
class TrainingTest : public FirmFolderTest {
 protected:
  void SetUp() override {
    FirmFolderTest::SetUp();
    OpenTrainingFactorFile(E);
    ASSERT_TRUE(OpOk);
    // The key is the category digit, the four-digit code and the seven-digit code joined: '3',
    // "0000" and "1234567".
    AddFactor("300001234567", 1, 0);
    AddFactor("200001234567", 0.5, 2);
    E.WageParams.Year = "2025";
    E.FirmData.Set("berido", "2501");
    E.WageParams.Monthly[78].fill(2520000);  // par_szkalapnorma
    E.WageParams.Monthly[79].fill(1000000);  // par_szkonktg
    E.WorkingDaysCount = 252;
  }
  void AddFactor(std::string_view key, double janAug, double fromSep) {
    TTrainingFactorRec r;
    r.Fill(' ');
    r.SetText(TrainingFactorLayout.Field("key"), key);
    PutDouble(r.data(), TrainingFactorLayout.Field("factorJanAug").Ofs, janAug);
    PutDouble(r.data(), TrainingFactorLayout.Field("factorFromSep").Ofs, fromSep);
    r.data()[149] = 0;
    Store(E.TrainingFactorFile, r, {{&E.TrainingFactorIndex, {TrainingFactorLayout.Field("key")}}});
  }
};

TEST_F(TrainingTest, FactorsFromTheFile) {
  EXPECT_EQ(TrainingFactor(E, '3', "0000", "1234567", "2503"), 1);
  EXPECT_EQ(TrainingFactor(E, '3', "0000", "1234567", "2510"), 1);  // September factor 0: kept
  EXPECT_EQ(TrainingFactor(E, '4', "0000", "1234567", "2508"), 0.5);  // looked up as '2'
  EXPECT_EQ(TrainingFactor(E, '2', "0000", "1234567", "2509"), 2);
  EXPECT_EQ(TrainingFactor(E, '2', "0000", "7654321", "2509"), 0);  // no record
  // Category 5 needs no record: the factor is 1 even with empty codes.
  EXPECT_EQ(TrainingFactor(E, '5', "", "", "2509"), 1);
}

TEST_F(TrainingTest, MonthlyAmountUnderTheTwoNorms) {
  EXPECT_EQ(YearlyTrainingAllowance(E, '3', 'N', "", "1234567", 1, 1, "2503"), 2520000);
  EXPECT_EQ(DailyTrainingAllowance(E, '3', 'N', "", "1234567", 1, 1, "2503"), 10000);
  // 20 days x 10 000.
  EXPECT_EQ(MonthlyTrainingAllowance(E, 20, 0, 0, 0, 0, '3', 'N', "", "1234567", 1, 1, "2503"), 200000);
  // hourly7 = 1429, and a day under the 7-hour norm is still worth the 8 daily
  // hours: 2 days and 3 hours.
  EXPECT_EQ(MonthlyTrainingAllowance(E, 0, 2, 0, 3, 0, '3', 'N', "", "1234567", 1, 1, "2503"),
            2 * 1429 * 8 + 3 * 1429);
  // Category 2 without the flag: the daily hours follow the weekly hours.
  // yearly = 0.5 x 1.2 x 1 000 000 = 600 000; hourly8 = 298, daily8 = 298 x 6 = 1788.
  EXPECT_EQ(MonthlyTrainingAllowance(E, 10, 0, 0, 0, 30, '2', 'N', "", "1234567", 2, 1, "2503"), 17880);
  // The same call with 3 instead of 1 before the period yields nothing.
  EXPECT_EQ(MonthlyTrainingAllowance(E, 10, 0, 0, 0, 30, '2', 'N', "", "1234567", 2, 3, "2503"), 0);
  // Without working days the amounts are 0; the division by them must not take place.
  E.WorkingDaysCount = 0;
  EXPECT_EQ(MonthlyTrainingAllowance(E, 20, 0, 0, 0, 0, '3', 'N', "", "1234567", 1, 1, "2503"), 0);
  EXPECT_EQ(DailyTrainingAllowance(E, '3', 'N', "", "1234567", 1, 1, "2503"), 0);
}

TEST_F(TrainingTest, RateExemption) {
  // The exemption of category 4 starts with August 2023: 2307 is still outside, 2308 is in.
  EXPECT_FALSE(TrainingRateExempt(E, '4', 'N', '1', "2307"));
  EXPECT_TRUE(TrainingRateExempt(E, '4', 'N', '1', "2308"));
  EXPECT_TRUE(TrainingRateExempt(E, '2', 'I', '1', "2501"));
  EXPECT_FALSE(TrainingRateExempt(E, '2', 'N', '1', "2501"));  // no work schedule
  // Schedule '1' lives at index 1 and counts as present once its first byte holds its own number;
  // the 'I' at byte 27 then grants the exemption that the flag 'N' did not.
  E.WorkSchedules[1].Fill(' ');
  E.WorkSchedules[1].data()[0] = '1';
  E.WorkSchedules[1].data()[27] = 'I';
  EXPECT_TRUE(TrainingRateExempt(E, '2', 'N', '1', "2501"));
  // Category 3 is not exempt, even with the flag and the schedule both set.
  EXPECT_FALSE(TrainingRateExempt(E, '3', 'I', '1', "2501"));
}

}  // namespace
