// Accumulation of 2025 payroll cards: reversal signs, item merging by whole
// codes, the full item table, and the bytes an addition must not touch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "browse/notice.h"
#include "payroll/year2025/paycard.h"
#include "platform/cp852.h"

namespace {

using namespace Year2025;

// Builds test cards by chained calls. The record starts blank, but blanks in a numeric field would
// read as a number (two of them as the count 8224), so the numeric fields the tests use are zeroed
// explicitly. A slot takes 27 bytes: a 3-byte code and three 8-byte doubles.
struct Card {
  TPayCardRec rec;
  Card() {
    rec.Fill(' ');
    for (int i = 1; i <= kCardItemSlots; ++i) std::memset(rec.data() + CardItemOfs(i), 0, 27);
    for (std::size_t ofs : kCardAccumulatedDoubles) PutDouble(rec.data(), ofs, 0);
    for (std::size_t ofs : kCardAccumulatedCounts) PutInt16(rec.data(), ofs, 0);
    PutInt16(rec.data(), kCardItemCountAt, 0);
    rec.data()[kCardReversalAt] = 'N';
  }
  // The code must have at least 3 characters, since 3 bytes are copied whatever its length. The
  // item count rises to the highest slot filled, so slots 1, 3 and 5 give a count of 5, gaps
  // included.
  Card& Item(int slot, std::string_view code, double days, double hours, double amount) {
    unsigned char* p = rec.data() + CardItemOfs(slot);
    std::memcpy(p, code.data(), 3);
    PutDouble(p, 3, days);
    PutDouble(p, 11, hours);
    PutDouble(p, 19, amount);
    if (slot > GetInt16(rec.data(), kCardItemCountAt)) PutInt16(rec.data(), kCardItemCountAt, static_cast<std::int16_t>(slot));
    return *this;
  }
  // Only the flag changes; the stored values keep their sign, and the accumulation applies the
  // minus.
  Card& Reversal() { rec.data()[kCardReversalAt] = 'I'; return *this; }
  Card& Double(std::size_t ofs, double v) { PutDouble(rec.data(), ofs, v); return *this; }
  Card& Count(std::size_t ofs, std::int16_t v) { PutInt16(rec.data(), ofs, v); return *this; }
};

// Returns all three bytes, a zero byte included, so that codes can be compared exactly.
std::string Code(const TPayCardRec& c, int slot) { return std::string(RawText(c.data(), TField{CardItemOfs(slot), 3})); }
double Amount(const TPayCardRec& c, int slot) { return GetDouble(c.data(), CardItemOfs(slot) + 19); }
double Days(const TPayCardRec& c, int slot) { return GetDouble(c.data(), CardItemOfs(slot) + 3); }
int ItemCount(const TPayCardRec& c) { return GetInt16(c.data(), kCardItemCountAt); }

class PayCardTest : public ::testing::Test {
 protected:
  void SetUp() override { NoticeHook = [this](std::string_view t) { notices.emplace_back(t); }; }
  // The hook captures this fixture, so it must not outlive it.
  void TearDown() override { NoticeHook = nullptr; }
  std::vector<std::string> notices;
};

// Marks the eight bytes of each double, so an offset listed twice, or two doubles less than 8
// bytes apart, fails at the first shared byte.
TEST(PayCardLayoutTest, AccumulatedFieldsAreDistinctAndInsideTheRecord) {
  std::vector<bool> seen(2100, false);
  for (std::size_t ofs : kCardAccumulatedDoubles)
    for (std::size_t b = ofs; b < ofs + 8; ++b) {
      ASSERT_LT(b, 2099u);
      EXPECT_FALSE(seen[b]) << ofs;
      seen[b] = true;
    }
  for (std::size_t ofs : kCardAccumulatedCounts) EXPECT_FALSE(seen[ofs]) << ofs;
  // The byte at 472 lies between the two blocks and is not accumulated.
  EXPECT_FALSE(seen[472]);
}

TEST(PayCardSignTest, ReversalSignsKeepZeroPositive) {
  // Plain negation of 0.0 gives -0.0, which compares equal to 0 but is stored with other bytes.
  // Only the sign bit shows the difference.
  EXPECT_FALSE(std::signbit(ApplyReversalSign(true, 0.0)));
  EXPECT_EQ(ApplyReversalSign(true, 12.5), -12.5);
  EXPECT_EQ(ApplyReversalSign(false, 12.5), 12.5);
  EXPECT_EQ(ApplyReversalSignToCount(true, 7), -7);
  EXPECT_EQ(ApplyReversalSignToCount(true, 0), 0);
  // 32768 does not fit in 16 bits, so the lowest value stays itself.
  EXPECT_EQ(ApplyReversalSignToCount(true, -32768), -32768);  // wraps, no overflow
  double total = 10;
  AddSignedAmount(true, 4, total);
  EXPECT_EQ(total, 6);
  AddSignedAmount(false, 4, total);
  EXPECT_EQ(total, 10);
}

TEST(PayCardSignTest, CodeListSkipsEmptyAndZeroSlots) {
  Card c;
  c.Item(1, "101", 0, 0, 1).Item(3, "805", 0, 0, 1).Item(4, "000", 0, 0, 1);
  // Each code is followed by a slash, the last one too. Slot 2 was never filled and holds zero
  // bytes.
  EXPECT_EQ(CardItemCodeList(c.rec), "101/805/");
}

// Equal flags add and different flags subtract: 100 and 50 give 150 or 50, and the counts 10 and 3
// give 13 or 7. The target's own flag stays as it was, so its values keep their meaning under it.
TEST_F(PayCardTest, SignOfTheOperationByTheTwoFlags) {
  struct Case {
    bool sourceReversal, targetReversal;
    double expected;
  } cases[] = {{false, false, 150}, {true, false, 50}, {false, true, 50}, {true, true, 150}};
  for (const Case& k : cases) {
    Card target, source;
    target.Double(176, 100).Count(158, 10).Item(1, "101", 2, 16, 100);
    source.Double(176, 50).Count(158, 3).Item(1, "101", 1, 8, 50);
    if (k.sourceReversal) source.Reversal();
    if (k.targetReversal) target.Reversal();
    AccumulatePayCard(false, source.rec, target.rec);
    EXPECT_EQ(GetDouble(target.rec.data(), 176), k.expected);
    EXPECT_EQ(Amount(target.rec, 1), k.expected);
    EXPECT_EQ(GetInt16(target.rec.data(), 158), k.expected == 150 ? 13 : 7);
    EXPECT_EQ(target.rec.data()[kCardReversalAt], k.targetReversal ? 'I' : 'N');
  }
}

TEST_F(PayCardTest, CopyOfAReversalCardIsNormalisedAndNegated) {
  Card source;
  source.Reversal().Double(148, 7).Double(1851, 3).Count(174, 2).Item(1, "101", 2, 16, 100).Item(2, "805", 0, 0, 5);
  source.rec.SetText(kCardIdField, "12345678901");
  source.rec.SetText(kCardMonthField, "2502");
  TPayCardRec target;
  // With true the target is filled from the source instead of added to, so it needs no
  // preparation. The minus moves from the flag into the values: 'I' with 7 becomes 'N' with -7.
  AccumulatePayCard(true, source.rec, target);
  EXPECT_EQ(target.data()[kCardReversalAt], 'N');
  EXPECT_EQ(GetDouble(target.data(), 148), -7);
  EXPECT_EQ(GetDouble(target.data(), 1851), -3);
  EXPECT_EQ(GetInt16(target.data(), 174), -2);
  EXPECT_EQ(Amount(target, 1), -100);
  EXPECT_EQ(Days(target, 1), -2);
  EXPECT_EQ(Amount(target, 2), -5);
  EXPECT_EQ(target.Raw(kCardIdField), "12345678901");
  EXPECT_EQ(target.Raw(kCardMonthField), "2502");
  EXPECT_EQ(ItemCount(target), 2);
}

TEST_F(PayCardTest, ItemsMergeByCodeAndNewCodesTakeTheNextSlot) {
  Card target, source;
  for (int i = 1; i <= 5; ++i) target.Item(i, std::to_string(100 + i), 0, 0, i);
  source.Item(1, "999", 0, 0, 7).Item(2, "103", 0, 0, 10).Item(3, "103", 0, 0, 20);
  source.Item(4, "000", 0, 0, 99).Item(5, "   ", 0, 0, 99);
  // Slot 6 lies beyond the source's item count of 5 and has a code of zero bytes. Neither its 99
  // nor those under "000" and the blank code may reach the target.
  std::memset(source.rec.data() + CardItemOfs(6), 0, 3);
  PutDouble(source.rec.data(), CardItemOfs(6) + 19, 99);
  AccumulatePayCard(false, source.rec, target.rec);
  EXPECT_EQ(ItemCount(target.rec), 6);
  EXPECT_EQ(Code(target.rec, 6), "999");
  EXPECT_EQ(Amount(target.rec, 6), 7);
  // 3 already there, plus 10 and 20 from the two source items.
  EXPECT_EQ(Amount(target.rec, 3), 33);  // both 103 items into one
  EXPECT_TRUE(notices.empty());
}

TEST_F(PayCardTest, AShortCodeDoesNotMatchInsideALongerOne) {
  Card target, source;
  target.Item(1, "101", 0, 0, 100);
  // The explicit length 3 keeps the zero byte in the code; without it the view would end after
  // "10" and the copy would rely on a byte outside it.
  source.Item(1, std::string_view("10\0", 3), 0, 0, 5);
  AccumulatePayCard(false, source.rec, target.rec);
  EXPECT_EQ(Code(target.rec, 1), "101");
  EXPECT_EQ(Amount(target.rec, 1), 100);
  EXPECT_EQ(ItemCount(target.rec), 2);
  EXPECT_EQ(Code(target.rec, 2), std::string("10\0", 3));
  EXPECT_EQ(Amount(target.rec, 2), 5);
}

// Slots 1, 3 and 5 move to 1, 2 and 3 in their order, and the count falls from 5 to 3. Then 103
// merges (3 + 10 = 13) and 104 takes slot 4. The leftover 55 must not turn up in any amount.
TEST_F(PayCardTest, ATargetWithGapsIsPackedBeforeItemsAreAdded) {
  Card target, source;
  target.Item(1, "101", 0, 0, 1).Item(3, "102", 0, 0, 2).Item(5, "103", 0, 0, 3);
  PutDouble(target.rec.data(), CardItemOfs(2) + 19, 55);  // leftovers of an empty slot
  source.Item(1, "103", 0, 0, 10).Item(2, "104", 0, 0, 20);
  AccumulatePayCard(false, source.rec, target.rec);
  ASSERT_EQ(ItemCount(target.rec), 4);
  const char* codes[] = {"101", "102", "103", "104"};
  const double amounts[] = {1, 2, 13, 20};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Code(target.rec, i + 1), codes[i]);
    EXPECT_EQ(Amount(target.rec, i + 1), amounts[i]);
  }
  EXPECT_EQ(CardItemCodeList(target.rec), "101/102/103/104/");
}

