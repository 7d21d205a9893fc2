/*
 * Checks the 2024 rules that decide which rate or amount applies: tax regime months, percentages,
 * training factors and amounts, and liability by relationship code. Most inputs are set straight
 * into the edition's firm data, parameters and schedules, and the rules are then asked for a
 * period written as year and month, such as "2405". The training and card tests also write records
 * to files in the test folder, which must be open while the rules read them. The expected values
 * lie on both sides of each rule's limits, such as August and September.
 */
#include "payroll/year2024/rate_rules.h"

#include "fixture.h"
#include "payroll/year2024/data_files.h"
#include "records_helper.h"

namespace {

using namespace Year2024;
using namespace Year2024Helpers;

class RateRules2024Test : public Year2024Test {
 protected:
  // Sets the present regime, the month it starts in and the regime before it. The rules read all
  // three, so each call replaces the whole case and leaves nothing of the last one.
  void Regime(std::string_view now, std::string_view from, std::string_view before) {
    ed->FirmData.Set("adoforma", now);
    ed->FirmData.Set("adoformtol", from);
    ed->FirmData.Set("eadoforma", before);
  }
};

TEST_F(RateRules2024Test, RegimeMonths) {
  std::string first, last;
  Regime("ATAL", "00", "");
  ASSERT_TRUE(AtalMonthRange(*ed, first, last));
  // The start month "00" means no change during the year, so the present regime covers January to
  // December.
  EXPECT_EQ(first + last, "24012412");
  Regime("KIVA", "01", "ATAL");
  EXPECT_FALSE(AtalMonthRange(*ed, first, last));  // ATAL only before January: none
  Regime("KIVA", "05", "ATAL");
  ASSERT_TRUE(AtalMonthRange(*ed, first, last));
  // KIVA starts in May, so the earlier regime runs from January to April, the month before the
  // change.
  EXPECT_EQ(first + last, "24012404");
  EXPECT_TRUE(IsAtalPeriod(*ed, "2404"));
  EXPECT_FALSE(IsAtalPeriod(*ed, "2405"));
  Regime("TAO", "07", "KIVA");
  EXPECT_TRUE(IsKivaPeriod(*ed, "2406"));
  EXPECT_FALSE(IsKivaPeriod(*ed, "2407"));
  EXPECT_FALSE(AtalMonthRange(*ed, first, last));
}

TEST_F(RateRules2024Test, PercentsAndRateDifference) {
  EXPECT_EQ(PercentOf(0, 13), 0);
  EXPECT_EQ(PercentOf(1000, 0), 0);
  EXPECT_EQ(PercentOf(1005, 13), 131);    // 130.65
  EXPECT_EQ(PercentOf(-1005, 13), -131);  // half away from zero
  EXPECT_EQ(PercentOf(50, 1), 1);         // 0.5
  SetParam(*ed, par_szochosza, 13);
  SetParam(*ed, 84, 10);
  // The difference of the two rates is taken first: 13 - 10 = 3 percent, and 3 percent of 1000 is
  // 30.
  EXPECT_EQ(SzochoRateDifference(*ed, 84, 1000, "2405"), 30);
}

TEST_F(RateRules2024Test, TrainingFactorsByCategoryCourseAndPeriod) {
  // years is the length of the course and year the year reached in it. For category 2 with 'N',
  // year 1 of 2 gives 1.2 and year 3 of 3 gives 0.8. Year 3 of a two-year course gives 0, as does
  // a five-year course, but a one-year course gives 1.0 even with year 4.
  struct Case {
    char category, flag;
    int years, year;
    const char* period;
    double factor;
  } cases[] = {
      {'1', 'N', 0, 0, "2405", 1.0}, {'3', 'N', 0, 0, "2405", 1.0}, {'5', 'N', 0, 0, "2405", 0.7},
      {'6', 'N', 1, 1, "2405", 0},   {'4', 'N', 2, 1, "2307", 0.5},  // the base before 2308, taken from 2307
      {'4', 'N', 2, 1, "2306", 0.6}, {'2', 'I', 3, 1, "2405", 1.0},  {'2', 'N', 2, 3, "2405", 0},
      {'2', 'N', 2, 1, "2405", 1.2}, {'2', 'N', 3, 3, "2405", 0.8},  {'2', 'N', 4, 2, "2405", 1.0},
      {'2', 'N', 1, 4, "2405", 1.0}, {'2', 'N', 5, 1, "2405", 0},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(TrainingCategoryFactor(c.category, c.flag, static_cast<std::int16_t>(c.years),
                                            static_cast<std::int16_t>(c.year), c.period),
                     c.factor)
        << c.category << c.flag << c.years << c.year << c.period;
  EXPECT_EQ(TrainingLookupCode('2', "1234"), "0000");
  EXPECT_EQ(ValueFromSeptember("2408", 3, 5), 3);
  EXPECT_EQ(ValueFromSeptember("2409", 3, 5), 5);
  // A September value of 0 counts as not given, so the earlier value stays in force.
  EXPECT_EQ(ValueFromSeptember("2412", 3, 0), 3);
}

TEST_F(RateRules2024Test, TrainingAmountsFromTheFactorFile) {
  // szakszor record "2" + "0000" + "0007": 1.5 until August, 2 from September.
  {
    // The inner block writes and closes the file before OpenTrainingFactorFile opens it for the
    // rules.
    TDataFile data;
    TIndexFile index;
    CreateDataFile(data, "szakszor.dat", TrainingFactorRecLen);
    CreateIndexFile(index, "szakszor.idx", 12, 0);
    std::string rec(TrainingFactorRecLen, ' ');
    // The key is 12 bytes long but only nine are filled: category, four-digit code and four-digit
    // code. The other three stay blank and belong to the key.
    rec.replace(0, 9, "200000007");
    rec.back() = 0;
    double f1 = 1.5, f2 = 2.0;
    // The two factors lie side by side as raw doubles, the one until August at offset 92 and the
    // one from September at 100.
    std::memcpy(rec.data() + 92, &f1, 8);
    std::memcpy(rec.data() + 100, &f2, 8);
    StoreKeyed(data, index, reinterpret_cast<const unsigned char*>(rec.data()), {TField{0, 12}});
    CloseIndexFile(index);
    CloseDataFile(data);
  }
  OpenTrainingFactorFile(*ed);
  SetParam(*ed, par_szkonktg, 10000);
  SetParam(*ed, par_szkalapnorma, 3000);
  ed->YearWorkingDays = 250;
  EXPECT_DOUBLE_EQ(TrainingFactor(*ed, '4', "0000", "0007", "2405"), 1.5);  // '4' looked up as '2'
  EXPECT_DOUBLE_EQ(TrainingFactor(*ed, '2', "0000", "0007", "2409"), 2.0);
  EXPECT_DOUBLE_EQ(TrainingFactor(*ed, '2', "0000", "0008", "2409"), 0);  // no record
  // Category 5 gives 1 although the file has no record for it, while category 2 above gives 0 for
  // the same codes.
  EXPECT_DOUBLE_EQ(TrainingFactor(*ed, '5', "0000", "0008", "2409"), 1);
  // Category 2, two-year course, first year: 1.5 x 1.2 x 10000.
  EXPECT_DOUBLE_EQ(MonthlyTrainingAmount(*ed, '2', 'N', "9999", "0007", 2, 1, "2405"), 18000);
  // The monthly 18000 is spread over the year's 250 working days, which gives 72.
  EXPECT_DOUBLE_EQ(DailyTrainingAmount(*ed, '2', 'N', "9999", "0007", 2, 1, "2405"), 72);
  // hourly8 = round(18000 / 250 / 8) = 9; weekly 20 hours: 4 hours a day, daily8 = 36.
  EXPECT_DOUBLE_EQ(TrainingAmountForTime(*ed, 2, 0, 3, 0, 20, '2', 'N', "", "0007", 2, 1, "2405"), 2 * 36 + 27);
  // With no working days in the year there is nothing to divide by, and both the daily and the
  // time-based amounts must come out as 0.
  ed->YearWorkingDays = 0;
  EXPECT_DOUBLE_EQ(DailyTrainingAmount(*ed, '2', 'N', "", "0007", 2, 1, "2405"), 0);
  EXPECT_DOUBLE_EQ(TrainingAmountForTime(*ed, 2, 0, 3, 0, 20, '2', 'N', "", "0007", 2, 1, "2405"), 0);
  CloseTrainingFactorFile(*ed);
}

TEST_F(RateRules2024Test, PlainTrainingFactorNeedsCategoryPeriodAndSchedule) {
  EXPECT_FALSE(UsesPlainTrainingFactor(*ed, '4', 'N', "1", "2307"));
  EXPECT_TRUE(UsesPlainTrainingFactor(*ed, '4', 'N', "1", "2308"));
  // With the flag 'I' the schedule isn't needed; with 'N' the next check fails until schedule 1 is
  // filled in.
  EXPECT_TRUE(UsesPlainTrainingFactor(*ed, '2', 'I', "1", "2401"));
  EXPECT_FALSE(UsesPlainTrainingFactor(*ed, '2', 'N', "1", "2401"));  // schedule 1 not loaded
  ed->WorkSchedules[1].Bytes[0] = '1';
  // Byte 0 carries the schedule's own code and byte 27 the 'I' that lets category 2 through
  // without the flag.
  ed->WorkSchedules[1].Bytes[27] = 'I';
  EXPECT_TRUE(UsesPlainTrainingFactor(*ed, '2', 'N', "1", "2401"));
  EXPECT_FALSE(UsesPlainTrainingFactor(*ed, '1', 'I', "1", "2401"));
}

TEST_F(RateRules2024Test, CardsOfAPeriodCompareTheFirstCharacterOfTheRelationshipCode) {
  OpenPayCardFiles(*ed);
  const std::string id = "00000000001";
  // The index key has neither the quality code nor the reversal flag, so this card, the "21 "
  // quality card and the reversal share one key. The index must take duplicates, and the summing
  // must check the quality on the record itself.
  StoreCard(*ed, MakeCard(id, "0001", "2405", "11", "20 ", 'N', {{"101", 0, 0, 1000}}));
  StoreCard(*ed, MakeCard(id, "0001", "2405", "12", "20 ", 'N', {{"101", 0, 0, 500}}));   // same kind digit
  StoreCard(*ed, MakeCard(id, "0001", "2405", "21", "20 ", 'N', {{"101", 0, 0, 70}}));    // another kind
  StoreCard(*ed, MakeCard(id, "0002", "2405", "11", "20 ", 'N', {{"101", 0, 0, 80}}));    // another relationship
  StoreCard(*ed, MakeCard(id, "0001", "2404", "11", "20 ", 'N', {{"101", 0, 0, 90}}));    // another period
  StoreCard(*ed, MakeCard(id, "0001", "2405", "11", "21 ", 'N', {{"101", 0, 0, 60}}));    // another quality
  StoreCard(*ed, MakeCard(id, "0001", "2405", "11", "20 ", 'I', {{"101", 0, 0, 200}}));   // a reversal
  const TEmployeeRec emp = MakeEmployee(id, "Kiss Anna", "11", "20 ", "20200101");
  TPayCardRec sum{};
  ASSERT_TRUE(SumEmployeeCardsOfPeriod(*ed, emp, 2, "2405", sum));
  // Only three cards count: 1000, 500 from the other code with the same first digit, and the
  // reversal, which is subtracted. The result is 1300.
  EXPECT_DOUBLE_EQ(SumCardItemsOfCode("101", sum), 1000 + 500 - 200);
  EXPECT_FALSE(SumEmployeeCardsOfPeriod(*ed, emp, 2, "2406", sum));
  ClosePayCardFiles(*ed);
}

TEST_F(RateRules2024Test, PreviousYearFolderAndNameFilter) {
  const std::string inst = root_ + "/MRV24";
  std::filesystem::create_directories(inst + "/ceg1");
  std::filesystem::current_path(inst + "/ceg1");
  // The name is worked out from the current folder: the year in "MRV24" goes down by one and the
  // firm's folder is kept. The test does not create the MRV23 folder.
  EXPECT_EQ(PreviousYearFirmFolder(), root_ + "/MRV23/ceg1");
  // Letters, accented ones included, and digits stay; the hyphen, blanks, comma and full stop go.
  EXPECT_EQ(KeepNameCharacters("Kiss-Nagy Éva, 2."_852), std::string("KissNagyÉva2"_852));
  EXPECT_EQ(KeepNameCharacters("Őz ű"_852), std::string("Őzű"_852));
}

}  // namespace

namespace {

using namespace Year2024;

TEST_F(RateRules2024Test, SzochoLiabilityByCodeRegimeAndPeriod) {
  Regime("TAO", "00", "");
  EXPECT_TRUE(IsSzochoLiableRelation(*ed, "11", "20 ", "2401"));
  EXPECT_FALSE(IsSzochoLiableRelation(*ed, "11", "46 ", "2401"));
  EXPECT_FALSE(IsSzochoLiableRelation(*ed, "11", "120", "2401"));
  EXPECT_FALSE(IsSzochoLiableRelation(*ed, "13", "20 ", "2401"));
  EXPECT_FALSE(IsSzochoLiableRelation(*ed, "23", "20 ", "2401"));
  EXPECT_TRUE(IsSzochoLiableRelation(*ed, "21", "20 ", "2401"));
  // Under KATA the codes 21 and 31 drop out while 11 stays liable; under KIVA even 11 is not.
  Regime("KATA", "00", "");
  EXPECT_FALSE(IsSzochoLiableRelation(*ed, "21", "20 ", "2401"));
  EXPECT_FALSE(IsSzochoLiableRelation(*ed, "31", "20 ", "2401"));
  EXPECT_TRUE(IsSzochoLiableRelation(*ed, "11", "20 ", "2401"));
  Regime("KIVA", "00", "");
  EXPECT_FALSE(IsSzochoLiableRelation(*ed, "11", "20 ", "2401"));
}

}  // namespace
