/*
 * Exercises the code tables on disk: making the firm and common files with their headers, looking
 * codes up, rebuilding lost indexes and reporting a file that cannot be opened. Each test opens
 * the files through the edition E, and SelectCodeFile points E at the file and index of a kind
 * before anything is stored. Results of the file calls arrive in the global OpOk, which has to be
 * read before the next call changes it.
 */
#include "payroll/year2025/codetables.h"

#include "payroll_fixture.h"
#include "platform/cp852.h"

namespace {

using namespace Year2025;

class CodeTableTest : public FirmFolderTest {
 protected:
  // Adds an entry of a kind to its file and index.
  void AddCode(char kind, std::string_view code, std::string_view text) {
    // Must come before Store, which writes through the current file and index that this call sets.
    SelectCodeFile(E, kind);
    TCodeRec r;
    r.Fill(' ');
    r.Bytes[79] = 0;
    r.Bytes[0] = static_cast<unsigned char>(kind);
    r.SetText(CodeLayout.Field("code"), code);
    r.SetText(CodeLayout.Field("text"), text);
    // The key is the first nine bytes of the record, the kind followed by the blank-padded code,
    // so A with 12 is found as "A12" and six blanks.
    Store(*E.CurrentCodeFile, r, {{E.CurrentCodeIndex, {{0, 9}}}});
  }
  // The keys of an index in order.
  std::vector<std::string> Keys(TIndexFile& index) {
    // Walks the index from its start until MoveToNextKey clears OpOk. OpOk is therefore false on
    // return, so a caller must check an earlier operation before calling this.
    std::vector<std::string> keys;
    std::int32_t recNo = 0;
    std::string key;
    RewindIndex(index);
    MoveToNextKey(index, recNo, key);
    while (OpOk) {
      keys.push_back(key);
      MoveToNextKey(index, recNo, key);
    }
    return keys;
  }
};

TEST_F(CodeTableTest, NewFoldersGetTheirHeaders) {
  OpenCodeFiles(E);
  ASSERT_TRUE(OpOk);
  EXPECT_EQ(Keys(E.FirmCodeIndex), (std::vector<std::string>{" A       ", " B       ", " G       ", " H       ",
                                                              " M       "}));
  EXPECT_EQ(CountUsedRecords(E.FirmCodeFile), 5);
  EXPECT_EQ(Keys(E.CommonCodeIndex).size(), 8u);
  EXPECT_TRUE(std::filesystem::exists(dir_ + "/prog/kozkod.dat"));
  // Header keys start with a blank and not with the kind, so a table that has only its header
  // counts as empty.
  EXPECT_FALSE(CodeKindHasEntries(E, 'A'));

  std::string name;
  std::int16_t codeLength = 0, textLength = 0;
  ReadCodeTableDef(E, name, 'C', codeLength, textLength);
  EXPECT_EQ(name, "FEOR");
  EXPECT_EQ(codeLength, 4);
  EXPECT_EQ(textLength, 70);
  ReadCodeTableDef(E, name, 'B', codeLength, textLength);
  EXPECT_EQ(name, "Munkakör/beosztás"_852);
  // An unknown kind overwrites the name left by the previous call with an empty one, so no stale
  // definition survives.
  ReadCodeTableDef(E, name, 'Z', codeLength, textLength);
  EXPECT_EQ(name, "");
  EXPECT_EQ(codeLength, 0);
  CloseCodeFiles(E);
}

TEST_F(CodeTableTest, SelectionAndLookups) {
  OpenCodeFiles(E);
  ASSERT_TRUE(OpOk);
  SelectCodeFile(E, 'Z');
  EXPECT_EQ(E.CurrentCodeFile, &E.FirmCodeFile);
  SelectCodeFile(E, 'O');
  EXPECT_EQ(E.CurrentCodeFile, &E.CommonCodeFile);

  AddCode('A', "12", "Bérosztály"_852);
  TCodeRec r;
  ASSERT_TRUE(FindCodeRec(E, "A12", r));
  EXPECT_EQ(r.Raw({0, 9}), "A12      ");
  EXPECT_FALSE(FindCodeRec(E, "A13", r));
  EXPECT_TRUE(CodeKindHasEntries(E, 'A'));

  // Stored from 30 down to 1, so the ascending list below can only come from the index order. The
  // leading zero makes 07 sort before 10.
  for (int i = 30; i >= 1; --i) { const std::string code = (i < 10 ? "0" : "") + std::to_string(i); AddCode('G', code, "t" + std::to_string(i)); }
  TCodeList list;
  BuildCodeList(E, 'G', list);
  ASSERT_EQ(list.Count, 25);
  EXPECT_EQ(list.Entries[0].Code, "01");
  EXPECT_EQ(list.Entries[24].Code, "25");
  EXPECT_EQ(list.Entries[24].Text, "t25       ");  // the header's text length, 10
  // Positions count from 1 and 0 means absent. Code 26 is in the file but past the 25 entries the
  // list holds.
  EXPECT_EQ(CodeListIndex("07", list), 7);
  EXPECT_EQ(CodeListIndex("26", list), 0);
  std::string text;
  list.Width = 20;
  CodeListTextOrBlank(text, "99", list);
  EXPECT_EQ(text, std::string(20, ' '));
  CodeListText(text, "99", list);
  EXPECT_EQ(text, "");

  LoadCodeLists(E, "GA");
  CodeText(E, text, "G03", 5);
  EXPECT_EQ(text, "t3   ");
  CodeText(E, text, "G99", 5);
  EXPECT_EQ(text, "     ");
  // Kind D was not among the lists loaded above, yet its text is found, and it is cut to the six
  // characters asked for.
  AddCode('D', "HU", "Magyarország"_852);
  CodeText(E, text, "DHU", 6);
  EXPECT_EQ(text, "Magyar");
  TStringList lines;
  // Unlike the list above, this takes all 30 entries of the kind.
  AddCodeKindToStrings(E, 'G', lines);
  EXPECT_EQ(lines.Count(), 30);
  CloseCodeFiles(E);
}

TEST_F(CodeTableTest, DeletedIndexIsRebuiltAndCodesKept) {
  OpenCodeFiles(E);
  AddCode('A', "1", "Egy");
  AddCode('B', "22", "Kettő"_852);
  CloseCodeFiles(E);
  std::filesystem::remove(Path("kod.idx"));
  std::filesystem::remove(dir_ + "/prog/kozkod.idx");
  OpenCodeFiles(E);
  ASSERT_TRUE(OpOk);
  // Two added codes and the five headers. A second set of headers made during the rebuild would
  // raise this count.
  EXPECT_EQ(CountUsedRecords(E.FirmCodeFile), 7);
  EXPECT_EQ(Keys(E.FirmCodeIndex).size(), 7u);
  EXPECT_EQ(Keys(E.CommonCodeIndex).size(), 8u);
  TCodeRec r;
  EXPECT_TRUE(FindCodeRec(E, "B22", r));
  EXPECT_TRUE(notices.empty());
  CloseCodeFiles(E);
}

TEST_F(CodeTableTest, UnreadableDataFileIsReportedAndNothingMade) {
  // A directory under the data file's name makes the open fail although the name exists, which
  // must not be taken for a new folder that needs fresh files.
  std::filesystem::create_directory(Path("kod.dat"));  // opens with I/O result 5
  OpenCodeFiles(E);
  EXPECT_FALSE(OpOk);
  EXPECT_FALSE(Exists("kod.idx"));
  EXPECT_TRUE(std::filesystem::is_directory(Path("kod.dat")));
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/prog/kozkod.dat"));
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(notices[0].find("kod.dat"), std::string::npos);
  CloseCodeFiles(E);
}

}  // namespace
