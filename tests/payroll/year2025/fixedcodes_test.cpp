/*
 * Checks the lookups in the fixed code tables and the pop-ups that pick from them. Both answer
 * with a row number counted from 1 in the whole table, 0 meaning nothing found or chosen. Keys are
 * queued with io.Type before a pick is called, because it returns only once it has used them; the
 * Snap key runs onSnap, which copies the screen while the pop-up is still up.
 */
#include "payroll/year2025/fixedcodes.h"

#include <gtest/gtest.h>

#include "../../screen/window_fixture.h"
#include "browse/notice.h"

namespace {

using namespace Year2025;

TEST(CodeTables, Lookups) {
  EXPECT_EQ(RelQualityIndex("120 "), 1);
  EXPECT_EQ(RelQualityIndex("1120"), 4);
  // Codes are compared at their full width of four: without the trailing blank 120 is not found.
  EXPECT_EQ(RelQualityIndex("120"), 0);
  EXPECT_EQ(RelQualityText("1120"), "Szakkép.m.szerz"_852);
  EXPECT_EQ(RelQualityText("999 "), std::string(15, ' '));
  EXPECT_TRUE(IsKnownRelKind("82"));
  EXPECT_FALSE(IsKnownRelKind("91"));
  EXPECT_EQ(AbsenceCodeIndex("84"), 32);
  EXPECT_EQ(AbsenceCodeIndex("01"), 1);
  EXPECT_EQ(AbsenceCodeIndex("1"), 0);
  EXPECT_EQ(AbsenceCodeText("10"), std::string(10, ' '));
  EXPECT_EQ(AbsenceCodeText("41"), "Őrizetben "_852);
  // Here the beginning of a code is enough: 80 finds the first row that starts with it, 801.
  EXPECT_EQ(SzochoAllowanceIndex("80"), 11);
  EXPECT_EQ(SzochoAllowanceIndex("212"), 7);
  EXPECT_EQ(SzochoAllowanceIndex("9"), 0);
  // The widths are in bytes of code page 852, one per letter; an accented letter left in UTF-8
  // would make its row too long.
  for (auto row : RelQualityTable) EXPECT_EQ(row.size(), 19u) << row;
  for (auto row : AbsenceCodeTable) EXPECT_EQ(row.size(), 13u) << row;
  for (auto row : SzochoAllowanceTable) EXPECT_EQ(row.size(), 26u) << row;
}

class PickRelQualityTest : public WindowTest {
 protected:
  void TearDown() override {
    // The hook is global and may hold a reference to a test's local string, so it must go before
    // the next test.
    NoticeHook = nullptr;
    WindowTest::TearDown();
  }
};

TEST_F(PickRelQualityTest, ChoosesAmongTheQualitiesOfOneKind) {
  std::string shown;
  onSnap = [&] { shown = Chars(1, 80, 11) + Chars(1, 80, 12) + Chars(1, 80, 13); };
  io.Type(keys::Snap + keys::Enter);
  // 41 is the row in the whole table, not the place in the pop-up, which has a single line here.
  EXPECT_EQ(PickRelQuality("720 ", 10, 10), 41);  // the only quality of kind 7
  EXPECT_NE(shown.find("20  Tartós külszolg"_852), std::string::npos) << shown;

  io.Type(keys::Down + keys::Enter);
  EXPECT_EQ(PickRelQuality("120 ", 10, 5), 2);  // starts on its own row
  io.Type(keys::Enter);
  EXPECT_EQ(PickRelQuality("1120", 10, 5), 4);
  io.Type(keys::Esc);
  EXPECT_EQ(PickRelQuality("230 ", 10, 5), 0);
}

TEST_F(PickRelQualityTest, AKindWithoutQualitiesIsRefused) {
  std::string notice;
  NoticeHook = [&](std::string_view t) { notice = t; };
  // No key is queued: the refusal has to come before the pop-up waits for one.
  EXPECT_EQ(PickRelQuality("920 ", 10, 5), 0);
  EXPECT_EQ(notice, "Erre a jogviszonyra\nnincs kód!"_852);
}

// The absence codes and the szocho allowances in an option pop-up.
using TablePickTest = WindowTest;

TEST_F(TablePickTest, AbsenceCodesStartOnTheGivenCode) {
  std::string shown;
  onSnap = [&] {
    for (int r = 1; r <= 25; ++r) shown += Chars(1, 80, r) + "\n";
  };
  Pattern();
  // The screen is filled and remembered first, so that the comparison after the pick shows every
  // cell put back.
  const auto before = Cells();
  io.Type(keys::Snap + keys::Enter);
  EXPECT_EQ(PickAbsenceCode("84", 10, 5), 32);
  EXPECT_NE(shown.find("ollét kód"_852), std::string::npos) << shown;  // the title, cut to the width
  EXPECT_NE(shown.find("84 Ker.képt-n"_852), std::string::npos) << shown;
  EXPECT_EQ(Cells(), before);  // the pop-up is gone

  struct Case {
    const char* code;
    std::string keys;
    int result;
  } cases[] = {
      {"22", keys::Down + keys::Enter, 15},  // starts on 22, one down is 23
      {"10", keys::Enter, 1},                // not a code: the first row
      {"", keys::End + keys::Enter, 32},
      {"41", keys::Down + keys::Esc, 0},
  };
  for (const Case& c : cases) {
    io.Type(c.keys);
    EXPECT_EQ(PickAbsenceCode(c.code, 10, 5), c.result) << c.code;
  }
}

TEST_F(TablePickTest, SzochoAllowanceHandsBackTheWholeRow) {
  struct Case {
    const char* start;
    std::string keys;
    int result;
    std::string_view row;
  } cases[] = {
      {"80", keys::Enter, 11, "801 SZOC Szocszöv.tag 1.év"_852},  // the first row starting with 80
      {"212", keys::Down + keys::Enter, 8, "220 RHB  Megv.mkép,rehab  "_852},
      {"", keys::Enter, 1, "170 VKK  60+ volt közszolg"_852},
      {"9", keys::Enter, 1, "170 VKK  60+ volt közszolg"_852},  // no such row: the first
      {"804", keys::Esc, 0, ""},
  };
  for (const Case& c : cases) {
    // The row starts with text in it, which shows that Esc empties it rather than leaving the old
    // value.
    std::string row = "left over";
    io.Type(c.keys);
    EXPECT_EQ(PickSzochoAllowance(row, c.start, 40, 3), c.result) << c.start;
    EXPECT_EQ(row, c.row) << c.start;
  }
  std::string shown;
  onSnap = [&] {
    for (int r = 1; r <= 25; ++r) shown += Chars(1, 80, r) + "\n";
  };
  std::string row;
  io.Type(keys::Snap + keys::Esc);
  PickSzochoAllowance(row, "", 40, 3);
  EXPECT_NE(shown.find("Szocho kedvezmények"_852), std::string::npos) << shown;
  EXPECT_NE(shown.find("804 SZOC Szocszöv.tag 4.év"_852), std::string::npos) << shown;  // all 14 fit
}

}  // namespace
