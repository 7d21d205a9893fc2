/*
 * Checks the code lists and the row texts behind the 2024 choosers, without a screen. The table
 * tests store code records in a firm folder, build lists from them by letter, and then read texts
 * through the cache that LoadCodeLists fills. The code files must be open before records are
 * stored or lists built. The remaining tests need no stored records: they look up constant lists,
 * or format rows from records made in memory.
 */
#include "payroll/year2024/pick_lists.h"

#include "fixture.h"
#include "payroll/year2024/data_files.h"
#include "core/strutil.h"
#include "records_helper.h"

namespace {

using namespace Year2024;
using namespace Year2024Helpers;

class PickLists2024Test : public Year2024Test {
 protected:
  // The nine-byte field at the start of the record holds the letter and the code together and is
  // also the whole key, so the codes of one letter lie side by side in the index.
  void Code(std::string_view letterAndCode, std::string_view text) {
    TCodeRec rec;
    rec.Fill(' ');
    PutText(rec.data(), TField{0, 9}, letterAndCode);
    PutText(rec.data(), CodeRecLayout.Field("Text"), text);
    rec.data()[CodeRecLen - 1] = 0;
    StoreKeyed(ed->Files.FirmCodeFile, ed->Files.FirmCodeIndex, rec.data(), {TField{0, 9}});
  }
};

TEST_F(PickLists2024Test, CodeListsFromTheTablesAndTheirCache) {
  OpenCodeFiles(*ed);
  for (int i = 1; i <= 23; ++i) Code("G" + std::string(i < 10 ? "0" : "") + std::to_string(i), "Csoport " + std::to_string(i));
  Code("A0001", "Központ"_852);
  TCodeList groups;
  BuildCodeList(*ed, 'G', groups);
  ASSERT_EQ(groups.Count, 23);
  EXPECT_EQ(groups.Entries[0].Code, "01");        // cut to the definition's code length 2
  EXPECT_EQ(groups.Entries[22].Text, "Csoport 23");  // and the text to 10
  // Positions count from 1, which leaves 0 free to mean that the code is not in the list.
  EXPECT_EQ(CodeListIndex("23", groups), 23);
  EXPECT_EQ(CodeListIndex("24", groups), 0);
  // The table now holds thirty G codes, five more than a list takes.
  for (int i = 24; i <= 30; ++i) Code("G" + std::to_string(i), "x");
  BuildCodeList(*ed, 'G', groups);
  EXPECT_EQ(groups.Count, 25);  // at most 25

  LoadCodeLists(*ed, "G");
  std::string text;
  // The last argument is the exact width of the result: "Csoport 2" is cut to 5 characters or
  // padded to 12, and an unknown code gives blanks of that width.
  CodeTextByLetter(*ed, text, "G02", 5);
  EXPECT_EQ(text, "Csopo");
  CodeTextByLetter(*ed, text, "G02", 12);
  EXPECT_EQ(text, "Csoport 2   ");
  CodeTextByLetter(*ed, text, "G99", 4);
  EXPECT_EQ(text, "    ");
  CodeTextByLetter(*ed, text, "A0001", 9);  // not cached: from the table
  EXPECT_EQ(text, std::string("Központ  "_852));
  // A new load replaces the cache.
  LoadCodeLists(*ed, "A");
  EXPECT_EQ(ed->CodeListLetters, "A");
  EXPECT_EQ(ed->CodeListCache[0]->Count, 1);
  EXPECT_EQ(ed->CodeListCache[1], nullptr);

  TStringList lines;
  AddCodeKindToStrings(*ed, 'A', lines);
  ASSERT_EQ(lines.Count(), 1);
  EXPECT_EQ(lines.Get(0), "0001=" + PadRight("Központ"_852, 20));  // cut to the lengths, not trimmed
  CloseCodeFiles(*ed);
}

TEST(CodeListConstants2024Test, TextsAndBlanks) {
  std::string s;
  CodeListText(s, "X", BenefitKindList);
  EXPECT_EQ(s, std::string("TpénzÜB-ig"_852));
  CodeListTextOrBlank(s, "Q", BenefitKindList);
  EXPECT_EQ(s, std::string(10, ' '));
  CodeListText(s, "Q", BenefitKindList);
  EXPECT_EQ(s, "");
  CodeListText(s, "8", RelKindList);
  EXPECT_EQ(s, "EKHO");
  CodeListText(s, "9", InsuranceStatusList);
  EXPECT_EQ(s, std::string("Szoc.szövt"_852));
}

TEST(PickRows2024Test, RowsFilterAndDots) {
  TEmployeeRec r = MakeEmployee("00000000001", "KISS ANNA", "11", "20 ", "20240301", "00000000");
  PutText(r.data(), Emp::BirthDate, "19850612");
  // The name fills 25 columns, 9 letters and 16 blanks here. 85 comes from the birth year 1985,
  // and "1/1" from the two digits of the relationship code "11".
  EXPECT_EQ(EmployeePickRow(r, false), "KISS ANNA" + std::string(16, ' ') + " 85 1/1 2024.03.01-0000.00.00");
  EXPECT_EQ(EmployeePickRow(r, true), "KISS ANNA" + std::string(16, ' ') + " 85 1/1-20  2024.03.01-0000.00.00");
  EXPECT_TRUE(PeriodCoversPickMonth("20240101", "00000000", "202403"));
  EXPECT_TRUE(PeriodCoversPickMonth("20240101", "20240315", "202403"));
  // The period ends on 29 February, the day before the month asked for; one day inside March would
  // be enough to count.
  EXPECT_FALSE(PeriodCoversPickMonth("20240101", "20240229", "202403"));
  EXPECT_FALSE(PeriodCoversPickMonth("20240401", "", "202403"));
  // With no month given the filter is off, so even a period starting in 2099 passes.
  EXPECT_TRUE(PeriodCoversPickMonth("20990101", "", ""));
  std::string s;
  // The trailing blanks give way to dots, so three letters get five of them. A text already longer
  // than the width is kept whole.
  DotFill(s, "abc  ", 8);
  EXPECT_EQ(s, "abc.....");
  DotFill(s, "abcdefghij", 8);
  EXPECT_EQ(s, "abcdefghij");
  std::array<unsigned char, BenefitRecLen> b{};
  std::fill(b.begin(), b.end(), ' ');
  PutText(b.data(), TField{0, 30}, "NAGY");
  b[55] = 'C';
  PutText(b.data(), TField{59, 8}, "20240115");
  b[58] = '2';
  // The 30-byte name is shown in 25 columns, the 'C' at offset 55 appears as "CSED", and the
  // character at 58 follows "jv:".
  EXPECT_EQ(BenefitPickRow(b), "NAGY" + std::string(21, ' ') + " CSED 2024.01.15 jv:2");
}

TEST(PickEmployee2024Test, AnotherSourceGivesFalseAtOnce) {
  TEdition ed;
  std::int32_t recNo = 7;
  TEmployeeRec rec;
  // The edition has no open files here, so the refusal must come before any record is read, and
  // recNo must keep its 7.
  EXPECT_FALSE(PickEmployee(ed, "", 1, 1, 3, recNo, rec));
  EXPECT_EQ(recNo, 7);
}

}  // namespace
