/*
 * Exercises the firm data sheet, the leave base days, the station-tagged settings file and the
 * e-mail check, mostly against real files in the test's firm and program folders. Sheet values
 * travel from the file into the fixed-width fields of ed->FirmData and back, so the tests look at
 * both the record and the bytes on disk. ReadOnly on the edition stops the write but not the read.
 * Settings calls run between OpenSettingsIni and CloseSettingsIni, and the file is compared after
 * the close.
 */
#include "fixture.h"

#include "core/strutil.h"
#include "payroll/year2024/settings_files.h"
#include "platform/cp852.h"

namespace {

using namespace Year2024;

class SettingsFilesTest : public Year2024Test {
 protected:
  // Keeps the padding of the fixed-width field, so an expected value has the full width unless the
  // caller trims it.
  std::string Field(std::string_view name) { return std::string(RawText(ed->FirmData.data(), FirmLayout.Field(name))); }
};

TEST_F(SettingsFilesTest, MissingSheetIsBlankAndNothingIsWritten) {
  // A value left from before: the four blanks expected below prove that a failed read clears the
  // field.
  PutText(ed->FirmData.data(), FirmLayout.Field("berido"), "2412");
  EXPECT_FALSE(ReadFirmDataSheet(*ed));
  EXPECT_EQ(Field("berido"), "    ");
  EXPECT_FALSE(WriteFirmDataSheet(*ed));
  EXPECT_FALSE(std::filesystem::exists(firm_ + "/mber.par"));
  LoadLeaveBaseDays(*ed);
  EXPECT_EQ(ed->LeaveBaseDays, 50);
}

TEST_F(SettingsFilesTest, ReadsDefaultsRebuildsAddressesAndWritesBack) {
  // The 60 letters overfill teljnev, which keeps 50, and the blanks after 7621 must not reach the
  // address.
  const std::string sheet =
      std::string("; data sheet\r\n[MBER]\r\nberido=2412\r\nteljnev=") + std::string(60, 'N') +
      std::string("\r\nairsz=7621   \r\nahely=Pécs\r\nautca=Király\r\najelleg=utca\r\nahsz=12\r\naemelet=3\r\naajto=4\r\n"
      "cim=régi cím\r\nlcim=megmarad\r\n[törzspar]\r\nknalapszabi=25\r\n"_852);
  WriteFile(firm_ + "/Mber.par", sheet);
  ASSERT_TRUE(ReadFirmDataSheet(*ed));
  EXPECT_EQ(Field("berido"), "2412");
  // The sheet has no adoformtol, veszes or tbkifhely; the read supplies their defaults, and the
  // write later puts them into the file.
  EXPECT_EQ(Field("adoformtol"), "00");
  EXPECT_EQ(Field("veszes"), "N");
  EXPECT_EQ(Field("tbkifhely"), "N");
  EXPECT_EQ(Field("teljnev"), std::string(50, 'N'));
  // cim is rebuilt from the address parts, which replaces "régi cím"; lcim keeps the text of the
  // sheet.
  EXPECT_EQ(TrimRight(Field("cim")), std::string("7621 Pécs Király utca 12.3.4."_852));
  EXPECT_EQ(TrimRight(Field("lcim")), "megmarad");
  EXPECT_EQ(ed->LeaveBaseDays, 25);

  PutText(ed->FirmData.data(), FirmLayout.Field("berido"), "2501");
  ASSERT_TRUE(WriteFirmDataSheet(*ed));
  const std::string after = ReadFile(firm_ + "/Mber.par");
  EXPECT_EQ(after.rfind("; data sheet\r\n", 0), 0u) << after;
  EXPECT_NE(after.find("[MBER]\r\nberido=2501\r\n"), std::string::npos) << after;
  EXPECT_NE(after.find("veszes=N\r\n"), std::string::npos);
  EXPECT_NE(after.find("knalapszabi=25"), std::string::npos);
  const TFirmRec written = ed->FirmData;
  // Overwriting the whole record first shows that the read restores it in full and relies on
  // nothing already there.
  ed->FirmData.Fill('x');
  ASSERT_TRUE(ReadFirmDataSheet(*ed));
  EXPECT_EQ(ed->FirmData, written);
  EXPECT_FALSE(std::filesystem::exists(firm_ + "/mber.par"));  // the file kept its own name
}

TEST_F(SettingsFilesTest, ReadOnlyEditionNeverWritesTheSheet) {
  WriteFile(firm_ + "/mber.par", "[mber]\nberido=2412\n");
  ed->ReadOnly = true;
  ASSERT_TRUE(ReadFirmDataSheet(*ed));
  EXPECT_FALSE(WriteFirmDataSheet(*ed));
  EXPECT_EQ(ReadFile(firm_ + "/mber.par"), "[mber]\nberido=2412\n");
}

TEST_F(SettingsFilesTest, SettingsSectionsCarryTheStationTag) {
  OpenSettingsIni(*ed);
  ASSERT_TRUE(WriteSettingsIni(*ed, "posta", "port", "587"));
  CloseSettingsIni(*ed);
  EXPECT_EQ(ReadFile(program_ + "/marvok.bini"), "[posta" + StationTag + "]\r\nport=587\r\n");
  OpenSettingsIni(*ed);
  std::string v;
  // Section and key match in any case, and the caller gives the section without the station tag.
  ReadSettingsIni(*ed, v, "POSTA", "Port");
  EXPECT_EQ(v, "587");
  // A missing key empties v, which still holds "587" from the read before.
  ReadSettingsIni(*ed, v, "posta", "smtp");
  EXPECT_EQ(v, "");
}

TEST(Year2024Email, Plausibility) {
  // A dot somewhere after the "@" is enough, so "@." passes while ".@" and "a.b@ceghu" fail.
  struct Case {
    std::string_view text;
    bool ok;
  } cases[] = {{"anna@ceg.hu", true}, {"a.b@ceghu", false}, {"anna.ceg.hu", false}, {"@.", true},
               {".@", false},         {"", false}};
  for (const Case& c : cases) EXPECT_EQ(IsPlausibleEmail(c.text), c.ok) << c.text;
}

}  // namespace
