/*
 * Fills a pay item table with a handful of earnings items and checks what the rules derive from
 * it: the code lists, the search for an item by type, and the leave sums of a pay card. A card
 * line carries an item code with its values, while the type and unit that decide how it counts
 * stand in the table. So the card tests pass the edition along with the card, and their results
 * depend on the items put in by the fixture.
 */
#include "payroll/year2024/earnings_lists.h"

#include <gtest/gtest.h>

#include "records_helper.h"

namespace {

using namespace Year2024;
using namespace Year2024Helpers;

class EarningsLists2024Test : public ::testing::Test {
 protected:
  void SetUp() override {
    PutItem(ed, 5, {.Group = 1, .Type = 5, .Unit = 2});     // paid leave, days
    PutItem(ed, 34, {.Group = 1, .Type = 34, .Unit = 2});   // leave paid out, days
    PutItem(ed, 35, {.Group = 1, .Type = 34, .Unit = 1});   // the same in hours
    PutItem(ed, 101, {.Group = 1, .Type = 1, .Unit = 1, .Flag5 = true});
    PutItem(ed, 102, {.Group = 1, .Type = 77, .Unit = 1, .Further = 3});
    PutItem(ed, 103, {.Group = 1, .Type = 77});
    PutItem(ed, 104, {.Group = 2, .Type = 77});
    PutItem(ed, 110, {.Group = 1, .Type = 43, .Unit = 2});
    PutItem(ed, 111, {.Group = 1, .Type = 41});
    PutItem(ed, 112, {.Group = 1, .Type = 58});
    PutItem(ed, 113, {.Group = 1, .Type = 61});
    PutItem(ed, 714, {.Group = 9, .Type = 49});
    ed.PayItemTable.Put(205, std::vector<unsigned char>(40, '2'));  // a deduction never enters a list
  }
  TEdition ed;
};

TEST_F(EarningsLists2024Test, CodeListsByProperty) {
  TEarningsCodeLists lists;
  BuildEarningsCodeLists(ed, lists);
  // A list is one string with four characters a code, three digits and a blank, in rising order;
  // code 5 therefore appears as "005 ".
  EXPECT_EQ(lists[0], "101 ");
  EXPECT_EQ(lists[1], "101 102 ");      // type 1; group 1 with a further word
  // Group 1 without a further word (types outside the table, leave items too); type 49.
  EXPECT_EQ(lists[2], "005 034 035 103 714 ");
  // These are the items with a unit set, whether 1 or 2; the next list narrows them to unit 2,
  // which drops 035, 101 and 102.
  EXPECT_EQ(lists[3], "005 034 035 101 102 110 ");
  EXPECT_EQ(lists[4], "005 034 110 ");
  EXPECT_EQ(lists[10], "111 112 ");
  EXPECT_EQ(lists[13], "110 ");
  EXPECT_EQ(lists[14], "113 ");
  for (const std::string& l : lists) EXPECT_EQ(l.find("205"), std::string::npos);
  TPayItemRec item;
  ASSERT_TRUE(FindEarningsItemOfType(ed, 49, item));
  EXPECT_EQ(RawText(item.data(), Payroll::kPayCode), "714");
  EXPECT_FALSE(FindEarningsItemOfType(ed, 99, item));
  EXPECT_TRUE(IsBenefitItem(item));
}

TEST_F(EarningsLists2024Test, LeaveSumsOfACard) {
  const TPayCardRec none = MakeCard("00000000001", "0001", "2405", "11", "20 ", 'N', {});
  EXPECT_EQ(CardDaysInLieuOfLeave(ed, none), 0);
  EXPECT_EQ(CardLeaveQuantity(ed, none), 0);
  // The flag 'I' turns the sign of the card's sum: a quantity of 2 on code 005 gives -2.
  const TPayCardRec reversal = MakeCard("00000000001", "0001", "2405", "11", "20 ", 'I', {{"005", 0, 2, 100}});
  EXPECT_DOUBLE_EQ(CardLeaveQuantity(ed, reversal), -2.0);
  const TPayCardRec inLieu =
      MakeCard("00000000001", "0001", "2405", "11", "20 ", 'N', {{"034", 3.7, 1.25, 0}, {"035", 5, 4, 0}});
  // The 3.7 of code 034 is cut to 3, not rounded to 4.
  EXPECT_EQ(CardDaysInLieuOfLeave(ed, inLieu), 3);  // the unit-1 item does not count
  // Both units count in the quantity: 1.25 + 4 = 5.25.
  EXPECT_DOUBLE_EQ(CardLeaveQuantity(ed, inLieu), 5.25);
  // The limit itself is outside: a fraction of .59 is below it, .6 is not.
  EXPECT_TRUE(FractionBelowSixTenths(2.59));
  EXPECT_FALSE(FractionBelowSixTenths(2.6));
  EXPECT_TRUE(FractionBelowSixTenths(-2.9));
}

TEST_F(EarningsLists2024Test, ADamagedItemCountReadsNoFurtherThanTheCard) {
  TPayCardRec card = MakeCard("00000000001", "0001", "2405", "11", "20 ", 'N', {{"034", 2, 1, 0}});
  // Slot 40 also holds a leave item; a count beyond 40 still stops there.
  const std::size_t last = Card::Items.Ofs + Card::ItemLen * 39;
  PutText(card.data(), TField{last, 3}, "034");
  PutDouble(card.data(), last + 3, 1);
  PutInt16(card.data(), Card::ItemCount.Ofs, 32000);
  // Slot 1 gives 2 and slot 40 gives 1. A sum of 2 would mean that the last slot was missed.
  EXPECT_EQ(CardDaysInLieuOfLeave(ed, card), 3);
  // A negative count is taken as no items, so the leave item in slot 1 is not read either.
  PutInt16(card.data(), Card::ItemCount.Ofs, -5);
  EXPECT_EQ(CardDaysInLieuOfLeave(ed, card), 0);
  EXPECT_EQ(CardItemCount(card), 0);
}

}  // namespace
