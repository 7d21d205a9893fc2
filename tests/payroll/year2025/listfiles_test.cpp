#include "payroll/year2025/listfiles.h"

#include <gtest/gtest.h>

#include "core/station.h"
#include "payroll/year2025/funds.h"
#include "payroll_fixture.h"
#include "platform/cp852.h"
#include "screen/uistart.h"

namespace {

using namespace Year2025;

class ListFileTest : public FirmFolderTest {
 protected:
  void SetUp() override {
    FirmFolderTest::SetUp();
    E.FirmData.Fill(' ');
    E.FirmData.Set("vall", "KOVACS BT");
    E.FirmData.Set("adoszam", "12345678223");
    E.ListFileName = "berlst" + StationTag + ".txt";
    TodayDate = "20250131";
  }
  // The list file's lines (CR LF removed).
  std::vector<std::string> Lines() {
    const std::string text = Get(E.ListFileName);
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t end = text.find("\r\n", at);
      if (end == std::string::npos) {
        lines.push_back(text.substr(at));
        break;
      }
      lines.push_back(text.substr(at, end - at));
      at = end + 2;
    }
    return lines;
  }
};

TEST_F(ListFileTest, PageHeadsByWidthAndPage) {
  OpenListFile(E);
  WritePageHead(E, E.ListFile, 60, 1, "ignored");
  WritePageHead(E, E.ListFile, 100, 3, "");
  WriteShortPageHead(E, E.ListFile, 78, 0);
  CloseListFile(E);
  const std::vector<std::string> l = Lines();
  ASSERT_EQ(l.size(), 8u);
  const std::string name = "KOVACS BT      ";
  // Width 60 counts as 78: the 15-character name, 52 blanks, the date.
  EXPECT_EQ(l[0], name + std::string(52, ' ') + "2025.01.31.");
  EXPECT_EQ(l[0].size(), 78u);
  EXPECT_EQ(l[1], "12345678-2-23" + std::string(65 - 11, ' ') + "    1.OLDAL");
  // Page 3 starts with the page break; line 2 is 100 characters.
  EXPECT_EQ(l[2], "\x1b\x1b" "1");
  EXPECT_EQ(l[3], name + std::string(100 - 15 - 11, ' ') + "2025.01.31.");
  EXPECT_EQ(l[4], "12345678-2-23" + std::string(76, ' ') + "    3.OLDAL");
  EXPECT_EQ(l[4].size(), 100u);
  // Page 0: no page text; the short head has no date.
  EXPECT_EQ(l[5], name);
  EXPECT_EQ(l[6], "12345678-2-23");
  // The file ends with the page-break code, without a line end.
  EXPECT_EQ(l[7], "\x1b\x1b" "1");
}

TEST_F(ListFileTest, OpeningTheListRemovesTheCsvTwin) {
  const std::string csv = "berlst" + StationTag + ".csv";
  EXPECT_EQ(CsvFileName(E), csv);
  Put(csv, "old;data\r\n");
  Put(E.ListFileName, "old list");
  OpenListFile(E);
  EXPECT_FALSE(Exists(csv));
  EXPECT_EQ(Size(E.ListFileName), 0u);
  CloseListFile(E);
  OpenListFile(E);  // a missing CSV file is no error
  CloseListFile(E);
  OpenCsvFile(E);
  E.CsvFile.WriteLine("a;b");
  CloseCsvFile(E);
  EXPECT_EQ(Get(csv), "a;b\r\n");
}

TEST_F(ListFileTest, AListThatCannotBeCreatedEndsTheProgram) {
  std::filesystem::create_directory(Path(E.ListFileName));
  try {
    OpenListFile(E);
    FAIL() << "the open returned";
  } catch (const EngineStopped& stop) {
    EXPECT_EQ(stop.code, 217);
  }
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.front().rfind("Runtime error", 0), 0u);
}

// --- Funds ---------------------------------------------------------------------------

using FundTest = FirmFolderTest;

TEST_F(FundTest, MissingPairIsCreatedAndFundsAreFoundByCode) {
  OpenFundFile(E);
  ASSERT_TRUE(OpOk);
  EXPECT_TRUE(Exists("ptar.dat"));
  EXPECT_TRUE(Exists("ptar.idx"));
  TFundRec rec;
  rec.Fill(' ');
  rec.SetText(FundLayout.Field("code"), "OTP");
  rec.SetText(FundLayout.Field("text1"), std::string("OTP Nyugdíjpénztár"_852));
  Store(E.FundFile, rec, {{&E.FundIndex, {FundLayout.Field("code")}}});
  TFundRec found;
  found.Fill(0);
  EXPECT_TRUE(FindFundRec(E, "OTP ", found));
  EXPECT_EQ(found.Text(FundLayout.Field("text1")), std::string("OTP Nyugdíjpénztár"_852));
  EXPECT_TRUE(FindFundRec(E, "OTP XYZ", found));  // cut to 4 characters
  TFundRec untouched;
  untouched.Fill('u');
  EXPECT_FALSE(FindFundRec(E, "MKB ", untouched));
  EXPECT_EQ(untouched.Bytes[0], 'u');
  CloseFundFile(E);

  // A missing index beside records is rebuilt, not created empty.
  std::filesystem::remove(Path("ptar.idx"));
  OpenFundFile(E);
  ASSERT_TRUE(OpOk);
  EXPECT_TRUE(FindFundRec(E, "OTP ", found));
  CloseFundFile(E);
}

TEST_F(FundTest, DefaultSettingsFileBytes) {
  LoadFundSettings(E);
  const std::string bytes = Get("ptarmod.par");
  ASSERT_EQ(bytes.size(), 120u);
  std::string expected(120, '\0');
  expected[0] = 1;
  const double one = 1.0;
  std::memcpy(expected.data() + 2, &one, 8);
  expected[26] = 1;
  expected[62] = 1;
  EXPECT_EQ(bytes, expected);
  EXPECT_EQ(E.FundSettings, DefaultFundSettings());

  // A changed record is saved and read back.
  PutUInt16(E.FundSettings.data(), 26, 7);
  SaveFundSettings(E);
  E.FundSettings = DefaultFundSettings();
  LoadFundSettings(E);
  EXPECT_EQ(GetUInt16(E.FundSettings.data(), 26), 7);
}

TEST_F(FundTest, SettingsThatCannotBeReadAreKept) {
  // A folder of that name, and a file too short for the record: each stays
  // as it was, reported, with the defaults in memory.
  std::filesystem::create_directory(Path("ptarmod.par"));
  LoadFundSettings(E);
  EXPECT_TRUE(std::filesystem::is_directory(Path("ptarmod.par")));
  EXPECT_EQ(notices.size(), 1u);
  EXPECT_EQ(E.FundSettings, DefaultFundSettings());
  std::filesystem::remove(Path("ptarmod.par"));
  Put("ptarmod.par", "short");
  LoadFundSettings(E);
  EXPECT_EQ(Get("ptarmod.par"), "short");
  EXPECT_EQ(notices.size(), 2u);
}

}  // namespace
