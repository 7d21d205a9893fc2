// The yearly earnings summary and the averages built on it, over a firm
// folder made here: one employee, the cards of January to March 2025 (a
// Sunday item with its reversal card in February, a damaged card and a card
// of another relationship), and two absences.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "payroll/year2025/averages.h"
#include "payroll/year2025/earnings.h"
#include "payroll/year2025/paycard.h"
#include "payroll/year2025/yearfiles.h"
#include "payroll_fixture.h"

namespace {

using namespace Year2025;

// An earnings item: type, group, unit kind, further kind, average flag 5.
void AddItem(TEdition& E, int code, std::int16_t type, std::int16_t group, std::int16_t unit, bool averageFlag,
             std::int16_t further = 0) {
  TPayItemRec item;
  // The draft is reset first, so the fields not set below have defined values.
  Payroll::ResetPayItemDraft(item);
  char text[8];
  std::snprintf(text, sizeof text, "%03d", code);
  item.SetText(Payroll::kPayCode, text);
  PutInt16(item.data(), Payroll::kPayType.Ofs, type);
  PutInt16(item.data(), Payroll::kPayGroup.Ofs, group);
  PutInt16(item.data(), Payroll::kPayUnit.Ofs, unit);
  PutInt16(item.data(), Payroll::kPayFurther.Ofs, further);
  item.data()[Payroll::PayFlagOfs(5)] = averageFlag ? 1 : 0;
  // The table is addressed by the number, while the record holds the code as three digits. Code
  // lists built earlier do not follow a later Put, so BuildEarningsCodeLists has to run after the
  // last item is added.
  E.PayItemTable.Put(code, item.Bytes);
}

// Builds a pay card by chained calls, starting from an ordinary card with no items. The setters
// change the card in place and return it, so a card that is stored, altered and stored again gives
// two records that differ only in the alteration.
struct Card {
  TPayCardRec rec;
  explicit Card(std::string_view month, std::string_view relNo = "0001") {
    rec.Fill(' ');
    // The blank fill would leave bytes of 32 in the binary numbers, so slots, totals and counts
    // are zeroed one by one. A slot takes 27 bytes: a three-character code and three doubles of 8.
    for (int i = 1; i <= kCardItemSlots; ++i) std::memset(rec.data() + CardItemOfs(i), 0, 27);
    for (std::size_t ofs : kCardAccumulatedDoubles) PutDouble(rec.data(), ofs, 0);
    for (std::size_t ofs : kCardAccumulatedCounts) PutInt16(rec.data(), ofs, 0);
    PutInt16(rec.data(), kCardItemCountAt, 0);
    rec.SetText(kCardIdField, "11111111111");
    rec.SetText(kCardRelNoField, relNo);
    rec.SetText(kCardQualField, "20 ");
    rec.SetText(kCardMonthField, month);
    rec.SetText(kCardRelCodeField, "11");
    rec.data()[kCardWageTypeAt] = '1';
    rec.data()[kCardReversalAt] = 'N';
  }
  Card& Hours(double h, std::int16_t days) {
    PutDouble(rec.data(), kCardHoursAt, h);
    PutInt16(rec.data(), kCardDayCountAt, days);
    return *this;
  }
  Card& Item(std::string_view code, double days, double hours, double amount) {
    // The stored count is also the last used slot, so the new item goes one after it and the count
    // is raised at the end. The code must have at least three characters, since exactly three are
    // copied.
    const int slot = GetInt16(rec.data(), kCardItemCountAt) + 1;
    unsigned char* p = rec.data() + CardItemOfs(slot);
    std::memcpy(p, code.data(), 3);
    PutDouble(p, 3, days);
    PutDouble(p, 11, hours);
    PutDouble(p, 19, amount);
    PutInt16(rec.data(), kCardItemCountAt, static_cast<std::int16_t>(slot));
    return *this;
  }
  // Changes only the marker. Amounts, hours and days stay positive, and it is the code reading the
  // card that subtracts them.
  Card& Reversal() { rec.data()[kCardReversalAt] = 'I'; return *this; }
};

// Read one field of a month, 1 to 12, from the summary. The caller must pick the reader by the
// field's type: amounts and hours are doubles, day counts 16-bit integers.
double MonthDouble(const TYearEarningsRec& r, int m, std::string_view f) { return GetDouble(r.data(), EarningsMonthOfs(m, f)); }
int MonthCount(const TYearEarningsRec& r, int m, std::string_view f) { return GetInt16(r.data(), EarningsMonthOfs(m, f)); }

// Sets up the items, the employee, the cards and the absences that all the tests below start from.
// The summary itself is not built here, so a test calls RebuildYearEarnings before it reads one.
class EarningsTest : public FirmFolderTest {
 protected:
  void SetUp() override {
    FirmFolderTest::SetUp();
    AddItem(E, 101, 1, 1, 1, true);    // monthly wage: lists 0 1 3
    AddItem(E, 143, 43, 8, 2, true);   // Sunday supplement by day: lists 0 3 4 13
    AddItem(E, 110, 4, 8, 1, false);   // overtime supplement: lists 3 5
    AddItem(E, 150, 59, 8, 0, true);   // shift lump sum: lists 0 14
    // Needs the four items above in the table, as the lists are derived from them.
    BuildEarningsCodeLists(E, lists);

    emp.Fill(' ');
    emp.Set("id", "11111111111");
    emp.Set("name", "Teszt Elek");
    emp.Set("relNo", "0001");
    emp.Set("relCode", "11");
    emp.Set("qualCode", "20 ");
    emp.Set("wageType", "2");
    emp.Set("entryDate", "20230301");
    emp.Set("leavingDate", "00000000");

    OpenEmployeeFiles(E);
    OpenPayCardFiles(E);
    OpenAbsenceFiles(E);
    OpenYearEarningsFiles(E);
    ASSERT_TRUE(OpOk);
    Store(E.EmployeeFile, emp, {{&E.EmployeeIndex, {EmployeeLayout.Field("id")}}});

    AddCard(Card("2501").Hours(168.5, 21).Item("101", 21, 168.5, 400000));
    Card feb("2502");
    feb.Hours(160, 20).Item("101", 20, 160, 400000).Item("143", 2, 16, 20000);
    // The record number is kept so that a test can delete this card and leave its reversal alone.
    febRecNo = AddCard(feb);
    // Has to follow the storing of the original, because Reversal alters feb itself.
    AddCard(feb.Reversal());
    AddCard(Card("2503").Hours(150.25, 19).Item("101", 19, 150.25, 380000).Item("110", 0, 4.5, 15000).Item("150", 0, 0, 5000));
    AddCard(Card("2500").Hours(99, 1).Item("101", 1, 8, 77777));          // no month
    AddCard(Card("2503", "0002").Hours(99, 1).Item("101", 1, 8, 77777));  // another relationship
    Card damaged("2503");
    damaged.Item("101", 0, 0, 1);
    // Replaces the count of 1 that Item set. A reader that ran to 300 without stopping at the last
    // real slot would pick up the 5555 planted in the next lines.
    PutInt16(damaged.rec.data(), kCardItemCountAt, 300);
    std::memcpy(damaged.rec.data() + CardItemOfs(41), "101", 3);  // bytes past slot 40 that look like an item
    PutDouble(damaged.rec.data(), CardItemOfs(41) + 19, 5555);
    AddCard(damaged);

    AddAbsence("11", "20250210", "20250214");
    AddAbsence("01", "20250303", "20250304");
  }

