/*
 * Tests how one pay card is added to or copied into another, entirely in memory and without data
 * files. Cards are raw byte records, so the fixture's helpers place and read values by offset.
 * AccumulatePayCard takes a copy flag, the source and the target, and the tests look at signs,
 * counters and the merging of item slots by code. Notices raised on the way are collected through
 * NoticeHook.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "browse/notice.h"
#include "payroll/year2024/edition.h"
#include "payroll/year2024/pay_card.h"

namespace {

using namespace Year2024;

class PayCardTest : public ::testing::Test {
 protected:
  // The hook collects notices in messages, so a test can count them instead of having them shown.
  void SetUp() override {
    NoticeHook = [this](std::string_view t) { messages.emplace_back(t); };
  }
  // The hook captures this fixture, so it must be cleared before the object is gone.
  void TearDown() override { NoticeHook = nullptr; }
  // Builds a zeroed card with one flag, two amounts and a day counter; the amount at 1940 is a
  // tenth of the one at 240. The method shares its name with the Card scope, which works because
  // only namespaces and types are considered before "::".
  static TPayCardRec Card(char reversal, double pension, std::int16_t days) {
    TPayCardRec c{};
    PutChar(c.data(), Card::ReversalFlag.Ofs, reversal);
    PutDouble(c.data(), 240, pension);
    PutInt16(c.data(), 158, days);
    PutDouble(c.data(), 1940, pension / 10);
    return c;
  }
  // Slots count from 1, so slot 1 starts exactly at Items.Ofs. The code takes the first 3 bytes
  // and the amount sits 19 bytes in. ItemCount is not updated here.
  static void AddItem(TPayCardRec& c, int slot, std::string_view code, double amount) {
    const std::size_t at = Card::Items.Ofs + Card::ItemLen * static_cast<std::size_t>(slot - 1);
    PutText(c.data(), TField{at, 3}, code);
    PutDouble(c.data(), at + 19, amount);
  }
  static double ItemAmount(const TPayCardRec& c, int slot) {
    return GetDouble(c.data(), Card::Items.Ofs + Card::ItemLen * static_cast<std::size_t>(slot - 1) + 19);
  }
  static std::string ItemCode(const TPayCardRec& c, int slot) {
    return std::string(RawText(c.data(), TField{Card::Items.Ofs + Card::ItemLen * static_cast<std::size_t>(slot - 1), 3}));
  }
  TEdition ed;
  std::vector<std::string> messages;
};

TEST_F(PayCardTest, ReversalSignsDependOnBothFlags) {
  struct Case {
    char target, source;
    double expected;
  } cases[] = {{'N', 'N', 150}, {'N', 'I', 50}, {'I', 'I', 150}, {'I', 'N', 50}};
  // Equal flags add and different flags subtract: 100+50 = 150 against 100-50 = 50.
  for (const Case& c : cases) {
    TPayCardRec t = Card(c.target, 100, 0), s = Card(c.source, 50, 0);
    AccumulatePayCard(ed, false, s, t);
    EXPECT_EQ(GetDouble(t.data(), 240), c.expected) << c.target << c.source;
  }
}

TEST_F(PayCardTest, CopyingAReversalCardNegatesAmountsCountersAndItems) {
  TPayCardRec s = Card('I', 100, 3), t{};
  AddItem(s, 1, "101", 70);
  PutDouble(s.data(), 248, 0.0);
  AccumulatePayCard(ed, true, s, t);
  // The reversal moves from the flag into the signs: the copy is marked 'N' and its values are
  // negative.
  EXPECT_EQ(GetChar(t.data(), Card::ReversalFlag.Ofs), 'N');
  EXPECT_EQ(GetDouble(t.data(), 240), -100);
  EXPECT_EQ(GetDouble(t.data(), 1940), -10);
  EXPECT_EQ(GetInt16(t.data(), 158), -3);
  EXPECT_EQ(ItemAmount(t, 1), -70);
  // A negated zero would still compare equal to 0, so the sign bit itself is examined.
  EXPECT_FALSE(std::signbit(GetDouble(t.data(), 248)));  // no -0
  // The source never had its ItemCount set, so this 1 comes from counting the used slots.
  EXPECT_EQ(GetInt16(t.data(), Card::ItemCount.Ofs), 1);
  // Adding the same reversal card to the copied (now 'N') target subtracts again.
  AccumulatePayCard(ed, false, s, t);
  EXPECT_EQ(GetDouble(t.data(), 240), -200);
  EXPECT_EQ(ItemAmount(t, 1), -140);
}

TEST_F(PayCardTest, ItemsMergeByCodeAndEmptySlotsAreSkipped) {
  TPayCardRec t = Card('N', 0, 0), s = Card('N', 0, 0);
  AddItem(t, 1, "101", 10);
  AddItem(t, 2, "205", 20);
  AddItem(s, 1, "205", 5);
  AddItem(s, 2, "000", 99);
  AddItem(s, 3, "830", 7);
  // "205" is found in slot 2 and becomes 20+5 = 25, "000" counts as empty so its 99 is ignored,
  // and "830" takes the next free slot, 3.
  AccumulatePayCard(ed, false, s, t);
  EXPECT_EQ(ItemCode(t, 1), "101");
  EXPECT_EQ(ItemAmount(t, 2), 25);
  EXPECT_EQ(ItemCode(t, 3), "830");
  EXPECT_EQ(ItemAmount(t, 3), 7);
  EXPECT_EQ(GetInt16(t.data(), Card::ItemCount.Ofs), 3);
}

TEST_F(PayCardTest, AFortyFirstCodeIsRefusedAndKnownCodesStillAdd) {
  TPayCardRec t{}, s{};
  // Fills all 40 slots with codes 101 to 140, leaving no room for a new one.
  for (int k = 1; k <= 40; ++k) AddItem(t, k, std::to_string(100 + k), 1);
  // The source holds a new code first, then codes the target already has.
  AddItem(s, 1, "999", 5);
  AddItem(s, 2, "140", 5);
  AddItem(s, 3, "101", 5);
  AccumulatePayCard(ed, false, s, t);
  // The refused "999" raises one notice and doesn't stop the loop: the later codes 140 and 101
  // still go from 1 to 6.
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(ItemAmount(t, 40), 6);
  EXPECT_EQ(ItemAmount(t, 1), 6);
  EXPECT_EQ(GetInt16(t.data(), Card::ItemCount.Ofs), 40);
  std::string list = BuildItemCodeList(t);
  // Forty codes at four characters apiece make 160.
  EXPECT_EQ(list.size(), 160u);
}

}  // namespace
