#include "payroll/year2025/picklists.h"

#include <gtest/gtest.h>

#include "../../screen/screen_fixture.h"
#include "platform/cp852.h"

using namespace Year2025;

namespace {

using PickScreenTest = ScreenTest;

TEST_F(PickScreenTest, ProgressBarDrawsItsDonePartInverse) {
  SetTextAttribute(0x17);
  ShowProgressBar("Munka ", 4, 1, 3);
  // 80 - 6 - 7 = 67 '>' cells between the two bars, a quarter done (16).
  const std::string row = ShownRow(3);
  EXPECT_EQ(row.substr(0, row.find_last_not_of(' ') + 1),
            std::string("Munka │"_852) + std::string(67, '>') + std::string("│  25%"_852));
  EXPECT_EQ(BufAttr(6, 3), 0x17);
  EXPECT_EQ(BufAttr(7, 3), 0x17);   // the first bar
  EXPECT_EQ(BufAttr(8, 3), 0x71);   // done
  EXPECT_EQ(BufAttr(23, 3), 0x71);
  EXPECT_EQ(BufAttr(24, 3), 0x17);  // to do
  EXPECT_EQ(CursorColumn(), 24);

  ShowProgressBar("Munka ", 4, 4, 3);
  const std::string done = ShownRow(3);
  EXPECT_EQ(done.substr(0, 20), std::string("Munka │     4 db>>>>"_852));
  EXPECT_EQ(done.substr(74, 6), std::string("│ 100%"_852));
  EXPECT_EQ(BufAttr(74, 3), 0x71);

  ShowProgressBar("Kezdés"_852, 0, 0, 5);
  EXPECT_EQ(ShownRow(5).substr(0, 6), std::string("Kezdés"_852));
  EXPECT_EQ(CursorColumn(), 7);
}

TEST_F(PickScreenTest, MarkedTextSwitchesAttributeAndBlanksTheRest) {
  FillScreenRect(1, 2, 80, 2, 'x', 7);
  SetTextAttribute(0x07);
  WriteMarkedText(3, 2, "ab:cd:e&f");
  EXPECT_EQ(ShownRow(2).substr(0, 10), "xxabcdef  ");
  EXPECT_EQ(BufAttr(4, 2), 0x07);
  EXPECT_EQ(BufAttr(5, 2), 0x70);
  EXPECT_EQ(BufAttr(6, 2), 0x70);
  EXPECT_EQ(BufAttr(7, 2), 0x07);
  EXPECT_EQ(GetTextAttribute(), 0x07);
  FillScreenRect(1, 4, 80, 4, 'x', 7);
  WriteMarkedText(1, 4, "ab&");
  EXPECT_EQ(ShownRow(4).substr(0, 4), "abxx");
}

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
  EXPECT_EQ(ComparePrefix("KO", "KOV"), -1);
}

TEST(PickEmployeeTest, UnknownKindGivesFalseAtOnce) {
  TEdition E;
  std::int32_t recNo = 7;
  TEmployeeRec rec;
  EXPECT_FALSE(PickEmployee(E, "", 1, 1, 3, recNo, rec));
  EXPECT_EQ(recNo, 7);
}

}  // namespace
