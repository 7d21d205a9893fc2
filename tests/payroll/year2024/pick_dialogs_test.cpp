// The choosers of the 2024 edition run on the screen over a small firm
// folder: the payroll-group menu and the name prompt that leads into the
// employee list.
#include "../../screen/window_fixture.h"
#include "fixture.h"
#include "payroll/year2024/data_files.h"
#include "payroll/year2024/pay_titles.h"
#include "payroll/year2024/pick_lists.h"
#include "records_helper.h"

namespace {

using namespace Year2024;
using namespace Year2024Helpers;

// Joins two fixtures that each expect to be the test itself: the screen by inheritance, the firm
// folder as a member. The folder is started after the screen and stopped before it, and the record
// files are closed while the folder still exists.
class PickDialogs2024Test : public WindowTest {
 protected:
  // The firm folder fixture, run by hand beside the screen.
  struct Folder : Year2024Test {
    // GoogleTest leaves TestBody pure virtual, so without this empty body Folder would be abstract
    // and could not be a member.
    void TestBody() override {}
    void Start() { SetUp(); }
    void Stop() { TearDown(); }
    using Year2024Test::ed;
  };
  void SetUp() override {
    WindowTest::SetUp();
    folder.Start();
  }
  void TearDown() override {
    // Both closes run after every test here, also after those that opened one file group or none,
    // so they have to accept files that were not opened.
    CloseEmployeeFiles(*folder.ed);
    CloseCodeFiles(*folder.ed);
    folder.Stop();
    WindowTest::TearDown();
  }
  // Each piece well after the one before, so that an Esc is a key of its own.
  void Keys(std::initializer_list<std::string> pieces) {
    // The times count from the present moment of the screen's clock, so keys can be queued again
    // after an earlier dialog has used up its own.
    std::int64_t t = io.NowMs();
    for (const auto& p : pieces) io.TypeAt(t += 200, p);
  }
  // Stores n group codes, "G01", "G02" and so on, and leaves the code files open for the test;
  // TearDown closes them.
  void Groups(int n) {
    OpenCodeFiles(*folder.ed);
    for (int i = 1; i <= n; ++i) {
      TCodeRec rec;
      rec.Fill(' ');
      // The leading zero keeps the keys in numeric order, since as text "G10" would come before
      // "G2".
      const std::string code = (i < 10 ? "0" : "") + std::to_string(i);
      PutText(rec.data(), TField{0, 9}, "G" + code);
      PutText(rec.data(), CodeRecLayout.Field("Text"), "Csoport " + code);
      rec.data()[CodeRecLen - 1] = 0;
      StoreKeyed(folder.ed->Files.FirmCodeFile, folder.ed->Files.FirmCodeIndex, rec.data(), {TField{0, 9}});
    }
  }
  // Joins the 25 rows with line ends, so a text searched for can't be found across the end of one
  // row and the start of the next.
  std::string Screen() {
    std::string s;
    for (int r = 1; r <= 25; ++r) s += Chars(1, 80, r) + "\n";
    return s;
  }
  Folder folder;
};

TEST_F(PickDialogs2024Test, PayrollGroupMenuOffersTwentyGroupsAndTheTwoChoices) {
  // Three more groups than the menu shows, so the limit of twenty is reached and "Csoport 21" must
  // be missing.
  Groups(23);
  std::string shown;
  onSnap = [&] { shown = Screen(); };
  std::initializer_list<std::string> down21 = {keys::Snap};
  std::vector<std::string> presses(down21);
  // Rows 1 to 20 are the groups, 21 is "Mindenki" and 22 "Egyenként". From row 1, 21 steps down
  // reach row 22, whose result is -2.
  for (int i = 0; i < 21; ++i) presses.push_back(keys::Down);
  presses.push_back(keys::Enter);
  std::int64_t t = io.NowMs();
  for (const auto& p : presses) io.TypeAt(t += 20, p);
  EXPECT_EQ(PickPayrollGroup(*folder.ed, 5, 2), -2);  // "Egyenként "
  EXPECT_NE(shown.find("Csoport 20"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("Csoport 21"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Mindenki"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Egyenként"_852), std::string::npos) << shown;
  EXPECT_NE(shown.find("mf.csoport"), std::string::npos) << shown;  // the title

  Keys({keys::Esc});
  // Esc gives 999, which can't be mistaken for a group row or for the negative results of the two
  // extra choices.
  EXPECT_EQ(PickPayrollGroup(*folder.ed, 5, 2), 999);
  presses.assign(20, keys::Down);
  presses.push_back(keys::Enter);
  t = io.NowMs();
  for (const auto& p : presses) io.TypeAt(t += 20, p);
  EXPECT_EQ(PickPayrollGroup(*folder.ed, 5, 2), -1);  // "Mindenki  "
  // A group gives its row in the menu: two steps down from row 1 is 3.
  Keys({keys::Down, keys::Down, keys::Enter});
  EXPECT_EQ(PickPayrollGroup(*folder.ed, 5, 2), 3);
}

TEST_F(PickDialogs2024Test, NameLeadsIntoTheEmployeeList) {
  OpenEmployeeFiles(*folder.ed);
  const std::string_view names[] = {"KISS ANNA", "KOVÁCS BÉLA"_852, "NAGY PÉTER"_852};
  for (int i = 0; i < 3; ++i) {
    const TEmployeeRec r = MakeEmployee("0000000000" + std::to_string(i + 1), names[i], "11", "20 ", "20240101");
    StoreKeyed(folder.ed->Files.EmployeeFile, folder.ed->Files.EmployeeIndex, r.data(), {Emp::Id});
    // The record just stored is the last one, so its number is the slot count less one. For the
    // second name this is 2, the number the dialog has to give back.
    std::int32_t rn = CountRecordSlots(folder.ed->Files.EmployeeFile) - 1;
    // The key is the whole name field with its padding, as it lies in the record.
    std::string key(RawText(r.data(), Emp::Name));
    InsertKey(folder.ed->Files.EmployeeNameIndex, rn, key);
  }
  std::string list;
  onSnap = [&] { list = Screen(); };
  // The lower-case "ko" has to find KOVÁCS BÉLA. The first Enter closes the prompt, the snap
  // catches the list and the second Enter takes the row it stands on.
  Keys({"ko", keys::Enter, keys::Snap, keys::Enter});
  TEmployeeRec rec;
  std::int32_t recNo = 0;
  ASSERT_TRUE(AskEmployeeByName(*folder.ed, rec, recNo));
  EXPECT_EQ(recNo, 2);
  EXPECT_EQ(GetText(rec.data(), Emp::Name), std::string("KOVÁCS BÉLA"_852));
  EXPECT_NE(list.find(" D o l g o z ó k "_852), std::string::npos) << list;
  EXPECT_NE(list.find("KOVÁCS BÉLA"_852), std::string::npos) << list;
  EXPECT_NE(ShownRow(2).find("N  É  V  (név eleje) ?"_852), std::string::npos);
  EXPECT_EQ(ShownRow(1).substr(0, 45), std::string(45, '='));
  EXPECT_EQ(ShownRow(3).substr(0, 30), std::string("KOVÁCS BÉLA"_852) + std::string(19, ' '));

  // Esc in the list clears the field and asks again; Esc there ends it.
  Keys({"NA", keys::Enter, keys::Esc, keys::Esc});
  // A value that no stored record has, to show that a cancelled dialog leaves the caller's number
  // alone.
  recNo = 9;
  EXPECT_FALSE(AskEmployeeByName(*folder.ed, rec, recNo));
  EXPECT_EQ(recNo, 9);
}

TEST_F(PickDialogs2024Test, PayTitlePickCopiesATypedItem) {
  TEdition& ed = *folder.ed;
  PutItem(ed, 55, {.Group = 1, .Type = 1}, "Alapbér"_852);
  // The deduction is half the length of the 80-byte item it is read into. The 'D' filling makes
  // each of its bytes up to the fortieth visible in the comparison.
  std::string deductionBytes("205Levonás        "_852);  // a 40-byte deduction
  deductionBytes.resize(40, 'D');
  ed.PayItemTable.Put(205, std::vector<unsigned char>(deductionBytes.begin(), deductionBytes.end()));
  std::string shown;
  onSnap = [&] { shown = Screen(); };
  // The list starts on the line of the start code; Enter takes it.
  Keys({keys::Snap, keys::Enter});
  TPayItemRec item;
  // The filling shows that the pick itself writes the zeros after the deduction, since untouched
  // bytes would still be '?'.
  item.Fill('?');
  ASSERT_TRUE(PickPayItemFromList(ed, "205", 10, 3, item));
  EXPECT_NE(shown.find("JOGC"), std::string::npos) << shown;
  EXPECT_NE(shown.find("055=Alapbér"_852), std::string::npos) << shown;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(item.data()), 40), deductionBytes);
  EXPECT_EQ(std::count(item.Bytes.begin() + 40, item.Bytes.end(), 0), 40);  // nothing past the deduction
  EXPECT_EQ(ed.PayItemListMode, 0);

