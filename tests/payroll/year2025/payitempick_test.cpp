/*
 * Exercises the pay item picker: how the pick list is filled from the edition's item table, how a
 * chosen item is copied into the caller's record, and how type, group and flag bytes classify an
 * item. The fixture puts two earnings items and one deduction into the table, and the tests share
 * them with the list and the pick mode through E. A fill acts on the current mode, so the mode is
 * set before each call. Keys are queued before a picker is called, because it reads them while it
 * runs.
 */
#include "payroll/year2025/payitempick.h"

#include <gtest/gtest.h>

#include "../../screen/screen_fixture.h"
#include "payroll/year2025/wagerules.h"
#include "platform/cp852.h"

namespace {

using namespace Year2025;
using namespace Payroll;

class PayItemPickTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    TPayItemRec item;
    ResetPayItemDraft(item);
    AddBuiltinPayItem(E.PayItemTable, item, 50, 'I', 0, "Alapbér"_852);
    // The trailing blanks are deliberate: the list must show this name without them, as
    // "800=SZJA+".
    AddBuiltinPayItem(E.PayItemTable, item, 800, 'I', 0, "SZJA+   ");
    AddBuiltinDeductionItem(E.PayItemTable, 300, "Levonás"_852);
  }
  TEdition E;
};

TEST_F(PayItemPickTest, ListFollowsTheModeAndIsNotRefreshedWithinIt) {
  FillPayItemList(E);
  // Mode 0 mixes both kinds in code order, so 300 comes before 800 although it was added last.
  EXPECT_EQ(E.PayItemList->Lines(),
            (std::vector<std::string>{std::string("050=Alapbér"_852), std::string("300=Levonás"_852), "800=SZJA+"}));
  // A change of mode is what forces a refill: 1 leaves only the earnings items, 2 only the
  // deductions.
  E.PayItemPickMode = 1;
  FillPayItemList(E);
  EXPECT_EQ(E.PayItemList->Lines(), (std::vector<std::string>{std::string("050=Alapbér"_852), "800=SZJA+"}));
  E.PayItemPickMode = 2;
  FillPayItemList(E);
  EXPECT_EQ(E.PayItemList->Lines(), (std::vector<std::string>{std::string("300=Levonás"_852)}));
  // More items under the same mode: the non-empty list stays as it was.
  AddBuiltinDeductionItem(E.PayItemTable, 310, "Tartozás"_852);
  FillPayItemList(E);
  EXPECT_EQ(E.PayItemList->Count(), 1);
  // The start line counts from 0, and a code that is not in the list gives -1.
  EXPECT_EQ(PayItemStartLine(E, "300"), 0);
  EXPECT_EQ(PayItemStartLine(E, "999"), -1);
  // Freeing the table empties the list, so the next fill sees the table.
  FreePayItemTable(E);
  EXPECT_EQ(E.PayItemList->Count(), 0);
}

TEST_F(PayItemPickTest, ADeductionChosenInModeZeroYieldsItsOwnFortyBytes) {
  // Enter alone accepts the entry the list opens on, so the code passed in decides the result.
  io.Type("\r");
  std::array<unsigned char, 80> item;
  // 0xEE marks bytes the picker has not written, so a copy longer than the 40-byte deduction entry
  // shows up.
  item.fill(0xEE);
  ASSERT_TRUE(PickPayItem(E, "300", 5, 5, item));
  const std::span<const unsigned char> entry = E.PayItemTable.Entry(300);
  ASSERT_EQ(entry.size(), 40u);
  EXPECT_TRUE(std::equal(entry.begin(), entry.end(), item.begin()));
  for (std::size_t i = 40; i < 80; ++i) ASSERT_EQ(item[i], 0xEE) << i;  // nothing past the record

  // An earnings item chosen for a 40-byte record gets only those 40 bytes.
  io.Type("\r");
  item.fill(0xEE);
  ASSERT_TRUE(PickPayItem(E, "050", 5, 5, std::span(item).first(40)));
  EXPECT_EQ(std::string(item.begin(), item.begin() + 3), "050");
  for (std::size_t i = 40; i < 80; ++i) ASSERT_EQ(item[i], 0xEE) << i;

  // Earnings and deductions by their own pickers; the mode is 0 afterwards.
  io.Type("\r");
  TPayItemRec earnings;
  ASSERT_TRUE(PickEarningsItem(E, "800", 5, 5, earnings));
  EXPECT_EQ(earnings.Text(kPayCode), "800");
  EXPECT_EQ(E.PayItemPickMode, 0);
  // Escape must return false and leave the caller's record as it was, which the 'd' filling
  // proves.
  io.Type("\x1b");
  TDeductionItemRec deduction;
  deduction.Fill('d');
  EXPECT_FALSE(PickDeductionItem(E, "", 5, 5, deduction));
  EXPECT_EQ(deduction.Bytes[0], 'd');
  EXPECT_EQ(E.PayItemPickMode, 0);
}

TEST(PayItemTestsTest, TypeGroupAndFlagTests) {
  // Group 11 alone is not enough: category 2 passes and 3 fails. The last column is met by type 70
  // or 71 or by group 9. Type 0x0102 must count as overtime like type 2, which is its low byte.
  struct Case {
    std::uint16_t type, group, category;
    bool overtime, service, group11, group9OrNet;
  } cases[] = {
      {2, 1, 0, true, false, false, false},   {29, 1, 0, true, false, false, false},
      {30, 1, 0, true, false, false, false},  {7, 1, 0, false, true, false, false},
      {1, 11, 2, false, false, true, false},  {1, 11, 3, false, false, false, false},
      {70, 1, 0, false, false, false, true},  {71, 1, 0, false, false, false, true},
      {1, 9, 0, false, false, false, true},   {0x0102, 1, 0x0101, true, false, false, false},
  };
  for (const Case& c : cases) {
    TPayItemRec item;
    PutUInt16(item.data(), kPayType.Ofs, c.type);
    PutUInt16(item.data(), kPayGroup.Ofs, c.group);
    PutUInt16(item.data(), kPayCategory.Ofs, c.category);
    EXPECT_EQ(IsOvertimeItem(item), c.overtime) << c.type;
    EXPECT_EQ(IsServiceChargeItem(item), c.service) << c.type;
    EXPECT_EQ(IsGroup11Category1Or2(item), c.group11) << c.type << "/" << c.group;
    EXPECT_EQ(IsGroup9OrNetItem(item), c.group9OrNet) << c.type << "/" << c.group;
  }
  TPayItemRec item;
  // A newly constructed record must have the flag clear before its byte is set.
  EXPECT_FALSE(PayItemFlag12(item));
  item.Bytes[PayFlagOfs(12)] = 1;
  EXPECT_TRUE(PayItemFlag12(item));
}

}  // namespace
