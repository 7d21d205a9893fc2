/*
 * Checks an edition from start to shut-down, the file that holds the version of the firm's data,
 * and the reset of an employee record to its defaults. The first two tests use the fixture, which
 * makes a fresh firm folder current and starts an edition before the test body runs. The reset
 * test needs neither files nor an edition and works on records in memory.
 */
#include "fixture.h"

#include <cstring>

#include "payroll/year2024/employee.h"
#include "payroll/year2024/small_rules.h"
#include "platform/file_names.h"

namespace {

using namespace Year2024;

TEST_F(Year2024Test, StartUpStateAndShutDown) {
  for (unsigned char c : ed->FirmData.Bytes) ASSERT_EQ(c, ' ');
  // ASSERT stops at the first code found, so a filled table gives one message instead of up to a
  // thousand.
  for (int code = 0; code < 1000; ++code) ASSERT_FALSE(ed->PayItemTable.Has(code)) << code;
  EXPECT_EQ(ed->YearWorkingDays, 251);
  EXPECT_EQ(ed->ProductTitle, "Marvok");
  EXPECT_EQ(ed->ListFileName, "berlst" + StationTag + ".txt");
  EXPECT_TRUE(ed->DataVersion.empty());
  // Shut-down without a temporary folder makes it, empty, and touches nothing else.
  const std::string base = platform::TempDir();
  std::filesystem::remove_all(base);
  WriteFile(firm_ + "/keep.txt", "x");
  DoneYear2024Rules(*ed);
  const std::string made = PrivateTempFolder();
  ASSERT_FALSE(made.empty());
  // A search from the end limited to position 0 can match only at the start, so this asks whether
  // the folder's path begins with the base path.
  EXPECT_EQ(made.rfind(base, 0), 0u);
  EXPECT_TRUE(std::filesystem::is_empty(made));
  EXPECT_TRUE(std::filesystem::exists(firm_ + "/keep.txt"));
}

TEST_F(Year2024Test, DataVersionFile) {
  WriteFile(firm_ + "/program.ver", "V2023.02(2023.12.01)\r\nmore\r\n");
  // The fixture's own edition was started before the file existed, so a second one is started to
  // read it. Only the first line is taken, without its line end.
  auto started = InitYear2024Rules();
  EXPECT_EQ(started->DataVersion, "V2023.02(2023.12.01)");
  ASSERT_TRUE(WriteDataVersion(*started));
  // The write replaces the whole file, so the line "more" is gone. The version held in memory
  // stays the one read at the start, as the check after the failed read shows.
  EXPECT_EQ(ReadFile(firm_ + "/program.ver"), "V2024.01(2024.12.06)\r\n");
  std::filesystem::remove(firm_ + "/program.ver");
  ReadDataVersion(*started);  // unreadable: kept
  EXPECT_EQ(started->DataVersion, "V2023.02(2023.12.01)");
  started->ReadOnly = true;
  EXPECT_FALSE(WriteDataVersion(*started));
  EXPECT_FALSE(std::filesystem::exists(firm_ + "/program.ver"));
}

TEST(Year2024Employee, ResetMasterDefaults) {
  TEmployeeRec withEntry;
  // The filler makes untouched bytes visible: whatever still reads '#' after the reset was not
  // written.
  withEntry.fill('#');
  PutText(withEntry.data(), Emp::EntryDate, "20240301");
  TEmployeeRec blankEntry = withEntry;
  PutText(blankEntry.data(), Emp::EntryDate, "");
  // Kept from before the reset, which changes the records in place.
  const TEmployeeRec original = withEntry;

  ResetMasterDefaults(withEntry);
  ResetMasterDefaults(blankEntry);
  // Identity, codes and keys stay.
  for (std::string_view name : {"EmployeeId", "EmployeeName", "RelationCode", "QualityCode", "BirthDate",
                                "PensionKind", "PeriodType", "RelationshipNo"}) {
    const TField f = EmployeeLayout.Field(name);
    EXPECT_EQ(RawText(withEntry.data(), f), RawText(original.data(), f)) << name;
  }
  // Standing items: reset only with a set entry date; the dates are blanked after.
  EXPECT_EQ(RawText(withEntry.data(), TField{489, 3}), "000");
  EXPECT_EQ(GetDouble(withEntry.data(), 492), 0.0);
  EXPECT_EQ(RawText(blankEntry.data(), TField{489, 20}), std::string(20, '#'));
  EXPECT_EQ(GetChar(blankEntry.data(), 443), '#');
  EXPECT_EQ(GetChar(withEntry.data(), 443), 'N');
  EXPECT_EQ(RawText(withEntry.data(), Emp::EntryDate), "        ");
  EXPECT_EQ(RawText(withEntry.data(), Emp::LeavingDate), "        ");
  // A few defaults.
  EXPECT_EQ(RawText(withEntry.data(), EmployeeLayout.Field("JobCode")), "0000");
  EXPECT_EQ(RawText(withEntry.data(), TField{386, 19}), "000" + std::string(16, ' '));
  EXPECT_EQ(RawText(withEntry.data(), TField{594, 5}), "N0000");
  EXPECT_EQ(GetInt16(withEntry.data(), 2020), 0);
  EXPECT_EQ(GetChar(withEntry.data(), 2006), 'N');
  // These bytes become binary zeros, unlike the character '0' expected at 1204.
  EXPECT_EQ(RawText(withEntry.data(), TField{680, 96}), std::string(96, '\0'));
  EXPECT_EQ(GetChar(withEntry.data(), 1204), '0');
  EXPECT_EQ(GetChar(withEntry.data(), 876), 'N');
  // The last 74 bytes of the 2100-byte record are left as they were.
  EXPECT_EQ(RawText(withEntry.data(), TField{2026, 74}), std::string(74, '#'));
}

}  // namespace
