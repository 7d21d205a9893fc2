// Span lists of sub-relationships: splitting, merging, part-time runs and the
// pick-list row.
#include "payroll/shared/subrel.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/cp852.h"

namespace {

using namespace Payroll;

// Builds a span in which entry date, relationship number and qualification code are fixed, so that
// two spans differ only in what a test passes.
TSubRelationshipRec Span(std::string_view from, std::string_view to, double hours, std::string_view rel = "11",
                         std::string_view allowance = "00", std::string_view pension = "00") {
  TSubRelationshipRec s;
  s.RelStartDate.Set("20200301");
  s.RelNumber.Set("0001");
  s.FromDate.Set(from);
  s.ToDate.Set(to);
  s.WeeklyHours = hours;
  s.RelationCode.Set(rel);
  s.QualityCode.Set("20 ");
  s.AllowanceCode.Set(allowance);
  s.PensionCode.Set(pension);
  return s;
}

// "from-to hours allowance" of every item.
std::vector<std::string> Rows(const TRecordTable& list) {
  std::vector<std::string> rows;
  // Items are numbered from 1, so the last one is Count itself.
  for (std::int16_t i = 1; i <= list.Count; ++i) {
    const TSubRelationshipRec s = GetSpan(list, i);
    // The cast drops fractions, so only whole hours can be told apart in these rows.
    rows.push_back(std::string(s.FromDate.View()) + "-" + std::string(s.ToDate.View()) + " " +
                   std::to_string(static_cast<int>(s.WeeklyHours)) + " " + std::string(s.AllowanceCode.View()));
  }
  return rows;
}

struct SpanList : ::testing::Test {
  TRecordTable list;
  SpanList() { InitSpanList(list); }
  ~SpanList() override { ReleaseRecordTable(list); }
};

TEST_F(SpanList, HistorySplitsByHoursNotByKindDigit) {
  AppendSpan(list, Span("20200301", "00000000", 20));
  // The older 40 hours replace the 20 up to 30 June, and the rest of the open span starts on the
  // following day.
  ApplyHistorySpan(list, Span("20200301", "20250630", 40));
  EXPECT_EQ(Rows(list), (std::vector<std::string>{"20200301-20250630 40 00", "20250701-00000000 20 00"}));

  TRecordTable other;
  InitSpanList(other);
  AppendSpan(other, Span("20200301", "00000000", 20, "11"));
  // "21" against "11" differs in the first digit only, so nothing is split; "12" below differs in
  // the second digit and cuts the span into the part before, the year 2021 and the part after.
  ApplyHistorySpan(other, Span("20200301", "20250630", 20, "21"));  // kind digit only
  EXPECT_EQ(Rows(other), (std::vector<std::string>{"20200301-00000000 20 00"}));
  ApplyHistorySpan(other, Span("20210101", "20211231", 20, "12"));  // insurance status: splits
  EXPECT_EQ(other.Count, 3);
  // The applied span stands first, ahead of the two remainders: after a split the list is not in
  // date order.
  EXPECT_EQ(GetSpan(other, 1).RelationCode.View(), "12");
  ReleaseRecordTable(other);
}

TEST_F(SpanList, AllowanceEndingInsideTheRange) {
  AppendSpan(list, Span("20250101", "00000000", 40));
  // The allowance began in 2024 and is clipped to the range start, 20250101. Its own hours of 0
  // are not taken over; both resulting spans keep 40.
  ApplyAllowanceSpan(list, Span("20240101", "20250630", 0, "11", "17"), "20250101", "00000000");
  EXPECT_EQ(Rows(list), (std::vector<std::string>{"20250101-20250630 40 17", "20250701-00000000 40 00"}));
  // A span whose end is before its start after clipping is ignored.
  ApplyAllowanceSpan(list, Span("20240101", "20241231", 0, "11", "22"), "20250101", "00000000");
  EXPECT_EQ(list.Count, 2);
}

TEST_F(SpanList, PensionerDays) {
  AppendSpan(list, Span("20250101", "20251231", 40, "11", "00", "03"));
  ApplyPensionerSpan(list, "20250301", "20250331");
  EXPECT_EQ(list.Count, 3);
  // The March days get code 08 and come first in the list, while the remainders before and after
  // them keep 03.
  EXPECT_EQ(GetSpan(list, 1).PensionCode.View(), "08");
  EXPECT_EQ(GetSpan(list, 2).PensionCode.View(), "03");
  EXPECT_EQ(GetSpan(list, 3).PensionCode.View(), "03");
}

TEST_F(SpanList, MergingIgnoresAllowanceAndRelationCodes) {
  MergeOrInsertSpan(list, Span("20250101", "20250630", 40, "12", "00"));
  // Starts the day after the previous span ends and has the same 40 hours, so the two become one
  // although both codes differ.
  MergeOrInsertSpan(list, Span("20250701", "00000000", 40, "11", "17"));
  // Also adjoins its neighbour, but with 20 hours it stays separate, and it is inserted in front
  // by date.
  MergeOrInsertSpan(list, Span("20240101", "20241231", 20));
  ASSERT_EQ(list.Count, 2);
  EXPECT_EQ(GetSpan(list, 1).FromDate.View(), "20240101");
  EXPECT_EQ(GetSpan(list, 2).FromDate.View(), "20250101");
  EXPECT_EQ(GetSpan(list, 2).ToDate.View(), "        ");  // a merged open end
}

// A run is a row of neighbouring spans below 40 hours. Items 1 and 2, with 20 and 30 hours, form
// one from 1 January to 30 June: both carry its start, only the last its end. The 40 hours of item
// 3 break the row, so item 4 starts a new run.
TEST_F(SpanList, PartTimeRuns) {
  AppendSpan(list, Span("20250101", "20250331", 20));
  AppendSpan(list, Span("20250401", "20250630", 30));
  AppendSpan(list, Span("20250701", "20250930", 40));
  AppendSpan(list, Span("20251001", "20251231", 20));
  MarkPartTimeRuns(list, "0004", "00000000");
  EXPECT_EQ(GetSpan(list, 1).PartTimeFrom.View(), "20250101");
  EXPECT_EQ(GetSpan(list, 1).PartTimeTo.View(), "");
  EXPECT_EQ(GetSpan(list, 2).PartTimeFrom.View(), "20250101");
  EXPECT_EQ(GetSpan(list, 2).PartTimeTo.View(), "20250630");
  EXPECT_EQ(GetSpan(list, 3).PartTimeFrom.View(), "");
  EXPECT_EQ(GetSpan(list, 4).PartTimeFrom.View(), "20251001");
  EXPECT_EQ(GetSpan(list, 4).PartTimeTo.View(), "");  // the run reaches the end, no leaving date
  EXPECT_EQ(GetSpan(list, 4).SequenceNo, 5);
  // A second call over the same list, now with a leaving date, which closes the run that was left
  // open.
  MarkPartTimeRuns(list, "0004", "20251231");
  EXPECT_EQ(GetSpan(list, 4).PartTimeTo.View(), "20251231");
}

TEST_F(SpanList, ChangesInMonthAndMatching) {
  AppendSpan(list, Span("20250101", "20250614", 40));
  AppendSpan(list, Span("20250615", "00000000", 20, "11", "17"));
  const TSubRelationshipRec probe = Span("20250101", "20251231", 40);
  // The change falls in mid-June: item 1 ends on the 14th and item 2 starts on the 15th, so both
  // report June, while July is quiet.
  EXPECT_TRUE(SubRelationshipChangesInMonth(list, 1, "2506", probe));
  EXPECT_FALSE(SubRelationshipChangesInMonth(list, 1, "2507", probe));
  EXPECT_TRUE(SubRelationshipChangesInMonth(list, 2, "2506", probe));
  // An item number past the end of the list gives false.
  EXPECT_FALSE(SubRelationshipChangesInMonth(list, 3, "2506", probe));

  // Input and output in one: the emptied dates and codes match anything, so the 20 hours decide,
  // although the span found has allowance 17. The call then fills in its dates.
  TSubRelationshipRec wanted = Span("", "", 20);
  wanted.AllowanceCode.Set("");
  wanted.PensionCode.Set("");
  ASSERT_TRUE(FindMatchingSubRelationship(list, wanted, [](std::string_view) { return true; }));
  EXPECT_EQ(wanted.FromDate.View(), "20250615");
}

TEST(SubRelationshipRow, HeaderAndRow) {
  // Row 1 is the heading, whatever record is passed; data rows start at 2.
  EXPECT_EQ(FormatSubRelationshipRow(1, {}), "Tól        Ig         Jv/Am   Ó/hét Kedv Nyugjel"_852);
  TSubRelationshipRec s;
  s.FromDate.Set("20251201");
  s.ToDate.Set("20251231");
  s.RelationCode.Set("11");
  s.QualityCode.Set("20 ");
  // The fraction is printed as hundredths, not minutes: 38.5 hours appear as 38:50.
  s.WeeklyHours = 38.5;
  s.AllowanceCode.Set("17");
  s.PensionCode.Set("00");
  EXPECT_EQ(FormatSubRelationshipRow(2, s), "2025.12.01-2025.12.31 11/20   38:50  17    00");
}

}  // namespace
