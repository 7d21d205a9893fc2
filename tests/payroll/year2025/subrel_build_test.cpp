// The 2025 span builders and leave balance over engine-made firm files.
#include <gtest/gtest.h>

#include <algorithm>

#include "payroll/year2025/annualleave.h"
#include "payroll/year2025/card_taxes.h"
#include "payroll/year2025/cardsums.h"
#include "payroll/year2025/subrel.h"
#include "payroll/year2025/yearfiles.h"
#include "payroll_fixture.h"
#include "platform/cp852.h"
#include "tests/recfile/session_beside.h"

namespace {

using namespace Year2025;

// Gives each test empty firm files for one employee, 00000000007 with relationship 0001. Master,
// Period and Card store a record together with its index key, and all three must use the same id
// and number, or the builders would not find the records as belonging together.
class SpanBuild2025Test : public FirmFolderTest {
 protected:
  void SetUp() override {
    FirmFolderTest::SetUp();
    OpenEmployeeFiles(E);
    OpenAbsenceFiles(E);
    OpenPayCardFiles(E);
  }
  TEmployeeRec Record(std::string_view type, std::string_view entry, std::string_view leaving, double hours) {
    TEmployeeRec r;
    // Blanks suit the text fields only. The numeric fields are overwritten one by one below, since
    // two blanks read as a 16-bit number are 0x2020, that is 8224 days instead of 0.
    r.Fill(' ');
    r.Set("id", "00000000007");
    r.Set("relNo", "0001");
    r.Set("periodType", type);
    r.Set("relCode", "11");
    r.Set("qualCode", "20 ");
    r.Set("entryDate", entry);
    r.Set("leavingDate", leaving);
    r.Set("pensionKind", "00");
    r.Set("allowancePeriods", "");
    for (std::size_t i = 0; i < kAllowancePeriodCount; ++i)
      r.SetText(ElementField(EmployeeLayout.Field("allowancePeriods"), AllowancePeriodLayout.RecLen, i,
                             AllowancePeriodLayout.Field("code")),
                "000");
    PutDouble(r.data(), EmployeeLayout.Field("weeklyHours").Ofs, hours);
    FillField(r.data(), EmployeeLayout.Field("carriedLeaveDays"), 0);
    for (const char* f : {"leaveBaseDays", "leaveAgeExtra", "leaveChildrenExtra", "leaveYouthExtra",
                          "furtherLeaveDays", "usedLeaveDays", "sickLeaveDays", "usedSickLeaveDays",
                          "additionalLeaveDays"})
      FillField(r.data(), EmployeeLayout.Field(f), 0);
    PutDouble(r.data(), EmployeeLayout.Field("carriedLeaveHours").Ofs, 0);
    return r;
  }
  void Master(const TEmployeeRec& r) {
    Store(E.EmployeeFile, r, {{&E.EmployeeIndex, {EmployeeLayout.Field("id")}}});
  }
  // Closed periods share the record layout of the master file but have a longer key, which lets
  // one relationship have several periods.
  void Period(const TEmployeeRec& r) {
    Store(E.PeriodFile, r,
          {{&E.PeriodIndex, {EmployeeLayout.Field("periodType"), EmployeeLayout.Field("id"),
                             EmployeeLayout.Field("relNo"), EmployeeLayout.Field("entryDate")}}});
  }
  void Card(int month, double leaveHours, bool reversal) {
    TPayCardRec c;
    c.Fill(0);
    PutText(c.data(), Payroll::kCardEmployeeId, "00000000007");
    PutText(c.data(), Payroll::kCardRelNo, "0001");
    // Two digits for the month are needed to build the period: 3 gives "2503", 10 gives "2510".
    PutText(c.data(), Payroll::kCardPeriodA, "25" + std::string(month < 10 ? "0" : "") + std::to_string(month));
    unsigned char* slot = c.data() + CardTraits.ItemsAt;
    PutText(slot, TField{0, 3}, "010");
    PutDouble(slot, 11, leaveHours);
    // A reversal card holds the same positive hours as the card it cancels; this mark alone tells
    // them apart.
    c.data()[CardTraits.ReversalAt] = reversal ? 'I' : 'N';
    Store(E.PayCardFile, c,
          {{&E.PayCardIndex, {Payroll::kCardEmployeeId, Payroll::kCardPeriodA, Payroll::kCardRelNo,
                              Payroll::kCardRelCode}}});
  }
};

// Entered 1 March 2020, now at 20 hours, 40 hours until 30 June 2025: two
// spans in both lists; the year's 20 days split 181 : 184 over 8 and 4
// hours a day.
TEST_F(SpanBuild2025Test, FortyHoursUntilJuneThenTwenty) {
  TEmployeeRec m = Record("01", "20200301", "00000000", 20);
  PutLe<std::int16_t>(m.data(), EmployeeLayout.Field("leaveBaseDays").Ofs, 20);
  Master(m);
  Period(Record("02", "20200301", "20250630", 40));
  Card(3, 8, false);
  Card(3, 8, true);
  Card(4, 4, false);
  Payroll::TPayItemRec leave;
  // Entry 10 matches the item code "010" that Card writes into its slot; change one and the other
  // has to follow.
  PutField<std::int16_t>(leave.data(), Payroll::kPayType, 5);
  E.PayItemTable.Put(10, leave.Bytes);

  // A failed ASSERT_EQ leaves only this lambda, which is enough to keep GetSpan away from rows
  // that do not exist.
  auto check = [](const TRecordTable& t) {
    ASSERT_EQ(t.Count, 2);
    const TSubRelationshipRec a = Payroll::GetSpan(t, 1), b = Payroll::GetSpan(t, 2);
    EXPECT_EQ(std::string(a.FromDate.View()) + "-" + std::string(a.ToDate.View()), "20200301-20250630");
    EXPECT_EQ(a.WeeklyHours, 40);
    EXPECT_EQ(b.FromDate.View(), "20250701");
    // Accepts an open end in either form: blanks sort before '0', so both blanks and eight zeros
    // pass, while a real date such as 20251231 fails.
    EXPECT_LE(b.ToDate.View(), "00000000");
    EXPECT_EQ(b.WeeklyHours, 20);
    EXPECT_EQ(b.RelStartDate.View(), "20200301");
  };
  // The key is the 11-digit id followed by the 4-digit relationship number. The result has to be
  // checked before BuildSubRelationships runs, because that uses the same table as scratch and
  // empties it.
  BuildRelationshipSpans(E, "000000000070001", "00", "", "");
  check(E.RelationshipSpanTable);
  TRecordTable list;
  BuildSubRelationships(E, "000000000070001", list);
  check(list);
  EXPECT_EQ(E.RelationshipSpanTable.Count, 0);  // scratch, released
  ReleaseRecordTable(list);

  TLeaveBalanceRec r;
  AnnualLeaveBalance(E, m, r);
  EXPECT_EQ(r.LeaveDays, 20);
  // January to June has 181 days, July to December 184. 20 x 181 / 365 is 9.92 days at 40 / 5 = 8
  // hours, so 79.36; 20 x 184 / 365 is 10.08 days at 4 hours, so 40.32.
  EXPECT_NEAR(r.LeaveHours, 79.36 + 40.32, 1e-9);
  // The March card of 8 hours and its reversal cancel out, which leaves the 4 hours of April.
  EXPECT_NEAR(r.LeaveHoursTaken, 4, 1e-9);
  EXPECT_NEAR(r.LeaveHoursLeft, 79.36 + 40.32 - 4, 1e-9);
  EXPECT_EQ(E.RelationshipSpanTable.Count, 0);
}

// Another workstation's exclusive session on the card or period index: the
// card walks and the span builds stop at once, say so to their caller (the
// engine has shown "A file-t foglalják!") and give no partial result as a
// whole one; once the session is over they are whole again.
TEST_F(SpanBuild2025Test, WalksBesideAnExclusiveSessionStopAndSaySo) {
  TEmployeeRec m = Record("01", "20200301", "00000000", 20);
  Master(m);
  Period(Record("02", "20200301", "20250630", 40));
  Card(3, 8, false);
  Card(4, 4, false);
  E.FirmData.Set("berido", "2503");
  // Runs all five walks and returns their success in a fixed order: three over the cards, then two
  // over the spans. The list is released each round, also after a build that stopped.
  auto walks = [&] {
    TBenefitTotalsRec totals;
    TRecordTable list;
    const bool month = SumMonthFixedHealthService(E, m, 3).has_value();
    const bool period = SumCardTotalsOfPeriod(E, m, "2503", 2).has_value();
    const bool cards = SumEmployeeCategory12Benefits(E, m, totals);
    const bool spans = BuildRelationshipSpans(E, "000000000070001", "00", "", "");
    const bool subs = BuildSubRelationships(E, "000000000070001", list);
    ReleaseRecordTable(list);
    return std::vector<bool>{month, period, cards, spans, subs};
  };
  // The run without a foreign session comes first, so a false further down can only be due to the
  // lock.
  EXPECT_EQ(walks(), (std::vector<bool>(5, true)));
  for (TIndexFile* index : {&E.PayCardIndex, &E.PeriodIndex}) {
    SCOPED_TRACE(index->DataFile.Name);
    TExclusiveSessionBeside session(*index);
    ASSERT_TRUE(session.Started);
    messages.clear();
    // With the card index taken the three card walks fail and the span builds succeed; with the
    // period index taken it is the other way round.
    const bool c = index == &E.PeriodIndex;
    EXPECT_EQ(walks(), (std::vector<bool>{c, c, c, !c, !c}));
    // Searched for anywhere in the list, since more than one walk may have reported the lock.
    EXPECT_NE(std::find(messages.begin(), messages.end(), std::string("A file-t foglalják!"_852)), messages.end());
    session.End();
    // Ended explicitly before this round, so the walks are seen to recover within the same engine
    // state.
    EXPECT_EQ(walks(), (std::vector<bool>(5, true)));
  }
}

}  // namespace
