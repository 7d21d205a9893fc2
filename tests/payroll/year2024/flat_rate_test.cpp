/*
 * Checks the flat-rate rules from the firm's settings through the employment spans to the file of
 * monthly amounts. The settings decide which months and dates the regime covers, and the spans are
 * joined from the employee master and the period records. The fixture's helpers write records and
 * their keys straight into the edition's files, so the employee files must be open before anything
 * is stored. The flat-rate files are opened after that, since opening them fills the lists of
 * periods from the stored records.
 */
#include "payroll/year2024/flat_rate.h"

#include "fixture.h"
#include "payroll/year2024/data_files.h"
#include "records_helper.h"

namespace {

using namespace Year2024;
using namespace Year2024Helpers;

class FlatRate2024Test : public Year2024Test {
 protected:
  // Sets the present regime, the month from which it applies and the regime before it. Month "00"
  // stands for no change within the year.
  void Regime(std::string_view now, std::string_view from, std::string_view before) {
    ed->FirmData.Set("adoforma", now);
    ed->FirmData.Set("adoformtol", from);
    ed->FirmData.Set("eadoforma", before);
  }
  // Gives the months as "first..last". A first month after the last, such as "5..3", means that
  // the period has no month under the regime.
  std::string Quarter(std::string_view period) {
    std::int16_t first = 0, last = 0;
    AtalQuarterMonths(*ed, period, first, last);
    return std::to_string(first) + ".." + std::to_string(last);
  }
  // Returns "none" when the rule reports no range; the two dates are not looked at then.
  std::string Range() {
    std::string from, to;
    return AtalDateRange(*ed, from, to) ? from + "-" + to : "none";
  }
  void StoreEmployee(const TEmployeeRec& r) {
    StoreKeyed(ed->Files.EmployeeFile, ed->Files.EmployeeIndex, r.data(), {Emp::Id});
  }
  // The record is stored first because the index entry needs its number. The key is period type,
  // employee, relationship number and entry date, joined in that order; a key built otherwise
  // would not be found by the rules that search this index.
  void StorePeriod(const TEmployeeRec& r) {
    std::int32_t rn = 0;
    StoreNewRecord(ed->Files.PeriodFile, rn, r.data());
    std::string key = std::string(RawText(r.data(), Emp::PeriodType)) + std::string(RawText(r.data(), Emp::Id)) +
                      std::string(RawText(r.data(), Emp::RelationshipNo)) + std::string(RawText(r.data(), Emp::EntryDate));
    InsertKey(ed->Files.PeriodIndex, rn, key);
  }
};

TEST_F(FlatRate2024Test, QuarterMonthsAndDateRange) {
  Regime("ATAL", "05", "KIVA");
  // The quarter of May starts in April, but the regime starts in May, so only month 5 remains. For
  // November the quarter is cut at the period itself, giving 10..11.
  EXPECT_EQ(Quarter("2405"), "5..5");
  EXPECT_EQ(Quarter("2406"), "5..6");
  EXPECT_EQ(Quarter("2403"), "5..3");
  EXPECT_EQ(Quarter("2411"), "10..11");
  EXPECT_EQ(Range(), "20240501-20241231");
  // A start of activity later than the change of regime moves the first day of the range.
  ed->FirmData.Set("tevkezd", "20240715");
  EXPECT_EQ(Range(), "20240715-20241231");
  ed->FirmData.Set("tevkezd", "");
  // The other way round: the regime ended with April. May still gets 4..4, while the quarter of
  // August starts in July, after the end, and is empty.
  Regime("KIVA", "05", "ATAL");
  EXPECT_EQ(Quarter("2405"), "4..4");
  EXPECT_EQ(Quarter("2408"), "7..4");
  EXPECT_EQ(Range(), "20240101-20240430");
  // A change in January leaves no month of the year to the earlier regime.
  Regime("KIVA", "01", "ATAL");
  EXPECT_EQ(Range(), "none");
  Regime("KIVA", "00", "ATAL");
  EXPECT_EQ(Range(), "none");
  Regime("KIVA", "00", "TAO");
  EXPECT_EQ(Range(), "none");
}

TEST_F(FlatRate2024Test, ClosingMonthsOfAnActivityInsideTheYear) {
  ed->FirmData.Set("tevkezd", "20240215");
  ed->FirmData.Set("tevbef", "20240820");
  // The activity runs from 15 February to 20 August. March and June close their quarters as usual,
  // and August closes the last one in place of September.
  for (int m : {3, 6, 8}) EXPECT_TRUE(IsQuarterClosingMonth(*ed, m)) << m;
  for (int m : {0, 1, 2, 9, 12, 13}) EXPECT_FALSE(IsQuarterClosingMonth(*ed, m)) << m;
  EXPECT_EQ(NextClosingMonth(*ed, 7), 8);
  // Nothing closes after August here, so the search falls back to 12, although December itself is
  // not a closing month for this firm.
  EXPECT_EQ(NextClosingMonth(*ed, 9), 12);
  EXPECT_EQ(NextClosingMonthOfPeriod(*ed, "2404"), 6);
  EXPECT_TRUE(IsQuarterClosingPeriod(*ed, "2408"));
  ed->FirmData.Set("tevkezd", "20250101");
  EXPECT_FALSE(IsQuarterClosingMonth(*ed, 12));
  ed->FirmData.Set("tevkezd", "20200101");
  ed->FirmData.Set("tevbef", "20231231");
  EXPECT_FALSE(IsQuarterClosingMonth(*ed, 12));
  // An end date of zeros counts as no end, so December closes again.
  ed->FirmData.Set("tevbef", "00000000");
  EXPECT_TRUE(IsQuarterClosingMonth(*ed, 12));
}

TEST_F(FlatRate2024Test, SpansChainDayAfterDay) {
  Regime("ATAL", "00", "");
  OpenEmployeeFiles(*ed);
  const std::string id = "00000000007";
  TEmployeeRec master = MakeEmployee(id, "Egyéni Ede"_852, "31", "21 ", "20240101", "20240331");
  StoreEmployee(master);
  TEmployeeRec p = MakeEmployee(id, "Egyéni Ede"_852, "31", "21 ", "20240401", "20240630");
  PutText(p.data(), Emp::PeriodType, "01");
  PutText(p.data(), Emp::RelationshipNo, "0002");
  StorePeriod(p);
  std::string from, to;
  // The master ends on 31 March and the period record starts on 1 April, so the two are joined and
  // May gets the start date of the first.
  ASSERT_TRUE(SoleTraderPeriodOfMonth(*ed, master, "2405", from, to));
  EXPECT_EQ(from + "-" + to, "20240101-20240630");
  ASSERT_TRUE(FirstSoleTraderPeriod(*ed, id, from, to));
  EXPECT_EQ(from + "-" + to, "20240101-20240630");
  EXPECT_FALSE(FirstPensionerOwnerPeriod(*ed, id, from, to));

  // A second span from 2 April does not continue the first one.
  const std::string id2 = "00000000008";
  TEmployeeRec m2 = MakeEmployee(id2, "Egyéni Edit"_852, "31", "21 ", "20240101", "20240331");
  StoreEmployee(m2);
  TEmployeeRec p2 = MakeEmployee(id2, "Egyéni Edit"_852, "31", "21 ", "20240402", "20240630");
  PutText(p2.data(), Emp::PeriodType, "01");
  StorePeriod(p2);
  ASSERT_TRUE(SoleTraderPeriodOfMonth(*ed, m2, "2405", from, to));
  EXPECT_EQ(from + "-" + to, "20240402-20240630");
  ASSERT_TRUE(SoleTraderPeriodOfMonth(*ed, m2, "2403", from, to));
  EXPECT_EQ(from + "-" + to, "20240101-20240331");
  // The gap on 1 April ends the chain, so the first period stops at 31 March.
  ASSERT_TRUE(FirstSoleTraderPeriod(*ed, id2, from, to));
  EXPECT_EQ(from + "-" + to, "20240101-20240331");

  EXPECT_TRUE(IsAtalSoleTraderMonth(*ed, master, "2403"));
  EXPECT_FALSE(IsAtalSoleTraderMonth(*ed, master, "2404"));  // the master's own span ended in March
  // The quarter must meet the record's own employment: April to June.
  EXPECT_TRUE(IsAtalQuarterEndForSoleTrader(*ed, p, "2406"));
  EXPECT_FALSE(IsAtalQuarterEndForSoleTrader(*ed, p, "2405"));
  // The chained period reaches June, but this check goes by the dates of the record passed in, and
  // the master's own end in March.
  EXPECT_FALSE(IsAtalQuarterEndForSoleTrader(*ed, master, "2406"));
  EXPECT_TRUE(IsAtalQuarterEndForSoleTrader(*ed, master, "2403"));

  OpenFlatRateFiles(*ed);
  ASSERT_EQ(ed->SoleTraderPeriods.size(), 3u);  // the first master, then the two period records by entry date
  // An entry is the employee number and relationship number, then the first and the last day. The
  // spans are listed as stored: the two that follow each other without a gap are not joined here.
  EXPECT_EQ(ed->SoleTraderPeriods[0], id + "0001;20240101;20240331");
  EXPECT_EQ(ed->SoleTraderPeriods[1], id + "0002;20240401;20240630");
  EXPECT_EQ(ed->SoleTraderPeriods[2], id2 + "0001;20240402;20240630");
  EXPECT_TRUE(ed->PensionerOwnerPeriods.empty());
  CloseFlatRateFiles(*ed);
  CloseEmployeeFiles(*ed);
}

TEST_F(FlatRate2024Test, RecordsReadZeroWhenMissingAndAreWrittenByKey) {
  OpenFlatRateFiles(*ed);
  ASSERT_TRUE(ed->FlatRateFile.IsOpen());
  TFlatRateRec rec;
  // The key is 11 characters of employee number and 4 of relationship number. A missing record
  // comes back with both filled in from the key, so it can be written without further preparation.
  ReadFlatRateRecord(*ed, "000000000010002", rec);
  EXPECT_EQ(RawText(rec.data(), FlatRateLayout.Field("EmployeeId")), "00000000001");
  EXPECT_EQ(RawText(rec.data(), FlatRateLayout.Field("RelationshipNo")), "0002");
  for (int m = 1; m <= 12; ++m) EXPECT_EQ(GetDouble(rec.data(), FlatRateAmountOfs(m)), 0);
  PutDouble(rec.data(), FlatRateAmountOfs(3), 1500);
  WriteFlatRateRecord(*ed, rec);
  PutDouble(rec.data(), FlatRateAmountOfs(4), 700);
  WriteFlatRateRecord(*ed, rec);  // the same key: overwritten
  EXPECT_EQ(CountUsedRecords(ed->FlatRateFile), 1);
  TFlatRateRec back;
  ReadFlatRateRecord(*ed, "000000000010002", back);
  EXPECT_EQ(GetDouble(back.data(), FlatRateAmountOfs(3)), 1500);
  EXPECT_EQ(GetDouble(back.data(), FlatRateAmountOfs(4)), 700);
  CloseFlatRateFiles(*ed);
}

TEST_F(FlatRate2024Test, AFileThatDoesNotOpenIsNeverCreatedEmpty) {
  // atal2024.dat is there but cannot be opened as a file: nothing is made over it.
  std::filesystem::create_directories(firm_ + "/atal2024.dat");
  WriteFile(firm_ + "/atal2024.dat/keep", "data");
  const auto before = Snapshot(firm_);
  // The failed open may end in the engine's stop, which the fixture turns into an exception.
  // Either outcome is accepted, because the test is about what is left on disk.
  try {
    OpenFlatRateFiles(*ed);
  } catch (const EngineStop&) {
  }
  EXPECT_FALSE(ed->FlatRateFile.IsOpen());
  EXPECT_FALSE(std::filesystem::exists(firm_ + "/atal2024.idx"));
  // For the folder atal2024.dat the snapshot holds just its name and modification time, so the
  // file inside it is compared separately below.
  EXPECT_EQ(Snapshot(firm_), before);
  EXPECT_EQ(ReadFile(firm_ + "/atal2024.dat/keep"), "data");
}

TEST_F(FlatRate2024Test, ReadOnlyCreatesAndWritesNothing) {
  Regime("ATAL", "00", "");
  const auto before = Snapshot(firm_);
  ed->ReadOnly = true;
  OpenFlatRateFiles(*ed);
  EXPECT_FALSE(OpOk);
  EXPECT_EQ(LastIoResult, 5);
  EXPECT_FALSE(ed->FlatRateFile.IsOpen());
  TFlatRateRec rec;
  // The file is not open at this point; the read only prepares a record for the write that has to
  // be refused.
  ReadFlatRateRecord(*ed, "000000000010001", rec);
  WriteFlatRateRecord(*ed, rec);
  EXPECT_FALSE(OpOk);
  EXPECT_EQ(LastIoResult, 5);
  // The comparison covers contents and modification times, so rewriting a file with the same bytes
  // would fail too.
  EXPECT_EQ(Snapshot(firm_), before);
}

}  // namespace