  // With no start code, the first Enter takes 205 although 055 comes earlier in the table, because
  // the deduction list leaves earnings out.
  Keys({keys::Enter});
  TDeductionItemRec deduction;
  ASSERT_TRUE(PickDeductionItem(ed, "", 10, 3, deduction));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(deduction.data()), 40), deductionBytes);
  EXPECT_EQ(ed.PayItemPickMode, 0);
  // The pick mode goes back to 0 after the choice, and after Esc as well, but the list mode stays
  // at 2.
  EXPECT_EQ(ed.PayItemListMode, 2);
  Keys({keys::Esc});
  EXPECT_FALSE(PickEarningsItem(ed, "", 10, 3, item));
  EXPECT_EQ(ed.PayItemPickMode, 0);
}

using Screen2024Test = WindowTest;

TEST_F(Screen2024Test, HotKeyLineHidesItsMarksAndInvertsAfterAColon) {
  FillScreenRect(1, 2, 80, 2, 'x', 7);
  SetTextAttribute(0x07);
  // The marks take no cell: from column 3, a and b stand in 3 and 4, c and d in 5 and 6, e and f
  // in 7 and 8.
  WriteHotKeyLine(3, 2, "ab:cd:e&f");
  EXPECT_EQ(ShownRow(2).substr(0, 10), "xxabcdef  ");
  EXPECT_EQ(BufAttr(4, 2), 0x07);
  EXPECT_EQ(BufAttr(5, 2), 0x70);  // after the first ':'
  EXPECT_EQ(BufAttr(6, 2), 0x70);
  EXPECT_EQ(BufAttr(7, 2), 0x07);  // the second switches back
  EXPECT_EQ(BufAttr(10, 2), 0x07);  // the rest blanked in the starting attribute
  EXPECT_EQ(GetTextAttribute(), 0x07);
  FillScreenRect(1, 4, 80, 4, 'x', 7);
  WriteHotKeyLine(1, 4, "a:b&");
  EXPECT_EQ(ShownRow(4).substr(0, 4), "abxx");  // a closing '&' leaves the row as it was
}

