/*
 * Drives the 2024 data file functions on real files in the fixture's firm folder. The tests write
 * raw records, open a group of files on ed, look records up through the indexes and close the
 * group again, and several then check what is left on disk. Read-only opening must change nothing,
 * while writable opening creates the code files and rebuilds a lost index from its data. A lookup
 * needs its group to be open.
 */
#include "fixture.h"

#include "payroll/year2024/data_files.h"
#include "payroll/year2024/pay_items.h"
#include "payroll/year2024/settings_files.h"
#include "payroll/year2024/small_rules.h"
#include "platform/cp852.h"

namespace {

using namespace Year2024;

class DataFilesTest : public Year2024Test {
 protected:
  // Makes one raw record for either dt.dat or idok.dat, which share the layout. The birth name is
  // derived from name, so a record made with an empty name carries only " born" there.
  static std::string Employee(std::string_view id, std::string_view relNo, std::string_view name,
                              std::string_view periodType = "  ") {
    TEmployeeRec r;
    r.fill(' ');
    PutText(r.data(), Emp::Id, id);
    PutText(r.data(), Emp::Name, name);
    PutText(r.data(), Emp::RelationshipNo, relNo);
    PutText(r.data(), Emp::PeriodType, periodType);
    PutText(r.data(), Emp::BirthName, std::string(name) + " born");
    PutText(r.data(), Emp::EntryDate, "20230101");
    return std::string(reinterpret_cast<const char*>(r.data()), r.size());
  }
  // A firm folder with dt.dat (no index), idok.dat with idok.idx, no kinap
  // files and no mber.par.
  void MakeFirm() {
    MakeDataFile("dt.dat", EmployeeRecLen,
                 {Employee("00000000001", "0001", "Kiss Anna"), Employee("00000000002", "0001", "Nagy Béla"_852)});
    MakeDataFile("idok.dat", EmployeeRecLen,
                 {Employee("00000000001", "0002", "", "02"), Employee("00000000001", "0002", "", "03"),
                  Employee("00000000002", "0003", "", "04")});
    OpenPeriodFiles(*ed);  // the missing indexes are rebuilt from the data
    ASSERT_TRUE(ed->Files.PeriodIndex.DataFile.IsOpen());
    ClosePeriodFiles(*ed);
  }
};

TEST_F(DataFilesTest, ReadOnlyOpensFindRecordsAndLeaveTheFolderUntouched) {
  MakeFirm();
  ASSERT_TRUE(std::filesystem::exists(firm_ + "/idok.idx"));
  std::string item(Payroll::kPayItemLen, '\0');
  item.replace(0, 18, "101Alapbér        ");
  MakeDataFile("jarkod.dat", Payroll::kPayItemLen, {item});
  // Taken after the last file is written and compared after all groups are closed, so a write made
  // on closing would show as well.
  const auto before = Snapshot(firm_);
  ed->ReadOnly = true;
  EXPECT_FALSE(ReadFirmDataSheet(*ed));
  OpenEmployeeFiles(*ed);
  OpenAbsenceFiles(*ed);
  OpenPayCardFiles(*ed);
  OpenCodeFiles(*ed);
  ASSERT_TRUE(ed->Files.EmployeeIndex.DataFile.IsOpen());
  ASSERT_TRUE(ed->Files.AbsenceIndex.DataFile.IsOpen());
  EXPECT_EQ(CountUsedRecords(ed->Files.AbsenceFile), 0);

  TEmployeeRec rec;
  std::int32_t recNo = 0;
  std::int16_t kind = 0;
  // The key is the 11-character id followed by the 4-digit relationship number. kind tells the
  // source: 1 for the master in dt.dat, 2 for a period in idok.dat.
  ASSERT_TRUE(FindRelationshipRecord(*ed, true, "000000000010001", recNo, rec, kind));
  EXPECT_EQ(kind, 1);
  EXPECT_EQ(GetText(rec.data(), Emp::Name), "Kiss Anna");
  ASSERT_TRUE(FindRelationshipRecord(*ed, true, "000000000010002", recNo, rec, kind));
  EXPECT_EQ(kind, 2);
  EXPECT_EQ(RawText(rec.data(), Emp::PeriodType), "03");  // type 02 is never returned
  // The idok.dat record was made without a name, so this text can only have come from the master
  // record.
  EXPECT_EQ(GetText(rec.data(), Emp::BirthName), "Kiss Anna born");
  EXPECT_FALSE(FindRelationshipRecord(*ed, true, "000000000020009", recNo, rec, kind));
  // With false the missing relationship 0009 is no failure: the search falls back to the
  // employee's master, hence kind 1.
  ASSERT_TRUE(FindRelationshipRecord(*ed, false, "000000000020009", recNo, rec, kind));
  EXPECT_EQ(kind, 1);
  std::string name;
  std::int16_t codeLen = 0, textLen = 0;
  ReadCodeTableDef(*ed, name, 'M', codeLen, textLen);
  EXPECT_EQ(name, std::string("Munkaszám"_852));  // the empty stand-in got its definitions
  LoadEarningsItems(*ed, "2412", true);
  LoadDeductionItems(*ed, "23459", true);
  EXPECT_TRUE(ed->PayItemTable.Has(101));
  EXPECT_TRUE(ed->PayItemTable.Has(900));
  LoadWorkSchedules(*ed, "2412");
  LoadExternalPostings(*ed);

  CloseEmployeeFiles(*ed);
  CloseAbsenceFiles(*ed);
  ClosePayCardFiles(*ed);
  CloseCodeFiles(*ed);
  EXPECT_EQ(Snapshot(firm_), before);
  EXPECT_FALSE(std::filesystem::exists(program_ + "/kozkod.dat"));
}

TEST_F(DataFilesTest, MissingIndexBesideDataIsRebuiltNotEmpty) {
  MakeFirm();
  OpenEmployeeFiles(*ed);
  ASSERT_TRUE(ed->Files.EmployeeIndex.DataFile.IsOpen());
  ASSERT_TRUE(ed->Files.EmployeeNameIndex.DataFile.IsOpen()) << engineMessages.size();
  TEmployeeRec rec;
  std::int32_t recNo = 0;
  std::int16_t kind = 0;
  EXPECT_TRUE(FindRelationshipRecord(*ed, true, "000000000020001", recNo, rec, kind));
  std::string key = "Nagy";
  std::int32_t rn = 0;
  // Part of a key is enough: the search stops at the first key not less than "Nagy", which belongs
  // to the second record of dt.dat.
  FindKeyOrNext(ed->Files.EmployeeNameIndex, rn, key);
  EXPECT_TRUE(OpOk);
  EXPECT_EQ(rn, 2);
  CloseEmployeeFiles(*ed);
  EXPECT_TRUE(std::filesystem::exists(firm_ + "/Dt.idx"));  // a new name keeps the case given
}

TEST_F(DataFilesTest, CodeFilesAreCreatedWithTheirDefinitionsAndKeptWhenAnIndexIsLost) {
  OpenCodeFiles(*ed);
  EXPECT_EQ(CountUsedRecords(ed->Files.FirmCodeFile), 5);
  EXPECT_EQ(CountUsedRecords(ed->Files.CommonCodeFile), 8);
  EXPECT_TRUE(std::filesystem::exists(program_ + "/kozkod.dat"));
  std::string name;
  std::int16_t codeLen = 0, textLen = 0;
  ReadCodeTableDef(*ed, name, 'M', codeLen, textLen);
  EXPECT_EQ(name, std::string("Munkaszám"_852));
  EXPECT_EQ(codeLen, 6);
  EXPECT_EQ(textLen, 20);
  ReadCodeTableDef(*ed, name, 'O', codeLen, textLen);
  EXPECT_EQ(name, std::string("Ország"_852));
  EXPECT_EQ(textLen, 50);
  // A definition record alone is no entry; the answer changes once A0001 is stored below.
  EXPECT_FALSE(CodeKindHasEntries(*ed, 'A'));

  TCodeRec code;
  code.fill(' ');
  PutText(code.data(), CodeRecLayout.Field("ListLetter"), "A");
  PutText(code.data(), CodeRecLayout.Field("Code"), "0001");
  PutText(code.data(), CodeRecLayout.Field("Text"), "Iroda");
  std::int32_t rn = 0;
  StoreNewRecord(ed->Files.FirmCodeFile, rn, code.data());
  // The key is the leading bytes of the record. StoreNewRecord supplies rn, so the record has to
  // be stored before its key goes in.
  std::string key(reinterpret_cast<const char*>(code.data()), CodeKeyLen);
  InsertKey(ed->Files.FirmCodeIndex, rn, key);
  EXPECT_TRUE(CodeKindHasEntries(*ed, 'A'));
  CloseCodeFiles(*ed);

  std::filesystem::remove(firm_ + "/kod.idx");
  OpenCodeFiles(*ed);
  // Five definitions plus A0001. A file created anew would hold 5, so 6 shows that the data was
  // kept.
  EXPECT_EQ(CountUsedRecords(ed->Files.FirmCodeFile), 6);
  TCodeRec found;
  ASSERT_TRUE(FindCodeRec(*ed, "A0001", found));
  EXPECT_EQ(GetText(found.data(), CodeRecLayout.Field("Text")), "Iroda");
  CloseCodeFiles(*ed);
}

TEST_F(DataFilesTest, WorkSchedulesTakeSlotsOneToEight) {
  TWorkScheduleRec s1{}, s9{};
  s1[0] = '1';
  s9[0] = '9';
  std::fill(s1.begin() + 1, s1.begin() + 11, 'a');
  std::fill(s9.begin() + 1, s9.begin() + 11, 'b');
  MakeDataFile("mrend24.dat", WorkScheduleRecLen,
               {std::string(s1.begin(), s1.end()), std::string(s9.begin(), s9.end())});
  LoadWorkSchedules(*ed, "2412");
  TWorkScheduleRec out{};
  EXPECT_TRUE(GetWorkSchedule(*ed, "1", out));
  EXPECT_EQ(out[1], 'a');
  // Schedule 9 is in the file but outside slots 1 to 8, 2 is a valid slot with no record, and the
  // rest name no slot at all.
  for (std::string_view n : {"9", "0", "x", "", "2"}) EXPECT_FALSE(GetWorkSchedule(*ed, n, out)) << n;
  LoadWorkSchedules(*ed, "2312");  // no such file: all empty
  // A load also empties the slots, so schedule 1 from the earlier load is gone.
  EXPECT_FALSE(GetWorkSchedule(*ed, "1", out));
}

TEST_F(DataFilesTest, MonthExtractsAndEarningsPairs) {
  EXPECT_EQ(ExtractMonthOfName("c:\\ber\\$Ho2403.dat"), "2403");
  EXPECT_EQ(ExtractMonthOfName("fiz24.dat"), "");
  PutText(ed->FirmData.data(), FirmLayout.Field("berido"), "2412");
  std::string pay(PaymentRecLen, ' ');
  // Puts the payment in March 2024, so the extract for 2403 gets one record and the one for 2404
  // is not opened.
  pay.replace(50, 4, "2403");
  MakeDataFile("fiz24.dat", PaymentRecLen, {pay});
  TDataFile extract;
  EXPECT_TRUE(OpenMonthExtract(*ed, 2, extract, "$ho2403.dat"));
  EXPECT_EQ(CountUsedRecords(extract), 1);
  // The payment indexes are missing beside a file that holds a record and
  // their keys are the writers' own: reported, not created empty.
  EXPECT_EQ(notices.size(), 1u);  // the second index is not tried after the first failed
  EXPECT_FALSE(std::filesystem::exists(firm_ + "/fizelsz24.idx"));
  // Kept here because the name is still needed after closing has deleted the extract.
  const std::string path = extract.Path;
  EXPECT_NE(path.find(StationTag), std::string::npos);
  CloseMonthExtract(extract);
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_FALSE(OpenMonthExtract(*ed, 2, extract, "$ho2404.dat"));
  EXPECT_FALSE(extract.IsOpen());
  // The failed open for 2404 must not leave a temporary file behind either.
  for (const auto& e : std::filesystem::directory_iterator(firm_))
    EXPECT_EQ(e.path().filename().string().find('$'), std::string::npos) << e.path();

  std::string current(YearEarningsRecLen, '\0');
  current.replace(0, 11, "00000000001");
  current.replace(41, 4, "0001");
  // Only the current year's file is made, so the previous year's record must come back as zeros;
  // filling prev with 7 first shows that it is really cleared.
  MakeDataFile("ker2024.dat", YearEarningsRecLen, {current});
  OpenYearEarningsFiles(*ed);
  TEmployeeRec master;
  const std::string e = Employee("00000000001", "0001", "Kiss Anna");
  std::copy(e.begin(), e.end(), master.begin());
  std::array<unsigned char, YearEarningsRecLen> prev, cur;
  prev.fill(7);
  ReadYearEarningsPair(*ed, master, prev, cur);
  EXPECT_EQ(prev, (std::array<unsigned char, YearEarningsRecLen>{}));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(cur.data()), 11), "00000000001");
  CloseYearEarningsFiles(*ed);
}

}  // namespace
