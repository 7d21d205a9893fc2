/*
 * Checks the output side of the payroll: page heads, the list file with its CSV companion, the
 * relationship and absence code tables, and the fund settings and fund file. Most tests use real
 * files in the firm folder and compare their bytes. Failures surface in two ways, which the tests
 * keep apart: TListIoError is thrown for list files and short reads, while OpOk and LastIoResult
 * report refused or impossible access. The code table test needs no fixture.
 */
#include "payroll/year2024/output_routines.h"

#include "fixture.h"
#include "payroll/year2024/small_rules.h"
#include "screen/metacodes.h"

namespace {

using namespace Year2024;

class Output2024Test : public Year2024Test {
 protected:
  // Writes one page head to a file and returns its bytes. The relative name is read back from
  // firm_, so the firm folder has to be the current directory, and binary mode keeps the "\r\n"
  // pairs as written.
  std::string Head(int width, int page, bool withDate) {
    TTextOut f;
    const std::string name = "head.txt";
    f.File = std::fopen(name.c_str(), "wb");
    f.Name = name;
    if (withDate) WritePageHeadWithDate(*ed, f, width, page);
    else WritePageHead(*ed, f, width, page);
    std::fclose(f.File);
    f.File = nullptr;
    return ReadFile(firm_ + "/" + name);
  }
};

TEST_F(Output2024Test, PageHeads) {
  // Fifteen letters show the cut: the heads below print only fourteen, ending in N. The tax number
  // is split 8-1-2 into "12345678-1-23".
  ed->FirmData.Set("vall", "ABCDEFGHIJKLMNO");
  ed->FirmData.Set("adoszam", "12345678123");
  const std::string date = PrintDateText();
  const std::string first = Head(60, 1, true);  // below 78: 78
  // The second line adds up to the raised width: 13 characters of tax number, 54 blanks and 11 of
  // page text make 78.
  EXPECT_EQ(first, "ABCDEFGHIJKLMN" + std::string(63 - date.size(), ' ') + date + "\r\n" + "12345678-1-23" +
                       std::string(65 - 11, ' ') + "    1.OLDAL\r\n");
  const std::string second = Head(100, 2, false);
  // From page 2 a page break code precedes the head. At width 100 the line is 13 + 76 + 11
  // characters.
  EXPECT_EQ(second, std::string(PageBreakCode) + "\r\nABCDEFGHIJKLMN\r\n12345678-1-23" + std::string(87 - 11, ' ') +
                        "    2.OLDAL\r\n");
  EXPECT_EQ(Head(78, 0, false), "ABCDEFGHIJKLMN\r\n12345678-1-23\r\n");  // page 0: no number
}

TEST_F(Output2024Test, ListFileAndItsCsvCompanion) {
  ed->ListFileName = "berlstTESTHOST.txt";
  EXPECT_EQ(CsvFileName(*ed), "berlstTESTHOST.csv");
  // A CSV left from an earlier run must vanish when the list is opened, or it would sit beside a
  // list it doesn't belong to.
  WriteFile(firm_ + "/berlstTESTHOST.csv", "old");
  OpenListFile(*ed);
  EXPECT_FALSE(std::filesystem::exists(firm_ + "/berlstTESTHOST.csv"));
  WriteLine(ed->ListFile, "sor");
  CloseListFile(*ed);
  // Closing the list appends a page break code after the last line, while the CSV gets none.
  EXPECT_EQ(ReadFile(firm_ + "/berlstTESTHOST.txt"), "sor\r\n" + std::string(PageBreakCode));
  OpenCsvFile(*ed);
  WriteLine(ed->CsvFile, "a;b");
  CloseCsvFile(*ed);
  EXPECT_EQ(ReadFile(firm_ + "/berlstTESTHOST.csv"), "a;b\r\n");
  // A list file that cannot be made is a checked error, not a silent one.
  ed->ListFileName = "nincs/ilyen/mappa.txt";
  EXPECT_THROW(OpenListFile(*ed), TListIoError);
  EXPECT_THROW(WriteText(ed->CsvFile, "x"), TListIoError);  // not open

  WriteFile(firm_ + "/a.txt", "abc");
  EXPECT_TRUE(CopyOneFile("a.txt", "b.txt"));
  EXPECT_EQ(ReadFile(firm_ + "/b.txt"), "abc");
  EXPECT_FALSE(CopyOneFile("nincs.txt", "c.txt"));
}

TEST(OutputTables2024Test, QualityAndAbsenceTables) {
  EXPECT_EQ(RelQualityIndex("120 "), 1);
  EXPECT_EQ(RelQualityIndex("120"), 0);  // the blank is part of the key
  EXPECT_EQ(RelQualityIndex("1113"), 2);
  EXPECT_EQ(RelQualityIndex("446 "), 27);
  EXPECT_EQ(RelQualityText("446 "), std::string("Tanuló szerz.-s"_852));
  // An unknown quality yields 15 blanks, the width of the text column, so list columns stay
  // aligned.
  EXPECT_EQ(RelQualityText("999 "), std::string(15, ' '));
  EXPECT_TRUE(IsKnownRelationKind("82"));
  EXPECT_FALSE(IsKnownRelationKind("92"));
  EXPECT_TRUE(IsKnownRelationQuality("11", "20 "));
  EXPECT_TRUE(IsKnownRelationQuality("11", "171"));
  // Quality is judged together with the kind: "20 " is accepted under "11" but not under "21".
  EXPECT_FALSE(IsKnownRelationQuality("21", "20 "));
  EXPECT_EQ(AbsenceCodeText("10"), std::string(10, ' '));
  EXPECT_EQ(AbsenceCodeText("84"), std::string("Ker.képt-n"_852));
  EXPECT_EQ(AbsenceCodeText("53"), std::string("Tansz.szün"_852));
  EXPECT_EQ(AbsenceCodeIndex("01"), 1);
  EXPECT_EQ(AbsenceCodeIndex("84"), 32);
  // A row is the 4-character key followed by the 15-character text; another length would shift the
  // columns.
  for (std::string_view row : RelQualityTable) EXPECT_EQ(row.size(), 19u) << row;
  for (std::string_view row : AbsenceCodeTable) EXPECT_EQ(row.size(), 13u) << row;
}

TEST_F(Output2024Test, FundSettingsAreCreatedOnlyWhenAbsent) {
  // With no file present, loading also creates it, 120 bytes long and filled with the defaults.
  LoadFundSettings(*ed);
  ASSERT_TRUE(std::filesystem::exists(firm_ + "/ptarmod.par"));
  const std::string made = ReadFile(firm_ + "/ptarmod.par");
  ASSERT_EQ(made.size(), 120u);
  TFundSettingsRec defaults;
  DefaultFundSettings(defaults);
  EXPECT_EQ(made, std::string(reinterpret_cast<const char*>(defaults.data()), 120));
  EXPECT_EQ(GetInt16(defaults.data(), 26), 1);
  EXPECT_EQ(GetDouble(defaults.data(), 2), 1.0);

  // A present file is read unchanged.
  std::string own(120, '\x07');
  WriteFile(firm_ + "/ptarmod.par", own);
  LoadFundSettings(*ed);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(ed->FundSettings.data()), 120), own);
  EXPECT_EQ(ReadFile(firm_ + "/ptarmod.par"), own);
  PutInt16(ed->FundSettings.data(), 0, 5);
  SaveFundSettings(*ed);
  EXPECT_EQ(GetInt16(reinterpret_cast<const unsigned char*>(ReadFile(firm_ + "/ptarmod.par").data()), 0), 5);

  // One that exists but cannot be read as a file is not replaced by the defaults.
  std::filesystem::remove(firm_ + "/ptarmod.par");
  // A folder of the same name exists but can't be read as a file. The file inside it would reveal
  // any attempt to replace it.
  std::filesystem::create_directories(firm_ + "/ptarmod.par");
  WriteFile(firm_ + "/ptarmod.par/keep", "data");
  LoadFundSettings(*ed);
  EXPECT_FALSE(OpOk);
  EXPECT_NE(LastIoResult, 0);
  EXPECT_EQ(ReadFile(firm_ + "/ptarmod.par/keep"), "data");
  std::filesystem::remove_all(firm_ + "/ptarmod.par");
  // A short file is a read error.
  WriteFile(firm_ + "/ptarmod.par", "short");
  EXPECT_THROW(LoadFundSettings(*ed), TListIoError);
}

