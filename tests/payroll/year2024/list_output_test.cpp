/*
 * Exercises the text and lookup helpers behind the printed lists: name formatting, range sums,
 * occupation codes, keyed list lines, employee ordering, benefit search and the temporary folder.
 * The name and range tests call plain functions, while the others run on a fixture that supplies
 * the edition object ed and the firm folder firm_. List lines gather in ed until SaveListLines
 * writes them out and releases them. The benefit test opens its files, stores a record, adds its
 * key and only then searches, because the search depends on both steps.
 */
#include "payroll/year2024/list_output.h"

#include "fixture.h"
#include "payroll/year2024/data_files.h"
#include "core/codepage.h"
#include "platform/file_names.h"
#include "records_helper.h"

namespace {

using namespace Year2024;
using namespace Year2024Helpers;

using ListOutput2024Test = Year2024Test;

TEST(PersonNames2024Test, TitlesAndCapitals) {
  std::string s;
  // Code "01" puts "Dr." in front, and the trailing blanks of both name parts are trimmed before
  // they are joined with one blank.
  FormatPersonName(s, "Névtelen"_852, "01", "Kiss   ", "Anna  ");
  EXPECT_EQ(s, "Dr.Kiss Anna");  // no blank after the title
  // With the title code and both name parts empty, the second argument is returned as the fallback
  // name.
  FormatPersonName(s, "Névtelen"_852, "", "", "");
  EXPECT_EQ(s, std::string("Névtelen"_852));
  FormatPersonName(s, "x", "08", "Nagy", "");
  EXPECT_EQ(s, std::string("Özv.Nagy"_852));
  // In a name written all in capitals the word "ÉS" becomes wholly lower case, while "BT" keeps
  // its first capital.
  ProperCaseName(s, "KISS ÉS NAGY BT  "_852);
  EXPECT_EQ(s, std::string("Kiss és Nagy Bt"_852));
  ProperCaseName(s, "ÁRPÁD ŐRSÉG"_852);
  EXPECT_EQ(s, std::string("Árpád Őrség"_852));
  ProperCaseName(s, "Kiss ÉS Nagy  "_852);
  EXPECT_EQ(s, std::string("Kiss ÉS Nagy"_852));  // not all capitals: unchanged
}

TEST(ListHelpers2024Test, RangesAndOccupationCodes) {
  const double months[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  // Bounds are 1-based and inclusive: months 3 to 5 give 3+4+5 = 12.
  EXPECT_EQ(SumDoubleRange(months, 3, 5), 12);
  EXPECT_EQ(SumDoubleRange(months, 5, 3), 0);
  // An end beyond the twelfth month is cut off, leaving 11+12 = 23.
  EXPECT_EQ(SumDoubleRange(months, 11, 20), 23);
  const std::int16_t counts[4] = {1, 2, 3, 4};
  EXPECT_EQ(SumCountRange(counts, 1, 4), 10);
  // Position 0 adds nothing, so the range 0 to 1 gives only the first count.
  EXPECT_EQ(SumCountRange(counts, 0, 1), 1);
  for (const char* code : {"8421", "7333", "6100", "6199"}) EXPECT_TRUE(IsListedOccupationCode(code)) << code;
  for (const char* code : {"8422", "6200", "1611"}) EXPECT_FALSE(IsListedOccupationCode(code)) << code;
}

TEST_F(ListOutput2024Test, KeyedLinesAreSavedWhole) {
  CreateListLines(*ed);
  AddListEntry(*ed, "K1  ", "Kiss Anna  ", "/tmp/x/egy.pdf ");
  // "k1" joins the "K1  " entry because case and trailing blanks of the key don't count. The first
  // name stays, and the path is cut after its last slash or backslash before being appended with a
  // comma.
  AddListEntry(*ed, "k1", "más", "c:\\y\\ketto.pdf");
  AddListLine(*ed, "*megjegyzés = marad  "_852);
  AddListEntry(*ed, "K2", "Nagy", "harom.pdf");
  ASSERT_EQ(SaveListLines(*ed, "lista.txt", "fej"), 0);
  EXPECT_EQ(ReadFile(firm_ + "/lista.txt"),
            "fej\r\nK1;Kiss Anna;egy.pdf,ketto.pdf\r\n" + OemToAnsiStr("*megjegyzés = marad"_852) + "\r\nK2;Nagy;harom.pdf\r\n");
  // Saving also empties the list in ed, so new lines need another CreateListLines.
  EXPECT_EQ(ed->ListLines, nullptr);
}

TEST_F(ListOutput2024Test, RelationshipsSortAndBenefitsAreFound) {
  TEmployeeRec b = MakeEmployee("00000000002", "BALOGH", "11", "20 ", "20200101");
  TEmployeeRec a = MakeEmployee("00000000001", "ABA", "12", "20 ", "20210101");
  TEmployeeRec a2 = MakeEmployee("00000000001", "ABA", "11", "20 ", "20220101");
  EXPECT_LT(CompareEmployeeRecords(a, b), 0);
  EXPECT_GT(CompareEmployeeRecords(a, a2), 0);  // by relationship code after the name
  EXPECT_EQ(CompareEmployeeRecords(a, a), 0);
  std::string line;
  RelationshipLine(line, a);
  // The name fills 30 columns (3 letters + 27 blanks), and relationship code "12" prints as "1/2".
  EXPECT_EQ(line, "ABA" + std::string(27, ' ') + " 1/2 2021.01.01");

  OpenBenefitFiles(*ed);
  std::array<unsigned char, BenefitRecLen> benefit{};
  std::fill(benefit.begin(), benefit.end(), ' ');
  PutText(benefit.data(), TField{30, 11}, "00000000001");
  benefit[45] = 'B';
  PutText(benefit.data(), TField{63, 8}, "20240301");
  benefit[46] = '1';
  benefit[BenefitRecLen - 1] = 0;
  benefit[4] = 'x';
  std::int32_t rn = 0;
  StoreNewRecord(ed->Files.BenefitFile, rn, benefit.data());
  // The key is the id from offset 30, the byte at 45, the date from 63 and the byte at 46, so it
  // must agree with the record bytes set above.
  std::string key = "00000000001B202403011";
  InsertKey(ed->Files.BenefitIdIndex, rn, key);
  std::array<unsigned char, BenefitRecLen> found{};
  std::int32_t foundNo = 0;
  ASSERT_TRUE(FindStoredBenefit(*ed, benefit, found, foundNo));
  EXPECT_EQ(foundNo, rn);
  benefit[46] = '2';
  EXPECT_FALSE(FindStoredBenefit(*ed, benefit, found, foundNo));
  // A failed search leaves zeros in the output record instead of the earlier hit, which has a
  // blank at byte 100.
  EXPECT_EQ(found[100], 0);
  CloseBenefitFiles(*ed);
}

TEST_F(ListOutput2024Test, TempFolderIsPrivate) {
  std::string path;
  TempFolder(path);
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path.back(), '/');
  struct stat st {};
  ASSERT_EQ(stat(platform::NameToUtf8(path).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(ListOutput2024Test, EmptyingTheTempFolderTouchesOnlyThisProcessesFiles) {
  std::string path;
  TempFolder(path);
  const std::string own = platform::NameToUtf8(path) + "liste.pdf";
  WriteFile(own, "x");
  // The folder it lives in is shared by every process of the user: its
  // other files stay.
  const std::string parent = std::filesystem::path(platform::NameToUtf8(path)).parent_path().parent_path().string();
  // TempFolder ends its path with a slash, so the first parent_path() only drops the slash and the
  // second climbs to the shared folder.
  const std::string other = parent + "/masik.txt";
  WriteFile(other, "y");
  EmptyTempFolder();
  EXPECT_FALSE(std::filesystem::exists(own));
  EXPECT_EQ(ReadFile(other), "y");
  std::filesystem::remove(other);
}

}  // namespace
