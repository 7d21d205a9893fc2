/*
 * Checks small helpers that share little with each other: hour and minute values, sums over array
 * ranges, occupation codes, a rate ratio, file copying, a benefit lookup and a framed message box.
 * The plain ones are called with values at their borders. The file test works in a firm folder
 * with the benefit files open, and the box test reads the window and the screen after drawing.
 */
#include "payroll/year2025/smallutils.h"

#include <gtest/gtest.h>

#include "../../screen/screen_fixture.h"
#include "payroll/year2025/yearfiles.h"
#include "payroll_fixture.h"
#include "platform/cp852.h"

namespace {

using namespace Year2025;

TEST(SmallUtilsTest, HourMinutesAndSums) {
  // The two decimals are minutes, so 7.59 is 7 hours 59 and 7.75 is no time. A negative value
  // passes whatever its decimals are.
  EXPECT_TRUE(IsValidHourMinute(7.59));
  EXPECT_FALSE(IsValidHourMinute(7.75));
  EXPECT_TRUE(IsValidHourMinute(-7.75));
  const double d[] = {1, 2, 4, 8};
  // Positions count from 1 with both ends included: 2 to 3 gives 2 + 4 = 6. A start behind the end
  // gives 0.
  EXPECT_EQ(SumOfDoubles(d, 3, 2), 0);
  EXPECT_EQ(SumOfDoubles(d, 2, 3), 6);
  EXPECT_EQ(SumOfDoubles(d, 0, 9), 15);  // positions outside the array left out
  const std::int16_t w[] = {30000, 30000, 5};
  // 60000 - 65536 = -5536.
  EXPECT_EQ(SumOfInt16Values(w, 1, 2), -5536);  // wraps as a 16-bit sum
  EXPECT_EQ(SumOfInt16Values(w, 3, 3), 5);
  EXPECT_EQ(SumOfInt16Values(w, 2, 1), 0);
  for (const char* code : {"8421", "7333", "6100", "61"}) EXPECT_TRUE(IsFarmOccupationCode(code)) << code;
  // The code must start with the farm group and have at least two characters: "1610" has 61 only
  // inside, and "6" is too short.
  for (const char* code : {"8422", "6", "1610", ""}) EXPECT_FALSE(IsFarmOccupationCode(code)) << code;
}

TEST(SmallUtilsTest, SzochoCutRatio) {
  TEdition E;
  E.WageParams.Year = "2025";
  struct Case {
    double rate, ratio;
  } cases[] = {{13, 50000}, {19.5, 0}, {21, 0}, {0, 0}, {15.5, 25806}};
  // The values fit (19.5 - rate) / rate * 100000: 6.5 / 13 gives 50000 and 4 / 15.5 gives 25806.
  // From 19.5 up nothing is cut, and a rate of 0 gives 0 instead of a division by zero.
  for (const Case& c : cases) {
    E.WageParams.Yearly[kParSzochoRate] = c.rate;
    E.WageParams.Monthly[kParSzochoRate].fill(c.rate);
    EXPECT_EQ(SzochoCutRatio(E, "2503"), c.ratio) << c.rate;
  }
}

using SmallUtilsFileTest = FirmFolderTest;

TEST_F(SmallUtilsFileTest, CopyAndBenefitBySourceKey) {
  Put("a.txt", "abc");
  // The old text is longer than the new one, so a leftover tail would show.
  Put("b.txt", "old contents");
  EXPECT_TRUE(CopyOneFile("a.txt", "b.txt"));
  EXPECT_EQ(Get("b.txt"), "abc");
  EXPECT_FALSE(CopyOneFile("missing.txt", "c.txt"));

  OpenBenefitFiles(E);
  ASSERT_TRUE(OpOk);
  TBenefitRec rec;
  rec.Fill(' ');
  rec.SetText(BenefitLayout.Field("id"), "12345678901");
  rec.SetText(BenefitLayout.Field("kind"), "T");
  rec.SetText(BenefitLayout.Field("date59"), "20250301");
  rec.SetText(BenefitLayout.Field("relChar"), "2");
  Store(E.BenefitFile, rec,
        {{&E.BenefitIdIndex,
          {BenefitLayout.Field("id"), BenefitLayout.Field("kind"), BenefitLayout.Field("date59"),
           BenefitLayout.Field("relChar")}}});
  // Source: the id at 30, the kind at 45, the relationship character at 46,
  // the date at 63.
  std::string source(100, ' ');
  source.replace(30, 11, "12345678901");
  source[45] = 'T';
  source[46] = '2';
  source.replace(63, 8, "20250301");
  TBenefitRec found;
  std::int32_t recNo = 0;
  EXPECT_TRUE(FindBenefitBySourceKey(
      E, std::span(reinterpret_cast<const unsigned char*>(source.data()), source.size()), found, recNo));
  EXPECT_EQ(found.Text(BenefitLayout.Field("id")), "12345678901");
  source[46] = '3';
  EXPECT_FALSE(FindBenefitBySourceKey(
      E, std::span(reinterpret_cast<const unsigned char*>(source.data()), source.size()), found, recNo));
  // A failed search leaves an empty record, not the one found before.
  EXPECT_EQ(found, TBenefitRec{});
  CloseBenefitFiles(E);
}

using FramedBoxTest = ScreenTest;

TEST_F(FramedBoxTest, ZeroCornerGivesTheDefaultBox) {
  SetTextAttribute(0x1F);
  // The 0 as first corner value makes the call choose its own box.
  ShowFramedMessage("Cím"_852, 0, 1, 2, 3, 5, false);
  TWindowRect r{};
  GetWindowRect(r);
  EXPECT_EQ(r.X1, 11);
  EXPECT_EQ(r.Y1, 7);
  EXPECT_EQ(r.X2, 69);
  EXPECT_EQ(r.Y2, 18);
  // The window is the inside of the box, so the frame lies one cell outside it on each side.
  EXPECT_EQ(BufChar(10, 6), 0xC9);   // ╔: the double-line frame whatever the style
  EXPECT_EQ(BufChar(70, 19), 0xBC);  // ╝
  EXPECT_EQ(BufAttr(40, 12), 0x1F);
  // The cursor is counted within the new window, so 1, 1 is its top left cell.
  EXPECT_EQ(CursorColumn(), 1);
  EXPECT_EQ(CursorRow(), 1);
}

}  // namespace
