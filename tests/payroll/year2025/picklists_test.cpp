/*
 * Drives the console side of choosing from lists: a progress bar, marked text, the month and
 * prefix filters, and the dialogs that pick employees, codes, relationships and work schedules.
 * The screen tests draw, then read characters and attributes back from the screen. The dialog
 * tests store a few records in a firm folder, queue timed keys on the test terminal and then call
 * the dialog, which takes the keys as it runs. Keys have to be queued before the call, because the
 * call comes back only when the dialog has ended.
 */
#include "payroll/year2025/picklists.h"

#include <gtest/gtest.h>

#include "../../screen/window_fixture.h"
#include "payroll/year2025/firmcodes.h"
#include "payroll/year2025/yearfiles.h"
#include "payroll_fixture.h"
#include "platform/cp852.h"

using namespace Year2025;

namespace {

using PickScreenTest = ScreenTest;

// The cells fill whatever the label leaves free, so the columns checked here hold for a
// six-character label: label in 1 to 6, first bar in 7, cells in 8 to 74, second bar in 75.
TEST_F(PickScreenTest, ProgressBarDrawsItsDonePartInverse) {
  SetTextAttribute(0x17);
  ShowProgressBar("Munka ", 4, 1, 3);
  // 80 - 6 - 7 = 67 '>' cells between the two bars, a quarter done (16).
  const std::string row = ShownRow(3);
  EXPECT_EQ(row.substr(0, row.find_last_not_of(' ') + 1),
            std::string("Munka │"_852) + std::string(67, '>') + std::string("│  25%"_852));
  // 0x71 is 0x17 with its two halves swapped, so the done part follows the current attribute. 67 *
  // 1 / 4 = 16.75 is cut to 16 cells, columns 8 to 23, and the cursor is left on column 24, the
  // first cell still to do.
  EXPECT_EQ(BufAttr(6, 3), 0x17);
  EXPECT_EQ(BufAttr(7, 3), 0x17);   // the first bar
  EXPECT_EQ(BufAttr(8, 3), 0x71);   // done
  EXPECT_EQ(BufAttr(23, 3), 0x71);
  EXPECT_EQ(BufAttr(24, 3), 0x17);  // to do
  EXPECT_EQ(CursorColumn(), 24);

  // At the full count the number with "db" is written over the first nine cells, so the '>' signs
  // show again from column 17. The inverse part now reaches column 74, the last cell before the
  // second bar.
  ShowProgressBar("Munka ", 4, 4, 3);
  const std::string done = ShownRow(3);
  EXPECT_EQ(done.substr(0, 20), std::string("Munka │     4 db>>>>"_852));
  EXPECT_EQ(done.substr(74, 6), std::string("│ 100%"_852));
  EXPECT_EQ(BufAttr(74, 3), 0x71);

  // A total of 0 has no percentage to work out; the label must still appear, with the cursor right
  // behind it.
  ShowProgressBar("Kezdés"_852, 0, 0, 5);
  EXPECT_EQ(ShownRow(5).substr(0, 6), std::string("Kezdés"_852));
  EXPECT_EQ(CursorColumn(), 7);
}

TEST_F(PickScreenTest, MarkedTextSwitchesAttributeAndBlanksTheRest) {
  // The row is filled with 'x' first, so that cells the call blanks can be told from cells it
  // never touches.
  FillScreenRect(1, 2, 80, 2, 'x', 7);
  SetTextAttribute(0x07);
  // Each ':' switches between normal and inverse and takes no cell itself, so c and d land on
  // columns 5 and 6. The '&' takes no cell either; here the rest of the row behind the text ends
  // up blank.
  WriteMarkedText(3, 2, "ab:cd:e&f");
  EXPECT_EQ(ShownRow(2).substr(0, 10), "xxabcdef  ");
  EXPECT_EQ(BufAttr(4, 2), 0x07);
  EXPECT_EQ(BufAttr(5, 2), 0x70);
  EXPECT_EQ(BufAttr(6, 2), 0x70);
  EXPECT_EQ(BufAttr(7, 2), 0x07);
  EXPECT_EQ(GetTextAttribute(), 0x07);
  FillScreenRect(1, 4, 80, 4, 'x', 7);
  // An '&' with nothing after it blanks nothing: the 'x' cells behind "ab" stay.
  WriteMarkedText(1, 4, "ab&");
  EXPECT_EQ(ShownRow(4).substr(0, 4), "abxx");
}

// A period passes when it has begun by the month and has not ended before it. A leaving date of
// zeros or blanks means still employed, and an empty month lets even an entry in 2099 through.
TEST(PickFilterTest, MonthFilterAndPrefix) {
  struct Case {
    const char* entry;
    const char* leaving;
    const char* month;
    bool passes;
  } cases[] = {
      {"20250301", "00000000", "202503", true},  {"20250401", "00000000", "202503", false},
      {"20240101", "20250315", "202503", true},  {"20240101", "20250228", "202503", false},
      {"20240101", "        ", "202503", true},  {"20990101", "00000000", "", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PeriodMatchesPickFilter(c.entry, c.leaving, c.month), c.passes) << c.entry << " " << c.leaving;
  EXPECT_EQ(ComparePrefix("KOVÁCS"_852, "KOV"), 0);
  EXPECT_EQ(ComparePrefix("ABA", "KOV"), -1);
  EXPECT_EQ(ComparePrefix("NAGY", "KOV"), 1);
  // A text shorter than the prefix sorts before it, even where all its characters agree.
  EXPECT_EQ(ComparePrefix("KO", "KOV"), -1);
}

TEST(PickEmployeeTest, UnknownKindGivesFalseAtOnce) {
  TEdition E;
  std::int32_t recNo = 7;
  TEmployeeRec rec;
  // No keys are queued: the call has to return before it reads any input, and recNo must keep the
  // caller's value.
  EXPECT_FALSE(PickEmployee(E, "", 1, 1, 3, recNo, rec));
  EXPECT_EQ(recNo, 7);
}


// Asking for a name on the console and choosing from the employees of a
// small firm folder.
class EmployeeByNameTest : public WindowTest {
 protected:
  // The firm folder fixture, run by hand beside the screen.
  struct Folder : FirmFolderTest {
    // A gtest fixture is abstract until it has a TestBody; the empty one lets this one be a plain
    // member.
    void TestBody() override {}
    // SetUp and TearDown are protected in the fixture, so the outer class reaches them through
    // Start and Stop.
    void Start() { SetUp(); }
    void Stop() { TearDown(); }
    using FirmFolderTest::E;
    using FirmFolderTest::Store;
  };
  void SetUp() override {
    WindowTest::SetUp();
    folder.Start();
    // The files must be open before the loop below stores records and their index entries.
    // TearDown undoes these steps in reverse order.
    OpenEmployeeFiles(folder.E);
    const std::string_view names[] = {"KISS ANNA", "KOVÁCS BÉLA"_852, "NAGY PÉTER"_852};
    for (int i = 0; i < 3; ++i) {
      TEmployeeRec r;
      r.Fill(' ');
      r.Set("id", "0000000000" + std::to_string(i + 1));
      r.Set("relNo", "0001");
      r.Set("name", names[i]);
      // Both indexes get an entry, as the lists run by name and a record may be looked up by id.
      // Stored in this order, the three names become records 1, 2 and 3, which the tests expect
      // back in recNo.
      folder.Store(folder.E.EmployeeFile, r,
                   {{&folder.E.EmployeeIndex, {EmployeeLayout.Field("id")}},
                    {&folder.E.EmployeeNameIndex, {EmployeeLayout.Field("name")}}});
    }
  }
  void TearDown() override {
    CloseEmployeeFiles(folder.E);
    folder.Stop();
    WindowTest::TearDown();
  }
  // Each piece arrives on its own, well after the terminal's wait for what
  // follows an Esc, so that an Esc is read as a key of its own.
  bool Ask(std::initializer_list<std::string> pieces, TEmployeeRec& rec, std::int32_t& recNo) {
    std::int64_t t = io.NowMs();
    for (const auto& p : pieces) io.TypeAt(t += 200, p);
    return PickEmployeeByName(folder.E, rec, recNo);
  }
  Folder folder;
};

TEST_F(EmployeeByNameTest, TypedStartOpensTheListAndAChoiceEndsTheDialog) {
  std::string list;
  // The callback runs when the Snap key is read, while the list is still open; after the choice
  // the list could no longer be looked at.
  onSnap = [&] {
    for (int r = 8; r <= 19; ++r) list += Chars(1, 80, r) + "\n";
  };
  TEmployeeRec rec;
  std::int32_t recNo = 0;
  // The typed "ko" is in small letters, yet the list opens on KOVÁCS BÉLA.
  ASSERT_TRUE(Ask({"ko", keys::Enter, keys::Snap, keys::Enter}, rec, recNo));
  EXPECT_EQ(recNo, 2);
  EXPECT_EQ(rec.Get("name"), "KOVÁCS BÉLA"_852);
  // The list opens at column 3, six rows under the prompt, on the typed start.
  EXPECT_NE(list.find(" D o l g o z ó k "_852), std::string::npos) << list;
  // The snapshot starts at row 8 and each row begins with 80 characters, so this looks at row 8
  // alone: the prompt row 2 plus 6.
  EXPECT_NE(list.substr(0, 80).find(" D o l g o z ó k "_852), std::string::npos) << list;
  EXPECT_EQ(list.substr(0, 3).find_first_not_of(' '), 2u) << list;
  const std::string rule = "-" + std::string(45, '=');
  EXPECT_EQ(ShownRow(1).substr(0, 46), rule);
  EXPECT_EQ(ShownRow(2).substr(0, 54),
            std::string("N  É  V  (név eleje) ? "_852) + std::string("KOVÁCS BÉLA"_852) + std::string(20, ' '));
  EXPECT_EQ(ShownRow(4).substr(0, 46), rule);
}

TEST_F(EmployeeByNameTest, AskedLowOnTheScreenTheListStaysAtRowTen) {
  std::string list;
  onSnap = [&] { list = Chars(1, 80, 10); };
  // Six rows under the prompt would be row 28, so the list takes row 10 instead.
  MoveCursor(1, 23);  // the four lines scroll the screen: the prompt lands on row 22
  TEmployeeRec rec;
  std::int32_t recNo = 0;
  ASSERT_TRUE(Ask({"nagy", keys::Enter, keys::Snap, keys::Enter}, rec, recNo));
  EXPECT_EQ(recNo, 3);
  EXPECT_NE(list.find(" D o l g o z ó k "_852), std::string::npos) << list;
  EXPECT_EQ(ShownRow(22).substr(0, 33), std::string("N  É  V  (név eleje) ? NAGY PÉTER"_852));
}

TEST_F(EmployeeByNameTest, NoChoiceClearsTheFieldAndAsksAgain) {
  TEmployeeRec rec;
  std::int32_t recNo = 0;
  // Esc in the list: the field is empty again, so Enter lists from the first name.
  ASSERT_TRUE(Ask({"NA", keys::Enter, keys::Esc, keys::Enter, keys::Enter}, rec, recNo));
  EXPECT_EQ(rec.Get("name"), "KISS ANNA");
  EXPECT_EQ(recNo, 1);
}

TEST_F(EmployeeByNameTest, EscInTheFieldGivesFalse) {
  TEmployeeRec rec;
  // The 9 is a marker: neither way of giving up may change it. In the second run the first Esc
  // closes only the list and the next one leaves the field.
  std::int32_t recNo = 9;
  EXPECT_FALSE(Ask({"KI", keys::Esc}, rec, recNo));
  EXPECT_EQ(recNo, 9);
  EXPECT_FALSE(Ask({"KI", keys::Enter, keys::Esc, keys::Esc}, rec, recNo));
  EXPECT_EQ(recNo, 9);
}

// Choosing from a code list on the screen: the menu opens on the start code.
TEST_F(EmployeeByNameTest, CodeListOpensOnTheStartCode) {
  // A result of 0 stands for no choice. An empty start opens on the first code, and Down from 3
  // gives 4.
  struct Case {
    std::string_view start;
    std::vector<std::string> keys;
    std::int16_t chosen;
  } cases[] = {
      {"3", {keys::Enter}, 3},
      {"3", {keys::Down, keys::Enter}, 4},
      {"", {keys::Enter}, 1},
      {"5", {keys::Esc}, 0},
  };
  for (const Case& c : cases) {
    std::int64_t t = io.NowMs();
    for (const auto& k : c.keys) io.TypeAt(t += 200, k);
    EXPECT_EQ(PickFromCodeList(c.start, RelKindList, 10, 5, "Jogviszony"), c.chosen) << c.start;
  }
}

// The other relationships of one employee (idok.dat by name and entry
// date), limited by '/' and a month they must cover; the choice is completed
// from the master record.
TEST_F(EmployeeByNameTest, OtherRelationshipsOfOneEmployeeAndAMonth) {
  // Stores one record in the period file with its entries in both indexes; the order of the fields
  // in a key sets the order of its list.
  const auto period = [&](const char* id, const char* name, const char* type, const char* relNo, const char* entry,
                          const char* leaving) {
    TEmployeeRec r;
    r.Fill(' ');
    r.Set("id", id);
    r.Set("name", name);
    r.Set("periodType", type);
    r.Set("relNo", relNo);
    r.Set("entryDate", entry);
    r.Set("leavingDate", leaving);
    folder.Store(folder.E.PeriodFile, r,
                 {{&folder.E.PeriodIndex, {EmployeeLayout.Field("periodType"), EmployeeLayout.Field("id"),
                                           EmployeeLayout.Field("relNo"), EmployeeLayout.Field("entryDate")}},
                  {&folder.E.PeriodNameIndex, {EmployeeLayout.Field("name"), EmployeeLayout.Field("entryDate")}}});
  };
  period("00000000001", "KISS ANNA", "03", "0002", "20240101", "20241231");
  period("00000000001", "KISS ANNA", "01", "0003", "20250101", "00000000");
  period("00000000002", "KISS ANNA", "01", "0002", "20240601", "00000000");  // another employee
  // By entry date the list of employee 1 is 0002, then 0003. Down reaches 0003 at once, so the
  // namesake's period from June 2024 is not in between. The month may have four or six digits:
  // 2503 drops 0002, which ended in 2024, and 202406 drops 0003, which began in 2025.
  struct Case {
    std::string_view start;
    std::vector<std::string> keys;
    bool chosen;
    std::string_view relNo;
  } cases[] = {
      {"", {keys::Enter}, true, "0002"},
      {"", {keys::Down, keys::Enter}, true, "0003"},
      {"/2503", {keys::Enter}, true, "0003"},
      {"KISS/202406", {keys::Enter}, true, "0002"},
      {"", {keys::Esc}, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.start) + "/" + std::to_string(c.keys.size()));
    std::int64_t t = io.NowMs();
    for (const auto& k : c.keys) io.TypeAt(t += 200, k);
    TEmployeeRec rec;
    std::int32_t recNo = 0;
    ASSERT_EQ(PickOtherRelationship(folder.E, c.start, 3, 5, "00000000001", recNo, rec), c.chosen);
    if (!c.chosen) continue;
    EXPECT_EQ(rec.Get("relNo"), c.relNo);
    // The namesake also has a relationship 0002, so only the id shows that the right one was
    // chosen.
    EXPECT_EQ(rec.Get("id"), "00000000001");
  }
}

// The loaded work schedules as a menu, opening on the start digit's.
TEST_F(EmployeeByNameTest, WorkScheduleMenuOfTheLoadedSchedules) {
  TWorkScheduleRec rec;
  EXPECT_FALSE(PickWorkSchedule(folder.E, "1", 10, 5, rec));  // none loaded: no menu
  for (int d : {2, 5}) {
    // The slot number is the schedule's digit, and the record repeats that digit as its first
    // character.
    TWorkScheduleRec& s = folder.E.WorkSchedules[static_cast<std::size_t>(d)];
    s.Fill(' ');
    s.data()[0] = static_cast<unsigned char>('0' + d);
    PutText(s.data(), WorkScheduleLayout.Field("name"), d == 2 ? "Kettes" : "Otos");
  }
  struct Case {
    std::string_view start;
    std::vector<std::string> keys;
    bool chosen;
    char digit;
  } cases[] = {
      {"5", {keys::Enter}, true, '5'},
      {"5", {keys::Up, keys::Enter}, true, '2'},
      {"", {keys::Enter}, true, '2'},
      {"7", {keys::Enter}, true, '2'},  // not loaded: the first one
      {"5", {keys::Esc}, false, ' '},
  };
  for (const Case& c : cases) {
    std::int64_t t = io.NowMs();
    for (const auto& k : c.keys) io.TypeAt(t += 200, k);
    // Blanked for each case, so a digit left by the case before cannot pass as this one's result.
    rec.Fill(' ');
    ASSERT_EQ(PickWorkSchedule(folder.E, c.start, 10, 5, rec), c.chosen) << c.start;
    if (c.chosen) {
      EXPECT_EQ(rec.data()[0], c.digit) << c.start;
    }
  }
}

}  // namespace