  // The key is id, month and relNo, so a card and its reversal share one key, as do the two March
  // cards. The index has to keep such duplicates.
  std::int32_t AddCard(const Card& c) {
    return Store(E.PayCardFile, c.rec, {{&E.PayCardIndex, {kCardIdField, kCardMonthField, kCardRelNoField}}});
  }
  void AddAbsence(std::string_view code, std::string_view from, std::string_view to) {
    TAbsenceRec a;
    a.Fill(' ');
    a.SetText(AbsenceLayout.Field("id"), "11111111111");
    a.SetText(AbsenceLayout.Field("code"), code);
    a.SetText(AbsenceLayout.Field("from"), from);
    a.SetText(AbsenceLayout.Field("to"), to);
    a.SetText(AbsenceLayout.Field("relNo"), "0001");
    Store(E.AbsenceFile, a, {{&E.AbsenceIndex, {AbsenceLayout.Field("id"), AbsenceLayout.Field("from")}}});
  }
  // The stored 2025 record, false when there is none.
  bool Stored(TYearEarningsRec& current) {
    TYearEarningsRec previous;
    ReadYearEarnings(E, emp, previous, current);
    // A record that was found starts with the employee's id, so a zero first byte means there is
    // none.
    return current.data()[0] != 0;
  }

  // Only the data file is passed; no index key is deleted here. The rebuild that follows must
  // still leave the card out.
  void RemoveFirstFebruaryCard() { DeleteRecord(E.PayCardFile, febRecNo); }

