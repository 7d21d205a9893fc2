#include "payroll/year2025/fixedcodes.h"

#include <gtest/gtest.h>

#include "../../screen/window_fixture.h"
#include "browse/notice.h"

namespace {

using namespace Year2025;

TEST(CodeTables, Lookups) {
  EXPECT_EQ(RelQualityIndex("120 "), 1);
  EXPECT_EQ(RelQualityIndex("1120"), 4);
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
  EXPECT_EQ(SzochoAllowanceIndex("80"), 11);
  EXPECT_EQ(SzochoAllowanceIndex("212"), 7);
  EXPECT_EQ(SzochoAllowanceIndex("9"), 0);
  for (auto row : RelQualityTable) EXPECT_EQ(row.size(), 19u) << row;
  for (auto row : AbsenceCodeTable) EXPECT_EQ(row.size(), 13u) << row;
  for (auto row : SzochoAllowanceTable) EXPECT_EQ(row.size(), 26u) << row;
}

class PickRelQualityTest : public WindowTest {
 protected:
  void TearDown() override {
    NoticeHook = nullptr;
    WindowTest::TearDown();
  }
};

TEST_F(PickRelQualityTest, ChoosesAmongTheQualitiesOfOneKind) {
  std::string shown;
  onSnap = [&] { shown = Chars(1, 80, 11) + Chars(1, 80, 12) + Chars(1, 80, 13); };
  io.Type(keys::Snap + keys::Enter);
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
  EXPECT_EQ(PickRelQuality("920 ", 10, 5), 0);
  EXPECT_EQ(notice, "Erre a jogviszonyra\nnincs kód!"_852);
}

}  // namespace
