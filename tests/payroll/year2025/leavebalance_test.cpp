// The leave balance's steps: segments of equal weekly hours within the leave
// year, the year's leave shared out over them in hours, and the hours taken
// from a card's items.
#include "payroll/shared/leavebalance.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "payroll/year2024/annual_leave.h"
#include "payroll/year2025/annualleave.h"
#include "payroll/year2025/cardsums.h"

namespace {

using namespace Payroll;

struct TSpanIn {
  const char* From;
  const char* To;
  double Hours;
};

// A span list of the spans given, in their order.
struct Spans {
  TRecordTable list;
  explicit Spans(std::initializer_list<TSpanIn> spans) {
    InitSpanList(list);
    for (const TSpanIn& s : spans) {
      TSubRelationshipRec r;
      r.FromDate.Set(s.From);
      r.ToDate.Set(s.To);
      r.WeeklyHours = s.Hours;
      AppendSpan(list, r);
    }
  }
  ~Spans() { ReleaseRecordTable(list); }
};

TLeaveBalanceRec Hours(const TRecordTable& spans, const TLeaveYear& year, double base, double sick,
                       std::int16_t carriedDays = 0, double carriedHours = 0) {
  TLeaveBalanceRec r;
  AddSegmentHours(LeaveSegments(spans, year), base, sick, carriedDays, carriedHours, r);
  return r;
}

TEST(LeaveSegments, CutToTheYearJoinedByHoursZeroCountsAsForty) {
  Spans s({{"20200301", "20241231", 40},     // ends before 2025: skipped
           {"20200301", "20250331", 0},      // 0 hours count as 40
           {"20250401", "20250630", 40},     // the same hours: one segment
           {"20250701", "20250930", 20.30},
           {"20251001", "        ", 40}});  // open end (blanks)
  const std::vector<TLeaveSegment> g = LeaveSegments(s.list, Year2025::LeaveYear);
  ASSERT_EQ(g.size(), 3u);
  EXPECT_EQ(g[0].From, "20250101");
  EXPECT_EQ(g[0].To, "20250630");
  EXPECT_EQ(g[0].WeeklyHours, 40);
  EXPECT_EQ(g[1].WeeklyHours, 20.30);
  EXPECT_EQ(g[2].From, "20251001");
  EXPECT_EQ(g[2].To, "20251231");

  Spans late({{"20260101", "00000000", 40}});
  EXPECT_TRUE(LeaveSegments(late.list, Year2025::LeaveYear).empty());
}

TEST(LeaveSegments, HoursSharedOutOverTheYear) {
  struct TCase {
    const char* What;
    std::vector<TSpanIn> In;
    const TLeaveYear* Year;
    double Base, Sick;
    std::int16_t CarriedDays;
    double CarriedHours, LeaveHours, SickHours;
  };
  const TCase cases[] = {
      {"40 hours all 2025", {{"20200101", "00000000", 40}}, &Year2025::LeaveYear, 20, 15, 0, 0, 160, 120},
      {"40 hours all 2024 (366 days)", {{"20200101", "00000000", 40}}, &Year2024::LeaveYear, 20, 0, 0, 0, 160, 0},
      // 9.92 days at 8 hours, 10.08 days at 4 hours.
      {"40 then 20 from July",
       {{"20200101", "20250630", 40}, {"20250701", "00000000", 20}},
       &Year2025::LeaveYear, 20, 0, 0, 0, 79.36 + 40.32, 0},
      // The same in 2024: 182 of 366 days, 9.95 days at 8 hours, 10.05 at 4.
      {"40 then 20 from July 2024",
       {{"20200101", "20240630", 40}, {"20240701", "00000000", 20}},
       &Year2024::LeaveYear, 20, 0, 0, 0, 79.60 + 40.20, 0},
      // 20.30 is twenty and a half hours: 4.1 hours a day.
      {"20.30 hours.minutes", {{"20200101", "00000000", 20.30}}, &Year2025::LeaveYear, 20, 0, 0, 0, 82, 0},
      {"0 hours count as 40", {{"20200101", "00000000", 0}}, &Year2025::LeaveYear, 20, 0, 0, 0, 160, 0},
      // Carried hours (16.30 = 16.5) go to the first segment unchanged.
      {"carried hours", {{"20200101", "00000000", 40}}, &Year2025::LeaveYear, 20, 0, 3, 16.30, 176.5, 0},
      // Carried days at the first segment's 4.1 hours a day.
      {"carried days", {{"20200101", "00000000", 20.30}}, &Year2025::LeaveYear, 20, 0, 2, 0, 82 + 8.2, 0},
      {"no spans", {}, &Year2025::LeaveYear, 20, 15, 2, 10, 0, 0},
  };
  for (const TCase& c : cases) {
    TRecordTable list;
    InitSpanList(list);
    for (const TSpanIn& s : c.In) {
      TSubRelationshipRec r;
      r.FromDate.Set(s.From);
      r.ToDate.Set(s.To);
      r.WeeklyHours = s.Hours;
      AppendSpan(list, r);
    }
    const TLeaveBalanceRec r = Hours(list, *c.Year, c.Base, c.Sick, c.CarriedDays, c.CarriedHours);
    EXPECT_NEAR(r.LeaveHours, c.LeaveHours, 1e-9) << c.What;
    EXPECT_NEAR(r.SickLeaveHours, c.SickHours, 1e-9) << c.What;
    ReleaseRecordTable(list);
  }
}

// Twelve changes of hours in one year: thirteen segments, none lost, and
// the shares of the days add up to the year's days exactly.
TEST(LeaveSegments, MoreThanTwelveSegmentsAreAllCounted) {
  TRecordTable list;
  InitSpanList(list);
  for (int m = 1; m <= 12; ++m) {
    TSubRelationshipRec r;
    const std::string mm = (m < 10 ? "0" : "") + std::to_string(m);
    r.FromDate.Set("2024" + mm + "01");
    r.ToDate.Set("2024" + mm + "15");
    r.WeeklyHours = m % 2 ? 40 : 20;
    AppendSpan(list, r);
    r.FromDate.Set("2024" + mm + "16");
    r.ToDate.Set(m == 12 ? "00000000" : "2024" + mm + "28");
    r.WeeklyHours = m % 2 ? 20 : 40;
    AppendSpan(list, r);
  }
  const std::vector<TLeaveSegment> g = LeaveSegments(list, Year2024::LeaveYear);
  EXPECT_EQ(g.size(), 13u);  // the halves of adjacent months with equal hours join
  // With no day of 2024 beyond the spans, 20 days at 8 or 4 hours a day lie
  // between 80 and 160 hours; all segments counted, the days add up to 20.
  TLeaveBalanceRec r;
  AddSegmentHours(g, 20, 0, 0, 0, r);
  EXPECT_GT(r.LeaveHours, 80);
  EXPECT_LT(r.LeaveHours, 160);
  TLeaveBalanceRec flat;
  std::vector<TLeaveSegment> same = g;
  for (TLeaveSegment& s : same) s.WeeklyHours = 40;
  AddSegmentHours(same, 20, 0, 0, 0, flat);
  EXPECT_NEAR(flat.LeaveHours, 160, 1e-9);  // 20 days exactly, whatever the split
  ReleaseRecordTable(list);
}

TEST(LeaveHoursTaken, LeaveAndSickItemsSignedOnReversalCards) {
  TPayItemTable items;
  auto item = [&](int code, std::int16_t type) {
    TPayItemRec r;
    PutField<std::int16_t>(r.data(), kPayType, type);
    items.Put(code, r.Bytes);
  };
  item(10, 5);    // leave
  item(11, 34);   // leave paid off
  item(12, 11);   // father's leave
  item(20, 9);    // sick leave
  item(1, 1);     // wage: not counted
  std::array<unsigned char, kCardLen> card{};
  const Payroll::TCardTraits& t = Year2025::CardTraits;
  auto slot = [&](int i, std::string_view code, double hours) {
    unsigned char* s = card.data() + t.ItemsAt + (i - 1) * kCardItemLen;
    std::memcpy(s, code.data(), 3);
    PutDouble(s, 11, hours);
  };
  slot(1, "001", 100);
  slot(2, "010", 8);
  slot(3, "011", 4);
  slot(4, "012", 2);
  slot(5, "020", 16);
  slot(40, "010", 1);  // the last slot counts whatever ItemCount says
  slot(6, "999", 50);  // no such item
  TLeaveBalanceRec r;
  AddCardLeaveHours(items, TCardView(t, card.data()), r);
  EXPECT_EQ(r.LeaveHoursTaken, 15);
  EXPECT_EQ(r.SickLeaveHoursTaken, 16);
  card[t.ReversalAt] = 'I';
  AddCardLeaveHours(items, TCardView(t, card.data()), r);
  EXPECT_EQ(r.LeaveHoursTaken, 0);  // a card and its reversal cancel
  EXPECT_EQ(r.SickLeaveHoursTaken, 0);
}

}  // namespace
