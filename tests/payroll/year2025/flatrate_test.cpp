/*
 * Checks the flat-rate data: the two owner lists, the keyed month records in atal2025.dat, and the
 * date rules that decide which months are reported. Tests store master and period records together
 * with their index entries, then call functions that find them through those indexes. The regime
 * in adoforma runs from month adoformtol, with 00 for the whole year, and eadoforma is the regime
 * before it; these are combined with tevkezd, tevbef and a record's entry and leaving dates.
 */
#include "payroll/year2025/flatrate.h"

#include <gtest/gtest.h>

#include "payroll/year2025/yearfiles.h"
#include "payroll_fixture.h"

namespace {

using namespace Year2025;

constexpr TField kId = EmployeeLayout.Field("id");
constexpr TField kName = EmployeeLayout.Field("name");
constexpr TField kType = EmployeeLayout.Field("periodType");
constexpr TField kRelNo = EmployeeLayout.Field("relNo");
constexpr TField kEntry = EmployeeLayout.Field("entryDate");

class FlatRateTest : public FirmFolderTest {
 protected:
  void SetUp() override {
    FirmFolderTest::SetUp();
    E.FirmData.Fill(' ');
    E.FirmData.Set("adoforma", "ATAL");
    E.FirmData.Set("adoformtol", "00");
    E.FirmData.Set("tevkezd", "20100101");
    E.FirmData.Set("tevbef", "00000000");
    OpenEmployeeFiles(E);
    ASSERT_TRUE(OpOk);
  }
  void TearDown() override {
    CloseEmployeeFiles(E);
    CloseFlatRateFile(E);
    FirmFolderTest::TearDown();
  }
  TEmployeeRec Rec(const std::string& id, const std::string& rel, const std::string& entry,
                   const std::string& leaving, const std::string& type, const std::string& relNo = "0001") {
    TEmployeeRec r;
    r.Fill(' ');
    r.Set("id", id);
    r.Set("name", "NAGY " + id);
    r.Set("relCode", rel);
    r.Set("entryDate", entry);
    r.Set("leavingDate", leaving);
    r.Set("periodType", type);
    r.Set("relNo", relNo);
    return r;
  }
  void Master(const TEmployeeRec& r) {
    Store(E.EmployeeFile, r, {{&E.EmployeeIndex, {kId}}, {&E.EmployeeNameIndex, {kName}}});
  }
  // relNo comes before the entry date in the period key, so records of one employee are read by
  // relNo: 0002 before 0003 whatever their dates.
  void Period(const TEmployeeRec& r) {
    Store(E.PeriodFile, r, {{&E.PeriodIndex, {kType, kId, kRelNo, kEntry}}, {&E.PeriodNameIndex, {kName, kEntry}}});
  }
};

TEST_F(FlatRateTest, OwnerListsByTestAndEntryDate) {
  Master(Rec("11111111111", "31", "20240101", "00000000", "00"));
  Master(Rec("22222222222", "31", "20230101", "00000000", "00"));  // a second list-A master: not listed
  Master(Rec("33333333333", "33", "20220101", "00000000", "00"));  // list B
  Period(Rec("11111111111", "31", "20250501", "00000000", "01", "0002"));
  Period(Rec("11111111111", "31", "20250201", "20250430", "01", "0003"));
  Period(Rec("11111111111", "31", "20250101", "00000000", "02", "0004"));  // type 02: not listed
  OpenFlatRateData(E);
  ASSERT_TRUE(OpOk);
  ASSERT_EQ(E.FlatRateListA->Count(), 3);
  EXPECT_EQ(E.FlatRateListA->Get(0), "111111111110001;20240101;00000000");
  // 11 + 4 + 1 + 8 + 1 + 8: id, relNo and the two dates, with a semicolon before each date.
  EXPECT_EQ(E.FlatRateListA->Get(0).size(), 33u);
  EXPECT_EQ(E.FlatRateListA->Get(1), "111111111110003;20250201;20250430");  // read after May, listed first
  EXPECT_EQ(E.FlatRateListA->Get(2), "111111111110002;20250501;00000000");
  ASSERT_EQ(E.FlatRateListB->Count(), 1);
  EXPECT_EQ(E.FlatRateListB->Get(0).substr(0, 11), "33333333333");
  CloseFlatRateFile(E);

  // Neither regime "ATAL": the pair opens, the lists stay empty.
  E.FirmData.Set("adoforma", "TAO");
  OpenFlatRateData(E);
  EXPECT_TRUE(OpOk);
  EXPECT_EQ(E.FlatRateListA->Count(), 0);
  EXPECT_EQ(E.FlatRateListB->Count(), 0);
}

TEST_F(FlatRateTest, RecordsAreWrittenAndReadByKey) {
  OpenFlatRateData(E);
  TFlatRateRec rec;
  // No such record exists yet, so the key is split into its 11 and 4 characters to start a new one
  // with zero amounts.
  ReadFlatRateRec(E, "123456789010007", rec);
  EXPECT_EQ(rec.Text(FlatRateLayout.Field("id")), "12345678901");
  EXPECT_EQ(rec.Text(FlatRateLayout.Field("relNo")), "0007");
  EXPECT_EQ(rec.Month(5), 0);
  rec.SetMonth(1, 1500.5);
  rec.SetMonth(12, 99);
  WriteFlatRateRec(E, rec);
  rec.SetMonth(12, 100);
  WriteFlatRateRec(E, rec);  // in place
  // One record after two writes: the second found the key and replaced the amounts, where a plain
  // append would leave two.
  EXPECT_EQ(CountUsedRecords(E.FlatRateFile), 1);
  TFlatRateRec back;
  TEmployeeRec emp = Rec("12345678901", "31", "20250101", "00000000", "00", "0007");
  ReadFlatRateRecOf(E, emp, back);
  EXPECT_EQ(back.Month(1), 1500.5);
  EXPECT_EQ(back.Month(12), 100);
}

TEST_F(FlatRateTest, ExistingDataIsNeverCreatedEmpty) {
  // A data file that cannot be opened (damaged: no header record) is left as
  // it is; only a missing pair is created.
  Put("atal2025.dat", "");
  // The file is present but empty, so opening stops with an exception rather than starting a new
  // pair over it.
  EXPECT_THROW(OpenFlatRateData(E), EngineStopped);
  EXPECT_EQ(Size("atal2025.dat"), 0u);
  EXPECT_FALSE(Exists("atal2025.idx"));
}

TEST_F(FlatRateTest, DataHeldExclusivelyElsewhereStaysAsItWas) {
  OpenFlatRateData(E);
  TFlatRateRec rec;
  ReadFlatRateRec(E, "123456789010001", rec);
  WriteFlatRateRec(E, rec);
  CloseFlatRateFile(E);
  const std::string before = Get("atal2025.dat");
  TDataFile other;
  {
    // The mode holds only inside these braces; OpenFlatRateData below opens in its usual mode and
    // meets the exclusive hold.
    TNextOpenModeScope exclusive(OpenModeExclusive, 0);
    OpenDataFile(other, Path("atal2025.dat"), 111);
  }
  ASSERT_TRUE(OpOk);
  EXPECT_THROW(OpenFlatRateData(E), EngineStopped);
  CloseDataFile(other);
  EXPECT_EQ(Get("atal2025.dat"), before);
}

TEST_F(FlatRateTest, QuarterStartAndDateRange) {
  std::int16_t first = 0, last = 0;
  E.FirmData.Set("adoformtol", "05");
  // The quarter of May starts in April, but the regime starts in month 05, so the first month is
  // 5; with 00 below it is 4.
  QuarterStartMonth(E, "2505", first, last);
  EXPECT_EQ(first, 5);
  EXPECT_EQ(last, 5);
  E.FirmData.Set("adoformtol", "00");
  QuarterStartMonth(E, "2505", first, last);
  EXPECT_EQ(first, 4);
  QuarterStartMonth(E, "2512", first, last);
  EXPECT_EQ(first, 10);

  // The start is the later of tevkezd and the first day of the regime: 20250210 against month 03
  // gives 20250301, while 20250415 stays. With the earlier regime the end is the last day of the
  // month before: 04 gives 20250331, 03 gives 20250228, and 00 leaves it no month, so the answer
  // is false although from has been filled.
  struct Case {
    const char *regime, *from, *earlier, *start;
    bool ok;
    const char *wantFrom, *wantTo;
  } cases[] = {
      {"ATAL", "03", "TAO ", "20250210", true, "20250301", "20251231"},
      {"ATAL", "03", "TAO ", "20250415", true, "20250415", "20251231"},
      {"ATAL", "00", "TAO ", "20100101", true, "20250101", "20251231"},
      // The earlier regime ends with the month before adoformtol.
      {"TAO ", "04", "ATAL", "20100101", true, "20250101", "20250331"},
      {"TAO ", "03", "ATAL", "20100101", true, "20250101", "20250228"},
      {"TAO ", "00", "ATAL", "20100101", false, "20250101", ""},
      {"TAO ", "04", "KATA", "20100101", false, "", ""},
  };
  for (const Case& c : cases) {
    E.FirmData.Set("adoforma", c.regime);
    E.FirmData.Set("adoformtol", c.from);
    E.FirmData.Set("eadoforma", c.earlier);
    E.FirmData.Set("tevkezd", c.start);
    std::string from, to;
    EXPECT_EQ(FlatRateDateRange(E, from, to), c.ok) << c.regime << c.from << c.earlier;
    EXPECT_EQ(from, c.wantFrom) << c.regime << c.from << c.earlier;
    EXPECT_EQ(to, c.wantTo) << c.regime << c.from << c.earlier;
  }
}

TEST_F(FlatRateTest, ContinuousRelationships) {
  const TEmployeeRec master = Rec("11111111111", "31", "20240101", "20250331", "00");
  Master(master);
  const TEmployeeRec period = Rec("11111111111", "31", "20250401", "00000000", "01", "0002");
  Period(period);
  std::string from, to;
  // 31 March and 1 April adjoin, so master and period form one chain, from the master's entry to
  // the period's open end.
  EXPECT_TRUE(ContinuousPeriodOf(E, master, "2506", from, to));
  EXPECT_EQ(from, "20240101");
  EXPECT_EQ(to, "00000000");
  // From a period record the master is found by the employee id.
  from.clear();
  EXPECT_TRUE(ContinuousPeriodOf(E, period, "2506", from, to));
  EXPECT_EQ(from, "20240101");
  EXPECT_EQ(to, "00000000");

  const TEmployeeRec other = Rec("22222222222", "31", "20240101", "20250331", "00");
  Master(other);
  Period(Rec("22222222222", "31", "20250501", "00000000", "01", "0002"));
  EXPECT_TRUE(ContinuousPeriodOf(E, other, "2506", from, to));
  EXPECT_EQ(from, "20250501");  // a gap: the later period starts a new chain
  // April lies in the gap, before the later period begins, so the chain that ended on 31 March is
  // still the answer.
  EXPECT_TRUE(ContinuousPeriodOf(E, other, "2504", from, to));
  EXPECT_EQ(from, "20240101");
  EXPECT_EQ(to, "20250331");
  EXPECT_TRUE(ContinuousSoleTraderPeriodById(E, "22222222222", from, to));
  EXPECT_EQ(from, "20240101");
  EXPECT_EQ(to, "20250331");  // the first chain is kept
  EXPECT_FALSE(ContinuousListBPeriodById(E, "22222222222", from, to));
  Master(Rec("33333333333", "33", "20250201", "00000000", "00"));
  EXPECT_TRUE(ContinuousListBPeriodById(E, "33333333333", from, to));
  EXPECT_EQ(from, "20250201");
}

TEST_F(FlatRateTest, ReportMonths) {
  E.FirmData.Set("tevbef", "20250520");
  // A firm ending on 20 May reports for March as usual and for May in place of June; nothing
  // follows.
  for (int m = 1; m <= 12; ++m) EXPECT_EQ(IsQuarterlyReportMonth(E, m), m == 3 || m == 5) << m;
  EXPECT_EQ(NextReportMonth(E, 4), 5);
  // With no report month left, and for 13 as well, the answer falls back to 12.
  EXPECT_EQ(NextReportMonth(E, 7), 12);
  EXPECT_EQ(NextReportMonth(E, 13), 12);
  EXPECT_FALSE(IsQuarterlyReportMonth(E, 0));
  E.FirmData.Set("tevbef", "00000000");
  // Starting in August, the firm has no report for the quarters that end in March and June;
  // September is the first.
  E.FirmData.Set("tevkezd", "20250801");
  EXPECT_FALSE(IsQuarterlyReportPeriod(E, "2503"));
  EXPECT_FALSE(IsQuarterlyReportPeriod(E, "2506"));
  EXPECT_TRUE(IsQuarterlyReportPeriod(E, "2509"));
  EXPECT_TRUE(IsQuarterlyReportPeriod(E, "2512"));
  EXPECT_EQ(NextReportMonthOfPeriod(E, "2501"), 9);
  // A start after 2025, or an end before it as below, leaves no month to report.
  E.FirmData.Set("tevkezd", "20260101");
  EXPECT_FALSE(IsQuarterlyReportMonth(E, 12));
  E.FirmData.Set("tevkezd", "20100101");
  E.FirmData.Set("tevbef", "20241231");
  EXPECT_FALSE(IsQuarterlyReportMonth(E, 3));
}

TEST_F(FlatRateTest, AtalReportMonthOfASoleTrader) {
  // Flat rate from April; the relationship ends on 20 August.
  E.FirmData.Set("adoformtol", "04");
  E.FirmData.Set("eadoforma", "TAO ");
  const TEmployeeRec rec = Rec("11111111111", "31", "20240101", "20250820", "00");
  Master(rec);
  struct Case {
    const char* period;
    bool report;
  } cases[] = {{"2503", false}, {"2504", false}, {"2506", true}, {"2507", false},
               {"2508", true},  {"2509", false}, {"2512", false}};
  // June closes a quarter and August is the month the relationship ends; March precedes the flat
  // rate, and from September nothing is left to report.
  for (const Case& c : cases) {
    EXPECT_EQ(IsAtalReportMonth(E, rec, c.period), c.report) << c.period;
    EXPECT_EQ(IsAtalReportMonthById(E, rec, c.period), c.report) << c.period;
  }
  // Not a flat-rate owner: never.
  const TEmployeeRec employee = Rec("44444444444", "11", "20240101", "00000000", "00");
  Master(employee);
  EXPECT_FALSE(IsAtalReportMonth(E, employee, "2506"));
  // An earlier regime "ATAL" up to March: March is reported, April is not.
  E.FirmData.Set("adoforma", "TAO ");
  E.FirmData.Set("eadoforma", "ATAL");
  const TEmployeeRec open = Rec("55555555555", "31", "20240101", "00000000", "00");
  Master(open);
  // The earlier regime has January to March, so its last month is reported; June closes a quarter
  // too, but the flat rate is over by then.
  EXPECT_TRUE(IsAtalReportMonth(E, open, "2503"));
  EXPECT_FALSE(IsAtalReportMonth(E, open, "2502"));
  EXPECT_FALSE(IsAtalReportMonth(E, open, "2506"));
}

}  // namespace