TEST_F(Output2024Test, ReadOnlyFolderGetsNoFundFiles) {
  // The folder contents are recorded first and compared at the end, so a file created by loading,
  // saving or opening would fail the test.
  const auto before = Snapshot(firm_);
  ed->ReadOnly = true;
  LoadFundSettings(*ed);
  EXPECT_FALSE(OpOk);
  EXPECT_EQ(LastIoResult, 5);
  // Even when the file can't be created, the settings in memory are filled, so callers have values
  // to work with.
  EXPECT_EQ(GetInt16(ed->FundSettings.data(), 62), 1);  // the defaults in memory
  SaveFundSettings(*ed);
  EXPECT_EQ(LastIoResult, 5);
  OpenFundFile(*ed);
  EXPECT_FALSE(OpOk);
  EXPECT_FALSE(ed->FundFile.IsOpen());
  EXPECT_EQ(Snapshot(firm_), before);
}

TEST_F(Output2024Test, FundFileIsMadeAndSearchedByCode) {
  OpenFundFile(*ed);
  ASSERT_TRUE(ed->FundFile.IsOpen());
  TFundRec rec;
  rec.Fill(' ');
  PutText(rec.data(), FundLayout.Field("Code"), "0042");
  rec.data()[249] = 0;
  std::int32_t rn = 0;
  StoreNewRecord(ed->FundFile, rn, rec.data());
  std::string key = "0042";
  // Storing a record doesn't index it: the code is entered separately, with the record number from
  // StoreNewRecord, so the store has to come first.
  InsertKey(ed->FundIndex, rn, key);
  TFundRec found;
  EXPECT_TRUE(FindFundRec(*ed, "0042", found));
  EXPECT_FALSE(FindFundRec(*ed, "0043", found));
  CloseFundFile(*ed);
  EXPECT_TRUE(std::filesystem::exists(firm_ + "/ptar.dat"));
}

}  // namespace