TEST_F(Screen2024Test, ProgressBarFullAndEmpty) {
  SetTextAttribute(0x17);
  ShowProgressBar("Munka ", 4, 4, 3);
  // 80 - 6 - 7 = 67 cells, all done: inverted, the count over the bar.
  const std::string row = ShownRow(3);
  EXPECT_EQ(row.substr(0, 20), std::string("Munka │     4 db>>>>"_852));
  EXPECT_EQ(row.substr(74, 6), std::string("│ 100%"_852));
  EXPECT_EQ(BufAttr(7, 3), 0x17);
  // 0x71 is 0x17 with text and background colours exchanged. The bar runs from column 8 to 74,
  // between the two frame lines in 7 and 75.
  for (int x : {8, 40, 74}) EXPECT_EQ(BufAttr(x, 3), 0x71) << x;
  EXPECT_EQ(BufAttr(75, 3), 0x17);
  ShowProgressBar("Munka ", 4, 1, 5);
  EXPECT_EQ(BufAttr(8, 5), 0x71);
  // A quarter of 67 cells is 16.75, cut to 16, so columns 8 to 23 are inverted and 24 is the first
  // plain one.
  EXPECT_EQ(BufAttr(24, 5), 0x17);  // 16 of 67 done
  // A total of 0 has no percentage to work out, yet the title must still appear.
  ShowProgressBar("Kezdés"_852, 0, 0, 6);
  EXPECT_EQ(ShownRow(6).substr(0, 6), std::string("Kezdés"_852));
}

}  // namespace