  TEarningsCodeLists lists;
  TEmployeeRec emp;
  std::int32_t febRecNo = 0;
};

TEST_F(EarningsTest, CodeListsFollowTheItemTypes) {
  EXPECT_EQ(lists[0], "101 143 150 ");
  EXPECT_EQ(lists[1], "101 ");
  // Item 110 has no average flag, so it is missing from list 0 but present here. The codes stand
  // in ascending order, not in the order they were added.
  EXPECT_EQ(lists[3], "101 110 143 ");
  EXPECT_EQ(lists[4], "143 ");
  EXPECT_EQ(lists[5], "110 ");
  EXPECT_EQ(lists[13], "143 ");
  EXPECT_EQ(lists[14], "150 ");
  EXPECT_EQ(lists[2], "");
  EXPECT_TRUE(IsInCodeList(lists[3], "110"));
  // The text "0 1" does occur in the list, across the blank between two entries, so a plain
  // substring search would wrongly accept it.
  EXPECT_FALSE(IsInCodeList("110 143 ", "0 1"));
}

TEST_F(EarningsTest, AbsenceDaysCountOnlyUnpaidKinds) {
  EXPECT_EQ(AbsenceDaysInInterval(E, emp, "20250201", "20250228"), 5);
  // The absence runs from the 10th to the 14th, and only the 12th to the 14th lie in the interval.
  EXPECT_EQ(AbsenceDaysInInterval(E, emp, "20250212", "20250228"), 3);
  EXPECT_EQ(AbsenceDaysInInterval(E, emp, "20250301", "20250331"), 0);  // code 01
}

TEST_F(EarningsTest, RebuildGivesTheHandComputedSlots) {
  // The period is the last month to be summed, so this call fills January to March.
  RebuildYearEarnings(E, emp, "2503", lists);
  TYearEarningsRec r;
  ASSERT_TRUE(Stored(r));
  EXPECT_EQ(r.Text(YearEarningsLayout.Field("name")), "Teszt Elek");
  EXPECT_EQ(r.Raw(YearEarningsLayout.Field("relNo")), "0001");
  EXPECT_EQ(r.Raw(YearEarningsLayout.Field("year")), "2025");

  // January: hours in hours.minutes.
  EXPECT_DOUBLE_EQ(MonthDouble(r, 1, "earnings"), 400000);
  // 168.5 hours are 168 hours and 30 minutes, written as 168.30.
  EXPECT_DOUBLE_EQ(MonthDouble(r, 1, "hours"), 168.30);
  EXPECT_DOUBLE_EQ(MonthDouble(r, 1, "timeWage"), 400000);
  EXPECT_DOUBLE_EQ(MonthDouble(r, 1, "timeWageHours"), 168.30);
  EXPECT_EQ(MonthCount(r, 1, "daysEmployed"), 31);
  EXPECT_EQ(MonthCount(r, 1, "daysAbsent"), 0);
  // February: the card and its reversal cancel, the Sunday days too.
  for (const char* f : {"earnings", "hours", "timeWage", "timeWageHours", "sunday", "sundayHours"})
    EXPECT_EQ(MonthDouble(r, 2, f), 0) << f;
  EXPECT_EQ(MonthCount(r, 2, "sundayDays"), 0);
  EXPECT_EQ(MonthCount(r, 2, "daysEmployed"), 28);
  // 10 to 14 February. The card and its reversal do not affect this figure, which comes from the
  // absence file.
  EXPECT_EQ(MonthCount(r, 2, "daysAbsent"), 5);
  // March: the damaged card adds its one in-range item only.
  EXPECT_DOUBLE_EQ(MonthDouble(r, 3, "earnings"), 385001);
  EXPECT_DOUBLE_EQ(MonthDouble(r, 3, "timeWage"), 380001);
  EXPECT_DOUBLE_EQ(MonthDouble(r, 3, "hours"), 150.15);
  EXPECT_DOUBLE_EQ(MonthDouble(r, 3, "timeWageHours"), 150.15);
  EXPECT_DOUBLE_EQ(MonthDouble(r, 3, "overtime"), 15000);
  // Item 110 carries 4.5 hours, but only its amount reaches the overtime fields.
  EXPECT_DOUBLE_EQ(MonthDouble(r, 3, "overtimeHours"), 0);
  EXPECT_DOUBLE_EQ(MonthDouble(r, 3, "lumpSums"), 5000);
  EXPECT_EQ(MonthCount(r, 3, "daysEmployed"), 31);
  EXPECT_EQ(MonthCount(r, 3, "daysAbsent"), 0);
  // Months after the period stay zero.
  for (int m = 4; m <= 12; ++m) EXPECT_EQ(MonthCount(r, m, "daysEmployed"), 0);
}

TEST_F(EarningsTest, SundayDaysOfACardWithoutItsReversal) {
  RebuildYearEarnings(E, emp, "2502", lists);
  TYearEarningsRec r;
  ASSERT_TRUE(Stored(r));
  EXPECT_EQ(MonthCount(r, 2, "sundayDays"), 0);
  // Only the reversal card left: it takes the days back.
  RemoveFirstFebruaryCard();
  RebuildYearEarnings(E, emp, "2502", lists);
  ASSERT_TRUE(Stored(r));
  // The remaining reversal is subtracted from nothing, so the 2 days and the 20000 turn negative
  // and are not held at zero.
  EXPECT_EQ(MonthCount(r, 2, "sundayDays"), -2);
  EXPECT_DOUBLE_EQ(MonthDouble(r, 2, "sunday"), -20000);
}

// Sunday hours without day-counted items give days by the card's hours per
// day; a reversal card takes those days back too.
TEST_F(EarningsTest, SundayDaysFromHoursCancelWithTheReversal) {
  AddItem(E, 144, 43, 8, 1, false);  // Sunday supplement by the hour: lists 3 13
  // The lists from SetUp do not know item 144 yet.
  BuildEarningsCodeLists(E, lists);
  Card apr("2504");
  apr.Hours(160, 20).Item("101", 20, 160, 400000).Item("144", 0, 12, 9000);
  AddCard(apr);
  RebuildYearEarnings(E, emp, "2504", lists);
  TYearEarningsRec r;
  ASSERT_TRUE(Stored(r));
  // The card has 160 hours on 20 days, which is 8 a day, and 12 / 8 = 1.5 becomes 2.
  EXPECT_EQ(MonthCount(r, 4, "sundayDays"), 2);  // 12 hours at 8 hours a day, rounded up
  EXPECT_DOUBLE_EQ(MonthDouble(r, 4, "sundayHours"), 12);  // stays decimal
  AddCard(apr.Reversal());
  RebuildYearEarnings(E, emp, "2504", lists);
  ASSERT_TRUE(Stored(r));
  EXPECT_EQ(MonthCount(r, 4, "sundayDays"), 0);
}

TEST_F(EarningsTest, NoUsableCardDeletesTheRecord) {
  RebuildYearEarnings(E, emp, "2503", lists);
  TYearEarningsRec r;
  ASSERT_TRUE(Stored(r));
  // A malformed period or a month outside 1 to 12 has to leave the stored record alone. Only a
  // valid period that finds no usable card deletes it, as 2412 does below.
  RebuildYearEarnings(E, emp, "2512x", lists);  // not a period
  RebuildYearEarnings(E, emp, "2513", lists);   // no such month: nothing changes
  RebuildYearEarnings(E, emp, "2500", lists);
  ASSERT_TRUE(Stored(r));
  RebuildYearEarnings(E, emp, "2412", lists);  // no card of that year
  EXPECT_FALSE(Stored(r));
  std::string key = "11111111111" "0001";
  std::int32_t n = 0;
  // Searches the index directly, since the deletion has to remove the key as well as the record. A
  // key that is not found clears OpOk.
  FindExactKey(E.YearEarningsIndex, n, key);
  EXPECT_FALSE(OpOk);
  // Another relationship kind: no card is usable either.
  RebuildYearEarnings(E, emp, "2503", lists);
  ASSERT_TRUE(Stored(r));
  TEmployeeRec other = emp;
  other.Set("relNo", "0002");
  RebuildYearEarnings(E, other, "2503", lists);  // its card is an employment card
  TYearEarningsRec prev, cur;
  ReadYearEarnings(E, other, prev, cur);
  // Only the card of relNo 0002 is summed, although both relationships have the same id.
  EXPECT_DOUBLE_EQ(MonthDouble(cur, 3, "earnings"), 77777);
}

TEST_F(EarningsTest, MonthSumOfTheRelationshipsCards) {
  TPayCardRec total;
  // Filled with rubbish, so the checks show that the sum starts afresh and does not add to what
  // the caller passed.
  total.Fill('x');
  EXPECT_TRUE(SumPayCardsOfMonth(E, emp, 2, "2503", total));
  EXPECT_EQ(CardItemCodeList(total), "101/110/150/");
  EXPECT_DOUBLE_EQ(GetDouble(total.data(), CardItemOfs(1) + 19), 380001);  // with the damaged card's item
  EXPECT_DOUBLE_EQ(GetDouble(total.data(), kCardHoursAt), 150.25);
  // A month that cancels to zero still counts as found. Its items keep their slots, so slot 2 is
  // item 143 with 20000 - 20000 = 0.
  EXPECT_TRUE(SumPayCardsOfMonth(E, emp, 2, "2502", total));  // a card and its reversal
  EXPECT_EQ(GetDouble(total.data(), CardItemOfs(2) + 19), 0);
  EXPECT_EQ(total.data()[kCardReversalAt], 'N');
  // A call that returns false must leave the caller's total untouched, down to the last byte.
  const TPayCardRec before = total;
  EXPECT_FALSE(SumPayCardsOfMonth(E, emp, 1, "2503", total));  // the second month field is blank
  EXPECT_FALSE(SumPayCardsOfMonth(E, emp, 5, "2503", total));
  EXPECT_EQ(total, before);
}

TEST_F(EarningsTest, LongAbsenceCoveringADate) {
  AddAbsence("11", "20250401", "20250430");
  AddAbsence("11", "20250501", "20250610");
  AddAbsence("21", "20250701", "20250930");
  std::string from = "-", to = "-";
  EXPECT_EQ(LongAbsenceAtDate(E, emp, "20250212", from, to), 11);
  EXPECT_EQ(from + to, "2025021020250214");
  // The April and May absences follow each other without a gap and are treated as one, but the
  // dates returned are those of the April record.
  EXPECT_EQ(LongAbsenceAtDate(E, emp, "20250420", from, to), 11);
  EXPECT_EQ(from + to, "2025040120250430");
  from = to = "-";
  EXPECT_EQ(LongAbsenceAtDate(E, emp, "20250515", from, to), 0);  // merged: past its first month
  // With no result the two strings keep what the caller put in them.
  EXPECT_EQ(from + to, "--");
  EXPECT_EQ(LongAbsenceAtDate(E, emp, "20250303", from, to), 0);  // code 01 never counts
  // August is the second month of this absence, yet code 21 still counts, unlike the merged code
  // 11 above.
  EXPECT_EQ(LongAbsenceAtDate(E, emp, "20250815", from, to), 21);
  EXPECT_EQ(from + to, "2025070120250930");
}

TEST_F(EarningsTest, SupplementAveragesOfTheEmployeeUseTheFirmsPeriod) {
  RebuildYearEarnings(E, emp, "2503", lists);
  // The period comes from the firm's data here and not from an argument, so it has to be set
  // before the averages are asked for.
  E.FirmData.Set("berido", "2504");
  TSupplementAverages a;
  // Starts at a value that cannot pass for the expected 0, so the check proves it was written.
  double perf = -1;
  EmployeeSupplementAverages(E, emp, a, perf);
  // Months 10 .. 15 hold 2025 only (no 2024 record): 318.75 hours, 5 000 lump sums.
  EXPECT_EQ(a.LumpSums, 16);
  EXPECT_EQ(perf, 0);
  TLumpSumFlags flags;
  // The codes are packed without separators, three characters each: 150, 101 and 999. Item 150
  // sets the first flag, and neither 101 nor 999 sets flags[6].
  LumpSumFlagsOfCodes(E, "150101999", flags);
  EXPECT_TRUE(flags[0]);
  EXPECT_FALSE(flags[6]);
  // After 101 only the two characters 14 are left, and with this short tail flags[6] is set.
  LumpSumFlagsOfCodes(E, "10114", flags);
  EXPECT_TRUE(flags[6]);
  EXPECT_FALSE(flags[0]);
}

TEST_F(EarningsTest, AveragesOverTheRebuiltYear) {
  RebuildYearEarnings(E, emp, "2503", lists);
  TYearEarningsRec previous, current;
  ReadYearEarnings(E, emp, previous, current);
  // 2024: every month the same.
  previous.Fill(0);
  // The fill zeroed the id, and a record that starts with a zero byte stands for a missing one.
  previous.SetText(YearEarningsLayout.Field("id"), "11111111111");
  for (int m = 1; m <= 12; ++m) {
    PutDouble(previous.data(), EarningsMonthOfs(m, "earnings"), 300000);
    PutDouble(previous.data(), EarningsMonthOfs(m, "hours"), 160);
    PutInt16(previous.data(), EarningsMonthOfs(m, "daysEmployed"), 30);
    PutDouble(previous.data(), EarningsMonthOfs(m, "timeWage"), 300000);
    PutDouble(previous.data(), EarningsMonthOfs(m, "timeWageHours"), 160);
    PutDouble(previous.data(), EarningsMonthOfs(m, "shift"), 30000);
    PutDouble(previous.data(), EarningsMonthOfs(m, "shiftHours"), 100);
  }
  TSupplementAverages a;
  double perf, time, qh, qd, yh, yd;
  bool own;
  // Months run on across the two records: 1 to 12 are 2024 and 13 to 24 are 2025, so period 2504
  // looks back from month 15.
  AverageEarningsFigures(emp, "2504", "2504", "2504", previous, current, a, perf, time, qh, qd, yh, yd, own);
  // Six months 10 .. 15: 798.75 hours, 1 680 000 time wage, 300 shift hours.
  EXPECT_EQ(a.Shift, 113);
  EXPECT_EQ(a.LumpSums, 6);
  EXPECT_EQ(a.Night, 0);
  EXPECT_EQ(a.Sunday, 0);
  EXPECT_DOUBLE_EQ(time, 2103.29);
  EXPECT_EQ(perf, 0);
  EXPECT_FALSE(own);
  // Quarter 13 .. 15: 785 001 over 85 days and 318.75 hours.
  EXPECT_DOUBLE_EQ(qd, 9235.31);
  EXPECT_DOUBLE_EQ(qh, 2462.75);
  // Four quarters 4 .. 15.
  EXPECT_DOUBLE_EQ(yd, 9816.90);
  EXPECT_DOUBLE_EQ(yh, 1981.52);
}

}  // namespace