// All 40 slots are in use. Codes 500 and 501 find no place and give one notice each, while 101 and
// 140, which come after a refused item, are still added: 1 + 5 = 6.
TEST_F(PayCardTest, AFullTargetTakesOnlyCodesItHolds) {
  Card target, source;
  for (int i = 1; i <= 40; ++i) target.Item(i, std::to_string(100 + i), 0, 0, 1);
  source.Item(1, "500", 0, 0, 5).Item(2, "101", 0, 0, 5).Item(3, "501", 0, 0, 5).Item(4, "140", 0, 0, 5);
  AccumulatePayCard(false, source.rec, target.rec);
  EXPECT_EQ(notices, std::vector<std::string>(2, std::string("Tömb betelt!"_852)));
  EXPECT_EQ(ItemCount(target.rec), 40);
  EXPECT_EQ(Amount(target.rec, 1), 6);
  EXPECT_EQ(Amount(target.rec, 40), 6);
  EXPECT_EQ(CardItemCodeList(target.rec).find("500"), std::string::npos);
}

TEST_F(PayCardTest, AdditionLeavesEveryOtherByteOfTheTarget) {
  std::mt19937 rng(7);
  Card target, source;
  // Random bytes make a stray write visible, which a blank record could hide. The fixed seed
  // repeats the same bytes in each run.
  for (auto& b : target.rec.Bytes) b = static_cast<unsigned char>(rng());
  for (auto& b : source.rec.Bytes) b = static_cast<unsigned char>(rng());
  // Sane items and counts on both.
  for (Card* c : {&target, &source}) {
    for (int i = 1; i <= 40; ++i) std::memset(c->rec.data() + CardItemOfs(i), 0, 27);
    PutInt16(c->rec.data(), kCardItemCountAt, 0);
    c->rec.data()[kCardReversalAt] = 'N';
    // Random bytes could form a NaN or a huge number, so the doubles get a plain value.
    for (std::size_t ofs : kCardAccumulatedDoubles) PutDouble(c->rec.data(), ofs, 1.5);
  }
  target.Item(1, "101", 1, 1, 1);
  source.Item(1, "202", 1, 1, 1);
  const TPayCardRec before = target.rec;
  AccumulatePayCard(false, source.rec, target.rec);
  std::vector<bool> touched(2100, false);
  for (std::size_t ofs : kCardAccumulatedDoubles)
    for (std::size_t b = ofs; b < ofs + 8; ++b) touched[b] = true;
  for (std::size_t ofs : kCardAccumulatedCounts) touched[ofs] = touched[ofs + 1] = true;
  // Slot 41 does not exist; its offset is the end of slot 40, so the range covers the item count
  // and the whole table.
  for (std::size_t b = kCardItemCountAt; b < CardItemOfs(41); ++b) touched[b] = true;
  for (std::size_t b = 0; b < 2100; ++b)
    if (!touched[b]) {
      EXPECT_EQ(target.rec.Bytes[b], before.Bytes[b]) << "byte " << b;
    }
}

