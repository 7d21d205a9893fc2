// The 2024 sub-relationships and leave balance over engine-made firm files:
// master, history and further relationship records, absences and pay cards.
#include <cmath>
#include <fstream>
#include <iterator>

#include "core/datetext.h"
#include "core/numtext.h"
#include "fixture.h"
#include "platform/cp852.h"
#include "payroll/year2024/annual_leave.h"
#include "payroll/year2024/card_taxes.h"
#include "payroll/year2024/data_files.h"
#include "payroll/year2024/sub_relationships.h"
#include "tests/recfile/session_beside.h"

namespace {

using namespace Year2024;

std::string Bytes(const TEmployeeRec& r) { return std::string(reinterpret_cast<const char*>(r.data()), r.size()); }

struct TRel {
  std::string Id = "00000000001", RelNo = "0001", Type = "01", Rel = "11", Qual = "20 ";
  std::string Entry = "20200301", Leaving = "00000000";
  double Hours = 40;
};

TEmployeeRec Record(const TRel& p) {
  TEmployeeRec r;
  r.Fill(' ');
  PutText(r.data(), Emp::Id, p.Id);
  PutText(r.data(), Emp::RelationCode, p.Rel);
  PutText(r.data(), Emp::QualityCode, p.Qual);
  PutText(r.data(), Emp::EntryDate, p.Entry);
  PutText(r.data(), Emp::LeavingDate, p.Leaving);
  PutText(r.data(), Emp::PeriodType, p.Type);
  PutText(r.data(), Emp::RelationshipNo, p.RelNo);
  PutText(r.data(), Emp::PensionKind, "00");
  PutField<double>(r.data(), EmployeeLayout.Field("WeeklyHours"), p.Hours);
  FillField(r.data(), EmployeeLayout.Field("LeaveWords"), 0);
  PutField<double>(r.data(), EmployeeLayout.Field("CarriedLeaveHours"), 0.0);
  PutField<std::int16_t>(r.data(), EmployeeLayout.Field("ExtraLeaveDays"), 0);
  for (std::size_t i = 0; i < 3; ++i) PutText(r.data(), TField{386 + 19 * i, 3}, "000");
  return r;
}

// A history record of the relationship p: its hours over from..to.
TEmployeeRec History(TRel p, std::string_view from, std::string_view to, double hours) {
  p.Type = "02";
  p.Entry = from;
  p.Leaving = to;
  p.Hours = hours;
  return Record(p);
}

// A card of month "24MM" of the relationship with one leave item (code 010)
// and one sick-leave item (code 020), hours in the item's second value.
std::string Card(std::string_view id, std::string_view relNo, int month, double leave, double sick, bool reversal) {
  TPayCardRec c;
  c.Fill(0);
  PutText(c.data(), Card::EmployeeId, id);
  PutText(c.data(), Card::RelationshipNo, relNo);
  PutText(c.data(), Card::PeriodA, "24" + std::string(month < 10 ? "0" : "") + std::to_string(month));
  PutText(c.data(), Card::RelationCode, "11");
  unsigned char* slot = c.data() + Card::Items.Ofs;
  PutText(slot, TField{0, 3}, "010");
  PutDouble(slot, 11, leave);
  PutText(slot + Card::ItemLen, TField{0, 3}, "020");
  PutDouble(slot + Card::ItemLen, 11, sick);
  PutField<std::int16_t>(c.data(), Card::ItemCount, 2);
  c.data()[Card::ReversalFlag.Ofs] = reversal ? 'I' : 'N';
  c.data()[4] = c.data()[4] ? c.data()[4] : 1;
  return std::string(reinterpret_cast<const char*>(c.data()), c.size());
}

class LeaveBalance2024Test : public Year2024Test {
 protected:
  void Open(const std::vector<std::string>& masters, const std::vector<std::string>& periods,
            const std::vector<std::string>& cards) {
    MakeDataFile("dt.dat", EmployeeRecLen, masters);
    MakeDataFile("idok.dat", EmployeeRecLen, periods);
    MakeDataFile("kinap.dat", 100, {});
    MakeDataFile("karton.dat", PayCardRecLen, cards);
    ed->ReadOnly = true;
    OpenEmployeeFiles(*ed);
    OpenAbsenceFiles(*ed);
    OpenPayCardFiles(*ed);
    auto item = [&](int code, std::int16_t type) {
      Payroll::TPayItemRec r;
      PutField<std::int16_t>(r.data(), Payroll::kPayType, type);
      ed->PayItemTable.Put(code, r.Bytes);
    };
    item(10, 5);
    item(20, 9);
  }
  TEmployeeRec Find(std::string_view key) {
    TEmployeeRec rec;
    std::int32_t recNo = 0;
    std::int16_t kind = 0;
    EXPECT_TRUE(FindRelationshipRecord(*ed, true, key, recNo, rec, kind)) << key;
    return rec;
  }
  // "from-to hours" of every span of the list.
  static std::vector<std::string> Rows(const TRecordTable& list) {
    std::vector<std::string> rows;
    for (std::int16_t i = 1; i <= list.Count; ++i) {
      const TSubRelationshipRec s = Payroll::GetSpan(list, i);
      char h[16];
      std::snprintf(h, sizeof h, "%.2f", s.WeeklyHours);
      rows.push_back(std::string(s.FromDate.View()) + "-" + std::string(s.ToDate.View()) + " " + h);
    }
    return rows;
  }
};

// A relationship at 20.30 weekly hours since July 2024 (40 before), two
// carried days, leave booked on cards, one of them reversed.
TEST_F(LeaveBalance2024Test, HalfHourWeeklyHoursAndAReversalCard) {
  TRel p;
  p.Hours = 20.30;
  TEmployeeRec master = Record(p);
  PutLe<std::int16_t>(master.data(), 448, 2);   // carried days
  PutLe<std::int16_t>(master.data(), 450, 20);  // base days
  PutLe<std::int16_t>(master.data(), 462, 5);   // used days
  PutLe<std::int16_t>(master.data(), 464, 15);  // sick-leave days of the year
  PutLe<std::int16_t>(master.data(), 466, 1);
  Open({Bytes(master)}, {Bytes(History(p, "20200301", "20240630", 40))},
       {Card(p.Id, "0001", 7, 8, 4, false), Card(p.Id, "0001", 7, 8, 4, true), Card(p.Id, "0001", 8, 16, 0, false),
        Card(p.Id, "0002", 8, 100, 100, false)});

  TRecordTable list;
  BuildSubRelationships(*ed, p.Id + "0001", list);
  EXPECT_EQ(Rows(list), (std::vector<std::string>{"20200301-20240630 40.00", "20240701-00000000 20.30"}));
  EXPECT_EQ(Payroll::GetSpan(list, 1).RelStartDate.View(), "20200301");
  EXPECT_EQ(ed->RelationshipSpanTable.Count, 0);  // scratch, released
  ReleaseRecordTable(list);

  TLeaveBalanceRec r;
  AnnualLeaveBalance(*ed, Find(p.Id + "0001"), r);
  EXPECT_EQ(r.LeaveDays, 22);
  EXPECT_EQ(r.LeaveDaysTaken, 5);
  EXPECT_EQ(r.LeaveDaysLeft, 17);
  EXPECT_EQ(r.SickLeaveDays, 15);
  EXPECT_EQ(r.SickLeaveDaysLeft, 14);
  // 182 days at 8 hours, 184 days at 4.1 hours (20.30 = 20.5 hours a week):
  // 9.95 days (79.60 h) plus the carried 2 days (16 h), then 10.05 days (41.21 h).
  EXPECT_NEAR(r.LeaveHours, 79.60 + 16 + 41.21, 1e-9);
  EXPECT_NEAR(r.SickLeaveHours, 59.68 + 30.91, 1e-9);
  EXPECT_NEAR(r.LeaveHoursTaken, 16, 1e-9);  // 8 - 8 + 16; the other relationship's card not counted
  EXPECT_NEAR(r.SickLeaveHoursTaken, 0, 1e-9);
  EXPECT_NEAR(r.LeaveHoursLeft, r.LeaveHours - 16, 1e-9);
}

// Thirteen changes of weekly hours within 2024 (the twelve-segment list of
// old would drop the last ones).
TEST_F(LeaveBalance2024Test, ThirteenChangesOfHoursInTheYear) {
  TRel p;
  p.Id = "00000000002";
  TEmployeeRec master = Record(p);
  PutLe<std::int16_t>(master.data(), 450, 20);
  std::vector<std::string> history;
  const char* bounds[] = {"20240101", "20240201", "20240301", "20240401", "20240501", "20240601", "20240701",
                          "20240801", "20240901", "20241001", "20241101", "20241201", "20241216", "20250101"};
  std::vector<std::pair<int, double>> days;  // days and hours per day of each segment
  for (int k = 0; k < 13; ++k) {
    const double hours = k % 2 ? 30 : 20;
    const std::string to = AddDays(bounds[k + 1], -1);
    history.push_back(Bytes(History(p, bounds[k], to, hours)));
    days.push_back({DaysBetween(to, bounds[k]) + 1, hours / 5});
  }
  Open({Bytes(master)}, history, {});
  TRecordTable list;
  BuildSubRelationships(*ed, p.Id, list);
  EXPECT_EQ(list.Count, 15);  // 2020-2023 at 40, the thirteen, 2025 onward at 40
  ReleaseRecordTable(list);

  TLeaveBalanceRec r;
  AnnualLeaveBalance(*ed, Find(p.Id + "0001"), r);
  double expected = 0, sum = 0;
  for (std::size_t i = 0; i < days.size(); ++i) {
    double d = RoundDecimals(20.0 * days[i].first / 366, 2);
    sum += d;
    if (i + 1 == days.size()) d += 20 - sum;
    expected += RoundDecimals(d * days[i].second, 2);
  }
  EXPECT_NEAR(r.LeaveHours, expected, 1e-9);
  EXPECT_GT(r.LeaveHours, 80);  // at least 4 hours for each of 20 days
}

// A walk of the pay cards or of the history records that meets a damaged
// index (one left halfway through a change) stops and says so: the balance is
// refused rather than made from the records seen before the damage.
TEST_F(LeaveBalance2024Test, ADamagedIndexRefusesTheBalance) {
  TRel p;
  TEmployeeRec master = Record(p);
  PutLe<std::int16_t>(master.data(), 450, 20);
  Open({Bytes(master)}, {Bytes(History(p, "20200301", "20240630", 40))},
       {Card(p.Id, "0001", 7, 8, 0, false), Card(p.Id, "0001", 8, 16, 0, false)});
  const TEmployeeRec rec = Find(p.Id + "0001");
  TLeaveBalanceRec r;
  EXPECT_TRUE(AnnualLeaveBalance(*ed, rec, r));
  EXPECT_NEAR(r.LeaveHoursTaken, 24, 1e-9);
  for (TIndexFile* index : {&ed->Files.PayCardIndex, &ed->Files.PeriodIndex}) {
    SCOPED_TRACE(index->DataFile.Name);
    const std::string path = index->DataFile.Path;
    std::string bytes;
    {
      std::ifstream in(path, std::ios::binary);
      bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::string marked = bytes;
    marked.replace(FileHeaderLayout::kUpdateMarkOfs, 4, reinterpret_cast<const char*>(FileHeaderLayout::kUpdateMark),
                   4);
    // Last year's files are open so that nobody writes beside them, and such
    // a handle keeps what it read: the damage is met by a handle opened on it.
    auto reopenWith = [&](const std::string& content) {
      const std::string name = index->DataFile.Name;
      const std::int16_t keyLength = index->KeyLength;
      const std::int16_t duplicates = index->DuplicatesAllowed ? 1 : 0;
      CloseIndexFile(*index);
      std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
      SetNextOpenMode(OpenModeReadOnlyDenyWrite, 0);
      OpenIndexFile(*index, name, keyLength, duplicates);
      ASSERT_TRUE(OpOk) << name;
    };
    reopenWith(marked);
    engineMessages.clear();
    EXPECT_FALSE(AnnualLeaveBalance(*ed, rec, r));
    ASSERT_FALSE(engineMessages.empty());
    EXPECT_EQ(engineMessages[0][0], std::string("Az indexállomány sérült!"_852));
    reopenWith(bytes);
    EXPECT_TRUE(AnnualLeaveBalance(*ed, rec, r));
  }
}

// Another workstation's exclusive session on the card or period index: the
// card walk and the span builds stop at once, say so to their caller (the
// engine has shown "A file-t foglalják!") and give no partial result as a
// whole one; once the session is over they are whole again.
TEST_F(LeaveBalance2024Test, WalksBesideAnExclusiveSessionStopAndSaySo) {
  TRel p;
  Open({Bytes(Record(p))}, {Bytes(History(p, "20200301", "20240630", 40))},
       {Card(p.Id, "0001", 7, 8, 0, false), Card(p.Id, "0001", 8, 16, 0, false)});
  const TEmployeeRec rec = Find(p.Id + "0001");
  auto walks = [&] {
    TBenefitTotalsRec totals;
    TRecordTable list;
    const bool cards = SumEmployeeCategory12Benefits(*ed, rec, totals);
    const bool spans = BuildRelationshipSpans(*ed, p.Id + "0001", "00", "", "");
    const bool subs = BuildSubRelationships(*ed, p.Id + "0001", list);
    ReleaseRecordTable(list);
    return std::vector<bool>{cards, spans, subs};
  };
  EXPECT_EQ(walks(), (std::vector<bool>{true, true, true}));
  for (TIndexFile* index : {&ed->Files.PayCardIndex, &ed->Files.PeriodIndex}) {
    SCOPED_TRACE(index->DataFile.Name);
    TExclusiveSessionBeside session(*index);
    ASSERT_TRUE(session.Started);
    engineMessages.clear();
    const bool cardIndex = index == &ed->Files.PayCardIndex;
    EXPECT_EQ(walks(), (std::vector<bool>{!cardIndex, cardIndex, cardIndex}));
    ASSERT_FALSE(engineMessages.empty());
    EXPECT_EQ(engineMessages[0][0], std::string("A file-t foglalják!"_852));
    session.End();
    EXPECT_EQ(walks(), (std::vector<bool>{true, true, true}));
  }
}

TEST_F(LeaveBalance2024Test, UnknownRelationshipGivesDaysButNoHours) {
  TRel p;
  TEmployeeRec master = Record(p);
  PutLe<std::int16_t>(master.data(), 450, 20);
  Open({Bytes(master)}, {}, {Card(p.Id, "0009", 3, 8, 0, false)});
  TRecordTable list;
  BuildSubRelationships(*ed, "", list);
  EXPECT_EQ(list.Count, 0);
  BuildSubRelationships(*ed, "000000000090001", list);
  EXPECT_EQ(list.Count, 0);
  ReleaseRecordTable(list);

  TEmployeeRec other = master;  // a relationship number that has no record
  PutText(other.data(), Emp::RelationshipNo, "0009");
  TLeaveBalanceRec r;
  AnnualLeaveBalance(*ed, other, r);
  EXPECT_EQ(r.LeaveDays, 20);
  EXPECT_EQ(r.LeaveHours, 0);
  EXPECT_EQ(r.LeaveHoursTaken, 8);  // its cards are still read
  EXPECT_EQ(r.LeaveHoursLeft, -8);
}

}  // namespace
