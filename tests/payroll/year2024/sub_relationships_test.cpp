// The 2024 span builders over engine-made firm files: a relationship's own
// span list against the merged list of BuildSubRelationships, allowance
// periods (with the 2024 code "10"), EKHO, the first span of quality
// "46 ", and an employee's further relationships.
#include "payroll/year2024/sub_relationships.h"

#include "fixture.h"
#include "payroll/year2024/data_files.h"
#include "payroll/year2024/period_traits.h"
#include "payroll/year2025/period_traits.h"
#include "payroll/year2025/subrel.h"

namespace {

using namespace Year2024;

struct TRel {
  std::string Id = "00000000001", RelNo = "0001", Type = "01", Rel = "11", Qual = "20 ";
  std::string Entry = "20200301", Leaving = "00000000";
  double Hours = 40;
  std::vector<std::array<std::string, 3>> Allowances;  // code, from, to
};

std::string Record(const TRel& p) {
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
  for (std::size_t i = 0; i < 3; ++i) {
    const std::size_t at = EmployeeLayout.Field("AllowancePeriod1").Ofs + Emp::AllowancePeriodLen * i;
    const std::array<std::string, 3> a =
        i < p.Allowances.size() ? p.Allowances[i] : std::array<std::string, 3>{"000", "00000000", "00000000"};
    PutText(r.data(), TField{at, 3}, a[0]);
    PutText(r.data(), TField{at + 3, 8}, a[1]);
    PutText(r.data(), TField{at + 11, 8}, a[2]);
  }
  return std::string(reinterpret_cast<const char*>(r.data()), r.size());
}

TRel History(TRel p, std::string_view from, std::string_view to, double hours) {
  p.Type = "02";
  p.Entry = from;
  p.Leaving = to;
  p.Hours = hours;
  p.Allowances.clear();
  return p;
}

// "from-to hours allowance" of every span.
std::vector<std::string> Rows(const TRecordTable& list) {
  std::vector<std::string> rows;
  for (std::int16_t i = 1; i <= list.Count; ++i) {
    const TSubRelationshipRec s = Payroll::GetSpan(list, i);
    rows.push_back(std::string(s.FromDate.View()) + "-" + std::string(s.ToDate.View()) + " " +
                   std::to_string(static_cast<int>(s.WeeklyHours)) + " " + std::string(s.AllowanceCode.View()));
  }
  return rows;
}

class SubRelationships2024Test : public Year2024Test {
 protected:
  void Open(const std::vector<TRel>& masters, const std::vector<TRel>& periods) {
    std::vector<std::string> m, p;
    for (const TRel& r : masters) m.push_back(Record(r));
    for (const TRel& r : periods) p.push_back(Record(r));
    MakeDataFile("dt.dat", EmployeeRecLen, m);
    MakeDataFile("idok.dat", EmployeeRecLen, p);
    ed->ReadOnly = true;
    OpenEmployeeFiles(*ed);
  }
  std::vector<std::string> Merged(std::string_view key) {
    TRecordTable list;
    BuildSubRelationships(*ed, key, list);
    std::vector<std::string> rows = Rows(list);
    ReleaseRecordTable(list);
    return rows;
  }
};

TEST_F(SubRelationships2024Test, HistoryAndAllowancesOwnListAgainstTheMergedOne) {
  TRel p;
  p.Hours = 20;
  p.Allowances = {{"190", "20200301", "20220630"}};
  Open({p}, {History(p, "20200301", "20230630", 40)});
  BuildRelationshipSpans(*ed, p.Id + p.RelNo, "00", "", "");
  EXPECT_EQ(Rows(ed->RelationshipSpanTable),
            (std::vector<std::string>{"20200301-20220630 40 19", "20220701-20230630 40 00", "20230701-00000000 20 00"}));
  EXPECT_EQ(Payroll::GetSpan(ed->RelationshipSpanTable, 2).RelStartDate.View(), "20200301");
  // Merged: the allowance alone does not separate spans, and they come in
  // date order.
  EXPECT_EQ(Merged(p.Id + p.RelNo),
            (std::vector<std::string>{"20200301-20230630 40 19", "20230701-00000000 20 00"}));
  // A range that misses the relationship gives nothing; one inside it keeps
  // whole the spans it touches.
  BuildRelationshipSpans(*ed, p.Id + p.RelNo, "00", "20100101", "20191231");
  EXPECT_EQ(ed->RelationshipSpanTable.Count, 0);
  BuildRelationshipSpans(*ed, p.Id + p.RelNo, "00", "20240101", "20241231");
  EXPECT_EQ(Rows(ed->RelationshipSpanTable), (std::vector<std::string>{"20230701-00000000 20 00"}));
  ReleaseSubRelationshipTable(*ed);
}

TEST_F(SubRelationships2024Test, AllowanceCodeTenIsAppliedLastAndEkhoTakesNoPeriods) {
  TRel p;
  // The earlier slot keeps the days the two share.
  p.Allowances = {{"101", "20240601", "20240930"}, {"190", "20240101", "20241231"}};
  TRel ekho;
  ekho.Id = "00000000002";
  ekho.Rel = "81";
  ekho.Allowances = {{"190", "20240101", "20241231"}};
  Open({p, ekho}, {});
  BuildRelationshipSpans(*ed, p.Id + p.RelNo, "00", "", "");
  std::vector<std::string> rows = Rows(ed->RelationshipSpanTable);
  std::sort(rows.begin(), rows.end());
  EXPECT_EQ(rows, (std::vector<std::string>{"20200301-20231231 40 00", "20240101-20240531 40 19",
                                            "20240601-20240930 40 10", "20241001-20241231 40 19",
                                            "20250101-00000000 40 00"}));
  EXPECT_EQ(Merged(ekho.Id + ekho.RelNo), (std::vector<std::string>{"20200301-00000000 40 30"}));
}

// The first span of a "46 " relationship carries the record's hours; a
// history span of the same hours, made like any other, carries none and so
// splits it.
TEST_F(SubRelationships2024Test, Quality46FirstSpanHasHoursItsHistoryNot) {
  TRel p;
  p.Rel = "51";
  p.Qual = "46 ";
  p.Hours = 20;
  Open({p}, {History(p, "20220101", "20221231", 20)});
  BuildRelationshipSpans(*ed, p.Id + p.RelNo, "00", "", "");
  std::vector<std::string> rows = Rows(ed->RelationshipSpanTable);
  std::sort(rows.begin(), rows.end());
  EXPECT_EQ(rows, (std::vector<std::string>{"20200301-20211231 20 00", "20220101-20221231 0 00",
                                            "20230101-00000000 20 00"}));
  TSubRelationshipRec s;
  TEmployeeRec rec;
  const std::string bytes = Record(p);
  std::memcpy(rec.data(), bytes.data(), rec.size());
  SubRelationshipFromRecord(rec, s);
  EXPECT_EQ(s.WeeklyHours, 0);
  ReleaseSubRelationshipTable(*ed);
}

// An employee's key takes every relationship: the master's and those of
// period types 01, 03 and 04 (02 is history); the sequence number follows
// the last record read and a part-time run ends on its last span.
TEST_F(SubRelationships2024Test, EmployeeKeyTakesEveryRelationship) {
  TRel master;
  master.Entry = "20200101";
  master.Leaving = "20211231";
  TRel second = master;
  second.RelNo = "0002";
  second.Type = "03";
  second.Qual = "23 ";
  second.Entry = "20220101";
  second.Leaving = "20230630";
  second.Hours = 20;
  TRel third = second;
  third.RelNo = "0003";
  third.Type = "04";
  third.Qual = "15 ";
  third.Entry = "20230701";
  third.Leaving = "00000000";
  third.Hours = 40;
  Open({master}, {second, third});
  TRecordTable list;
  BuildSubRelationships(*ed, master.Id, list);
  EXPECT_EQ(Rows(list), (std::vector<std::string>{"20200101-20211231 40 00", "20220101-20230630 20 00",
                                                   "20230701-00000000 40 00"}));
  const TSubRelationshipRec part = Payroll::GetSpan(list, 2);
  EXPECT_EQ(part.PartTimeFrom.View(), "20220101");
  EXPECT_EQ(part.PartTimeTo.View(), "20230630");
  EXPECT_EQ(Payroll::GetSpan(list, 1).SequenceNo, 4);  // the last record read: relationship 0003
  ReleaseRecordTable(list);
  EXPECT_EQ(Merged(master.Id + "0002"), (std::vector<std::string>{"20220101-20230630 20 00"}));
  EXPECT_EQ(ed->RelationshipSpanTable.Count, 0);
}

// The span of one record asks the edition's own relationship tests; where
// the two years state them alike, one record gives one span in both.
TEST(SubRelationshipEditions, OneRecordGivesTheSameSpanInBothEditions) {
  struct Case {
    std::string_view rel, qual;
    double hours;  // the span's weekly hours (the record holds 40)
    std::string_view allowance;
  } cases[] = {
      {"11", "20 ", 40, "00"},  // employment
      {"21", "30 ", 40, "00"},  // member
      {"13", "99 ", 40, "00"},  // a pensioner's employment
      {"81", "20 ", 40, "30"},  // EKHO of a quality with hours
      {"81", "99 ", 0, "30"},   // EKHO of another quality
      {"61", "03 ", 40, "00"},  // EFO seasonal work
      {"51", "46 ", 0, "00"},   // only a relationship's first span has the hours of "46 "
      {"51", "10 ", 0, "00"},
  };
  for (const Case& c : cases) {
    std::array<unsigned char, 2100> bytes;
    bytes.fill(' ');
    PutText(bytes.data(), Payroll::kRecRelationCode, c.rel);
    PutText(bytes.data(), Payroll::kRecQualityCode, c.qual);
    PutText(bytes.data(), Payroll::kRecEntryDate, "20200301");
    PutText(bytes.data(), Payroll::kRecLeavingDate, "00000000");
    PutDouble(bytes.data(), Payroll::kRecWeeklyHoursAt, 40);
    Year2024::TEmployeeRec r24;
    Year2025::TEmployeeRec r25;
    ASSERT_EQ(r24.size(), bytes.size());
    ASSERT_EQ(r25.size(), bytes.size());
    std::memcpy(r24.data(), bytes.data(), bytes.size());
    std::memcpy(r25.data(), bytes.data(), bytes.size());
    Payroll::TSubRelationshipRec s24, s25;
    Year2024::SubRelationshipFromRecord(r24, s24);
    Year2025::SubRelationshipFromRecord(r25, s25);
    EXPECT_EQ(s24.WeeklyHours, c.hours) << c.rel << c.qual;
    EXPECT_EQ(s25.WeeklyHours, c.hours) << c.rel << c.qual;
    EXPECT_EQ(s24.AllowanceCode.View(), c.allowance) << c.rel << c.qual;
    EXPECT_EQ(s25.AllowanceCode.View(), c.allowance) << c.rel << c.qual;
  }
  // The pensioner test that decides which history records join the list.
  for (std::string_view rel : {"13", "16", "23", "36", "11", "31", "81"})
    EXPECT_EQ(Year2024::TPeriodTraits::IsPensionerRelation(rel), Year2025::TPeriodTraits::IsPensionerRelation(rel))
        << rel;
}

}  // namespace