// A card copied and then its reversal added gives zeros everywhere, with the
// codes kept.
TEST_F(PayCardTest, ACardAndItsReversalCancelOut) {
  std::mt19937 rng(2025);
  std::uniform_int_distribution<int> amount(-500000, 500000), count(-3000, 3000), slots(0, 40), code(100, 999);
  // Each round draws a new card with 0 to 40 items, so empty and full tables can both occur. The
  // fixed seed makes a failing round repeatable.
  for (int round = 0; round < 200; ++round) {
    Card card;
    for (std::size_t ofs : kCardAccumulatedDoubles) PutDouble(card.rec.data(), ofs, amount(rng) / 100.0);
    for (std::size_t ofs : kCardAccumulatedCounts) PutInt16(card.rec.data(), ofs, static_cast<std::int16_t>(count(rng)));
    const int n = slots(rng);
    std::vector<std::string> codes;
    while (static_cast<int>(codes.size()) < n) {
      const std::string c = std::to_string(code(rng));
      // Codes must differ within a card, because equal ones would merge and the slots would no
      // longer match the list. The range 100 to 999 gives exactly three characters and never the
      // skipped "000".
      if (std::find(codes.begin(), codes.end(), c) == codes.end()) codes.push_back(c);
    }
    for (int i = 0; i < n; ++i)
      card.Item(i + 1, codes[static_cast<std::size_t>(i)], count(rng), amount(rng) / 100.0, amount(rng) / 100.0);
    Card reversal = card;
    reversal.Reversal();

    TPayCardRec total;
    // The copy must come first, as it fills the unset total; the addition then works on those
    // values.
    AccumulatePayCard(true, card.rec, total);
    AccumulatePayCard(false, reversal.rec, total);
    // Exact comparison is right here: a double plus its own negative is exactly 0, even for
    // amounts such as 0.01 that have no exact binary form.
    for (std::size_t ofs : kCardAccumulatedDoubles) ASSERT_EQ(GetDouble(total.data(), ofs), 0) << ofs;
    for (std::size_t ofs : kCardAccumulatedCounts) ASSERT_EQ(GetInt16(total.data(), ofs), 0) << ofs;
    // Items that fall to zero keep their slots and are not removed.
    ASSERT_EQ(ItemCount(total), n);
    for (int i = 1; i <= n; ++i) {
      ASSERT_EQ(Code(total, i), codes[static_cast<std::size_t>(i - 1)]);
      // Offsets of days, hours and amount within a slot.
      for (std::size_t v : {3, 11, 19}) ASSERT_EQ(GetDouble(total.data(), CardItemOfs(i) + v), 0);
    }
  }
  // Even a full table gives no notice, since the reversal brings only codes the total already
  // holds.
  EXPECT_TRUE(notices.empty());
}

}  // namespace
